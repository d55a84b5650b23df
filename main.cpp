#include "platform/events.h"
#include "windows/frmbegin.h"
#include "windows/resources.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    windows::useProgramIcon();
    windows::frmBegin().show();
    const int status = app.exec();
    return platform::endStatus().value_or(status);
}

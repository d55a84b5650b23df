// SPDX-License-Identifier: MIT
// The quiz's start-up as main.cpp does it, stopping by itself once the
// registration window has been painted for the first time (see firstpaint.h).
// Only the probe is added; the windows come from the program's own libraries.
#include "firstpaint.h"

#include "forms/frmbegin.h"
#include "forms/resources.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    windows::useProgramIcon();
    // show() loads the window first; loading it here lets the probe watch it.
    stopAfterFirstPaint(&windows::frmBegin().load());
    windows::frmBegin().show();
    return app.exec();
}

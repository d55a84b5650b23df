#include "resources.h"

#include <QApplication>
#include <QIcon>

// The resources live in a static library: register them before first use.
// Outside any namespace, as the registration function is a global one.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    Q_UNUSED(done);
}

namespace windows {

QString beachPicture()
{
    initResources();
    return QStringLiteral(":/assets/beach.jpg");
}

void useProgramIcon()
{
    initResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/icon16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/assets/icon32.png"), QSize(32, 32));
    QApplication::setWindowIcon(icon);
}

}  // namespace windows

#include "resources.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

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
    // Read as PNG, without guessing the format: guessing asks every image
    // plugin installed (svg, tiff, webp...), which loads them all at start-up.
    QIcon icon;
    for (const QString &path : {QStringLiteral(":/assets/icon16.png"), QStringLiteral(":/assets/icon32.png")}) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace windows

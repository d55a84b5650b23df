// SPDX-License-Identifier: MIT
#include "resources.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

#include <cstring>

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

QImage beachPicture()
{
    initResources();
    // Only the part the window shows is kept (and the column and row beside
    // it that a scaled screen samples): a binary PPM as makeart writes it, a
    // fixed header and then the pixels, three bytes each, row by row, stored
    // in the program uncompressed. They are used in place: no image
    // plugin to load, nothing to decode.
    constexpr QSize kShown{407, 356};
    const QByteArray kHeader("P6\n407 356\n255\n");
    const QResource file(QStringLiteral(":/assets/beach.ppm"));
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()), int(file.size()));
    QImage photo(600, 400, QImage::Format_RGB32);
    photo.fill(Qt::black);
    if (file.compressionAlgorithm() != QResource::NoCompression || !bytes.startsWith(kHeader)
        || bytes.size() != kHeader.size() + 3 * kShown.width() * kShown.height())
        return photo;
    const QImage shown = QImage(reinterpret_cast<const uchar *>(bytes.data() + kHeader.size()), kShown.width(),
                                kShown.height(), 3 * kShown.width(), QImage::Format_RGB888)
                             .convertToFormat(QImage::Format_RGB32);
    const auto rowBytes = size_t(shown.width()) * 4;
    for (int y = 0; y < shown.height(); ++y)
        std::memcpy(photo.scanLine(y), shown.constScanLine(y), rowBytes);
    return photo;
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

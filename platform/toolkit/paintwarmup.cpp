// SPDX-License-Identifier: MIT
#include "paintwarmup.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>

namespace platform {

std::jthread warmUpPainting()
{
    // The pool lives in the program's main thread, whoever uses it first.
    QThreadPool::globalInstance();
    return std::jthread([] {
        // A picture stretched over more lines than the engine fills alone,
        // as a group box's frame is; nothing of it is shown.
        QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(0x40404040u);
        QImage canvas(32, 512, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(0u);
        QPainter painter(&canvas);
        painter.drawImage(canvas.rect(), picture);
        painter.end();
#ifndef Q_OS_WIN
        // Loads the image-format plugins, which Qt keeps for the program.
        // Not on Windows: there (the MinGW build, seen under Wine) a thread of
        // our own that had loaded them made the program crash in Qt's
        // regular-expression code.
        QImageReader::supportedImageFormats();
#endif
    });
}

}  // namespace platform

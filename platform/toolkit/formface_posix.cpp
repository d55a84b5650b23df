// SPDX-License-Identifier: MIT
#include "formface.h"

#include <dlfcn.h>

namespace platform {

// Liberation Sans has Arial's metrics and Cyrillic letters; the package
// depends on the font package that brings it.
QStringList formFaceChoices()
{
    return {QStringLiteral("Liberation Sans")};
}

QString missingFormFaceAdvice()
{
    return QStringLiteral("Установите пакет fonts-liberation: sudo apt-get install fonts-liberation");
}

// Qt's Fusion, the style of a desktop without one of its own and of every
// program offscreen: an indicator of 14 pixels, 6 before the caption.
int radioCaptionLeft()
{
    return 14 + 6;
}

// fontconfig is asked by name in the process: it is there exactly when Qt
// reads fonts through it. Its first call reads the set-up, and it may be
// made from any thread.
FontSetup::FontSetup()
{
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        reading_ = std::jthread(init);
}

void FontSetup::ready()
{
    if (reading_.joinable())
        reading_.join();
}

}  // namespace platform

// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace windows {

// The registration window's photograph, 600 x 400 pixels. The window shows
// its top-left 406 x 355 pixels; only they are kept (with the column and row
// beside them), the rest is black.
QImage beachPicture();

// Makes the small-window picture the icon of every window of the program.
void useProgramIcon();

}  // namespace windows

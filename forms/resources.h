#pragma once

#include <QString>

namespace windows {

// The resource path of the registration window's photograph (600 x 400 pixels).
QString beachPicture();

// Makes the small-window picture the icon of every window of the program.
void useProgramIcon();

}  // namespace windows

// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

namespace platform {

// Readies painting on a thread of its own while the program makes its first
// window. Two things there would otherwise wait on the window's own thread:
// - Qt's raster engine hands a fill of many lines to a pool of threads that
//   it starts on the first such fill, and runs code that is read from the
//   disk on its first use. A window whose first paint has such fills (a group
//   box's frame is a picture stretched over the whole box) would wait for both.
// - The first question of which picture formats Qt can read loads every
//   image-format plugin. Making a menu bar asks it (its extension button
//   gets the style's icon), so a window with a menu would load them itself.
// Called once the application object exists; the thread returned is joined
// when it goes.
[[nodiscard]] std::jthread warmUpPainting();

}  // namespace platform

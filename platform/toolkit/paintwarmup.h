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
// - Qt loads every image-format plugin the first time it looks for a reader
//   of a picture, as it does when asked which formats it can read. Making a
//   menu bar looks for one (its extension button takes an icon of the
//   style's), so a window with a menu would load them all itself. POSIX
//   only: on Windows they are still loaded by the window's thread.
// Called once the application object exists; the thread returned is joined
// when it goes.
[[nodiscard]] std::jthread warmUpPainting();

}  // namespace platform

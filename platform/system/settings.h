// SPDX-License-Identifier: MIT
#pragma once

// Where a program's QSettings live.

namespace platform {

// Settings as a file in the user's own folder: on Linux Qt's native format
// already is one (~/.config); on Windows a file in the user's AppData, not
// the registry. Call after the application's names are set.
void keepSettingsInUserFolder();

}  // namespace platform

// SPDX-License-Identifier: MIT
#include "settings.h"

namespace platform {

void keepSettingsInUserFolder()
{
    // Qt's native format here is a file under $XDG_CONFIG_HOME already.
}

}  // namespace platform

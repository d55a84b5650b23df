// SPDX-License-Identifier: MIT
#include "settings.h"

#include <QSettings>

namespace platform {

void keepSettingsInUserFolder()
{
    // %APPDATA%\ORGANIZATION\APPLICATION.ini, inside the profile that only its
    // user (with the administrators and the system) may read.
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

}  // namespace platform

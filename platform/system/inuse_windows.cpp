// SPDX-License-Identifier: MIT
#include "inuse.h"

// Windows marks nothing yet: a lock there would keep the file from being
// replaced, so no program is told of a test running on it.

namespace platform {

InUseMark::~InUseMark() = default;

void InUseMark::follow(const QFile &file)
{
    Q_UNUSED(file);
}

bool markedInUse(const QString &path)
{
    Q_UNUSED(path);
    return false;
}

}  // namespace platform

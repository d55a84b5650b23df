#pragma once

// What the operating system files of the safe file share: the Russian
// reasons, worded once.

#include <QString>

namespace platform::detail {

// Why a file in folder could not be made, written or replaced, for an error
// number; names the folder where the folder is the cause.
QString writeReason(int error, const QString &folder);

// The reason a path that is not a regular file is refused.
QString notRegularReason(bool folder);

}  // namespace platform::detail

// SPDX-License-Identifier: MIT
// On Windows the rights of other accounts are not looked at yet: every path
// passes, and a folder closed to students is found when they start the test.

#include "sharedread.h"

namespace platform {

QString othersReadRefusal(const QString &)
{
    return {};
}

}  // namespace platform

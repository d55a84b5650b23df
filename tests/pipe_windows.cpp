// SPDX-License-Identifier: MIT
#include "qfixture.h"

namespace fixture {

// Windows' named pipes live under \\.\pipe\, never at a file's path.
bool hasPathPipes()
{
    return false;
}

bool makePipe(const QString &)
{
    return false;
}

}  // namespace fixture

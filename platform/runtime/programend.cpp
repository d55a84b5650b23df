// SPDX-License-Identifier: MIT
#include "programend.h"

namespace platform {

void endProgram(int status, const QString &report, bool showDialog)
{
    throw ProgramEnd{status, report, showDialog};
}

}  // namespace platform

// SPDX-License-Identifier: MIT
#include "qfixture.h"

#include <windows.h>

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

// Wine's ntdll says its version; Windows' has no such call.
bool keepsDeletedOpenFiles()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace fixture

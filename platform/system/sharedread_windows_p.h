// SPDX-License-Identifier: MIT
#pragma once

// The one call of the Windows check of other accounts' access a test may
// play: Wine answers every file with an ACL made from its Unix mode and keeps
// none that is set, so the ACLs of a real Windows are played there.

#include <windows.h>

namespace platform::detail {

// The owner and DACL of the file or folder at path, as GetNamedSecurityInfoW
// gives them: pointers into *descriptor, which the caller frees with
// LocalFree; 0 or the Windows error.
using SecurityInfoFunction = DWORD (*)(const wchar_t *path, PSID *owner, PACL *dacl,
                                       PSECURITY_DESCRIPTOR *descriptor);

// GetNamedSecurityInfoW itself, unless a test has put its own here.
extern SecurityInfoFunction securityInfo;

}  // namespace platform::detail

// SPDX-License-Identifier: MIT
#pragma once

// Whether the other accounts of this machine can read a file: a student's
// account, say, reading the teacher's questions. QtCore only.

#include <QString>

namespace platform {

// What keeps other accounts from reading the file at path, in Russian, one
// line for each folder or file in the way and what to do about it; empty when
// every account can open each folder on the way and read the file.
//
// On POSIX: every folder of the path, links resolved, must let others in
// (x) and the file let them read (r). Both the mode and the ACL count: an
// ACL entry of a named account or group that withholds the right is named.
//
// On Windows: the DACLs are read (GetNamedSecurityInfoW) and checked as
// Windows checks access, for the groups every account that logs on is in
// (Everyone, LOCAL, INTERACTIVE, Authenticated Users, Users); rights given
// to named accounts or other groups do not count. The class's folder must
// give them read and traverse (read and execute), the file read; a denying
// entry for one of those groups is named. The folders above are not asked:
// Windows lets every account pass through folders it may not open (the
// right to bypass traverse checking, which Windows gives to Everyone).
QString othersReadRefusal(const QString &path);

}  // namespace platform

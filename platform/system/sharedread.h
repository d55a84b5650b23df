// SPDX-License-Identifier: MIT
#pragma once

// Whether the other accounts of this machine can read a file: a student's
// account, say, reading the teacher's questions. QtCore only.

#include <QString>

namespace platform {

// What keeps other accounts from reading the file at path, in Russian, one
// line for each folder or file in the way and what to do about it; empty when
// every account can open each folder on the way and read the file. Both the
// mode and the ACL count: an ACL entry of a named account or group that
// withholds the right is named.
QString othersReadRefusal(const QString &path);

}  // namespace platform

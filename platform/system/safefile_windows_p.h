// SPDX-License-Identifier: MIT
#pragma once

// What the Windows files of platform/system share: the path as Windows' own
// calls take it, and the one call of the safe file a test may play (the
// failures of ReplaceFileW that leave the old file gone happen on real disks,
// a virus scanner holding the new file, a network share, and never under Wine).

#include <QString>

#include <string>

namespace platform::detail {

// The path as the wide-character calls take it: backslashes, and for a path
// too long for the old limit the \\?\ form.
std::wstring nativePath(const QString &path);

// Puts the file replacement in the place of the file replaced, as ReplaceFileW
// does without a backup; false with the thread's last error set when it fails.
using ReplaceFileFunction = bool (*)(const wchar_t *replaced, const wchar_t *replacement);

// ReplaceFileW itself, unless a test has put its own here.
extern ReplaceFileFunction replaceFile;

}  // namespace platform::detail

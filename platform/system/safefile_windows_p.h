// SPDX-License-Identifier: MIT
#pragma once

// The one call of the Windows safe file a test may play: the failures of
// ReplaceFileW that leave the old file gone happen on real disks (a virus
// scanner holding the new file, a network share) and never under Wine.

namespace platform::detail {

// Puts the file replacement in the place of the file replaced, as ReplaceFileW
// does without a backup; false with the thread's last error set when it fails.
using ReplaceFileFunction = bool (*)(const wchar_t *replaced, const wchar_t *replacement);

// ReplaceFileW itself, unless a test has put its own here.
extern ReplaceFileFunction replaceFile;

}  // namespace platform::detail

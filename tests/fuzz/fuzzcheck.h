// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>

namespace fuzz {

// A property of the input that must hold: libFuzzer keeps an input that breaks
// it as a crash, with the input saved beside it.
inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace fuzz

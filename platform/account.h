#pragma once

// The account the program runs under.

namespace platform {

// Whether the program may change what every account of the machine sees:
// root on Linux, an elevated administrator on Windows.
bool isAdministrator();

}  // namespace platform

// SPDX-License-Identifier: MIT
#pragma once

// A private X server for the benchmarks that run on X.

#include <sys/types.h>

#include <string>

// Xvfb on a display of its own, which it picks and tells (":N" in *display);
// its process, or -1 when it did not start.
pid_t startXvfb(std::string *display);

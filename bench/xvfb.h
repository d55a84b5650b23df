// SPDX-License-Identifier: MIT
#pragma once

// A private X server for the benchmarks that run on X, and what they share:
// the programs named on their command line and the connection to the server.

#include <X11/Xlib.h>

#include <sys/types.h>

#include <string>
#include <vector>

// Xvfb on a display of its own, which it picks and tells (":N" in *display);
// its process, or -1 when it did not start.
pid_t startXvfb(std::string *display);

// Connects to display, waiting up to five seconds for its server to take
// connections; null when it never does.
Display *openDisplay(const std::string &display);

// One program of a benchmark's command line: its name in the output, and its
// command and arguments, null-terminated as exec takes them.
struct Command
{
    std::string name;
    std::vector<char *> argv;
};

// "NAME PROGRAM [ARGS...] [-- NAME PROGRAM [ARGS...]]..." from argv[first]
// on; empty when a name has no program after it.
std::vector<Command> commands(int argc, char *argv[], int first);

// SPDX-License-Identifier: MIT
#include "xvfb.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

// Gives the X benchmarks their server and their list of programs. startXvfb forks the server and
// blocks on a pipe until the display number arrives; the name built from it goes to openDisplay,
// which retries the connection, and commands cuts the command line at each "--" into argument
// lists ready for exec.
pid_t startXvfb(std::string *display)
{
    int fds[2];
    // Made without O_CLOEXEC, as the server must keep the write end across exec to report through
    // -displayfd.
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // A session of its own makes the server a group leader, so callers can end it with
        // kill(-pid).
        setsid();
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // Without this a server that exits silently would leave read waiting for ever; now it sees end
    // of file and n is 0.
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = pid < 0 ? -1 : read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0)
        return -1;
    display->assign(1, ':');
    // Cuts the number at its newline: "7\n" gives ":7".
    display->append(buf, std::strcspn(buf, "\n"));
    return pid;
}

Display *openDisplay(const std::string &display)
{
    Display *dpy = nullptr;
    for (int i = 0; i < 100 && !dpy; ++i) {
        dpy = XOpenDisplay(display.c_str());
        if (!dpy)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return dpy;
}

std::vector<Command> commands(int argc, char *argv[], int first)
{
    std::vector<Command> found;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            continue;
        Command c;
        c.name = argv[i++];
        for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
            c.argv.push_back(argv[i]);
        if (c.argv.empty())
            return {};
        c.argv.push_back(nullptr);
        found.push_back(std::move(c));
    }
    return found;
}

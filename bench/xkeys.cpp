// SPDX-License-Identifier: MIT
// bench_xkeys: a keystroke timed end to end on a real X server, from the key
// sent by XTest to the moment the X server reports the damage it caused to
// the part of the window that shows it (XDamage).
//
//   bench_xkeys KEYS NAME PROGRAM [ARGS...] [-- NAME PROGRAM [ARGS...]]...
//
// Starts a private Xvfb for each PROGRAM, then the program on it
// (QT_QPA_PLATFORM=xcb), which prints "ready WINDOW X Y W H" once it shows,
// with the focus where the keys go: WINDOW the top-level X window, the
// rectangle (in its pixels) the part whose repaint ends a keystroke. Sends
// KEYS keys to each, a letter and BackSpace by turns, the programs taking
// them in turn, so that a floor and what is held against it meet the same
// moments of the machine (who goes first turns with each letter and
// BackSpace pair). Each key is sent once the one before it has been painted
// and a pause has let the window settle. Prints, for each,
// "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS" as the other benchmarks do. The
// programs end when their standard input closes.
#include "timing.h"
#include "xvfb.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "bench_xkeys: %s\n", what);
    std::exit(1);
}

struct Child
{
    pid_t pid = -1;
    FILE *out = nullptr;  // its standard output
    int in = -1;          // its standard input, closed to end it
};

Child startProgram(char **argv, const std::string &display)
{
    // The parent's ends are not inherited by a program started after this one,
    // which would keep this one's input open.
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0)
        die("no pipe");
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(out[1], 1);
        dup2(in[0], 0);
        close(out[0]);
        close(in[1]);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        execv(argv[0], argv);
        _exit(127);
    }
    close(out[1]);
    close(in[0]);
    c.out = fdopen(out[0], "r");
    c.in = in[1];
    return c;
}

bool intersects(const XRectangle &a, int x, int y, int w, int h)
{
    return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

// One program under test: its X server, the connection that watches it, and
// the part of its window whose damage ends a keystroke.
struct Subject
{
    Command command;
    pid_t xvfb = -1;
    Display *dpy = nullptr;
    int damageEvent = 0;
    Child child;
    int x = 0, y = 0, w = 0, h = 0;
    KeyCode letter = 0, backspace = 0;
    std::vector<long long> times;

    void drain() const
    {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
    }

    // Waits for damage in the rectangle; false after two seconds without.
    bool painted() const
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline) {
            while (XPending(dpy)) {
                XEvent e;
                XNextEvent(dpy, &e);
                if (e.type == damageEvent + XDamageNotify
                    && intersects(reinterpret_cast<XDamageNotifyEvent &>(e).area, x, y, w, h))
                    return true;
            }
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, 100);
        }
        return false;
    }
};

void start(Subject &s)
{
    std::string display;
    s.xvfb = startXvfb(&display);
    if (s.xvfb < 0)
        die("Xvfb did not start (Debian's xvfb)");
    s.dpy = openDisplay(display);
    if (!s.dpy)
        die("cannot open the X display");
    int damageError = 0, xtest = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(s.dpy, &s.damageEvent, &damageError)
        || !XTestQueryExtension(s.dpy, &xtest, &xtest, &major, &minor))
        die("the X server has no DAMAGE or XTEST");

    s.child = startProgram(s.command.argv.data(), display);
    unsigned long window = 0;
    if (std::fscanf(s.child.out, "ready %lu %d %d %d %d", &window, &s.x, &s.y, &s.w, &s.h) != 5)
        die("the program did not say it is ready");
    XDamageCreate(s.dpy, window, XDamageReportRawRectangles);
    XSync(s.dpy, False);
    s.letter = XKeysymToKeycode(s.dpy, XK_a);
    s.backspace = XKeysymToKeycode(s.dpy, XK_BackSpace);
}

// Ends the program and its X server; true when the program ended well.
bool stop(Subject &s)
{
    close(s.child.in);
    int status = 0;
    waitpid(s.child.pid, &status, 0);
    XCloseDisplay(s.dpy);
    kill(-s.xvfb, SIGTERM);
    waitpid(s.xvfb, nullptr, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        die("usage: bench_xkeys KEYS NAME PROGRAM [ARGS...] [-- NAME PROGRAM [ARGS...]]...");
    const int keys = std::atoi(argv[1]);
    std::vector<Subject> subjects;
    for (Command &c : commands(argc, argv, 2)) {
        Subject s;
        s.command = std::move(c);
        subjects.push_back(std::move(s));
    }
    if (subjects.empty())
        die("a NAME without a PROGRAM");
    for (Subject &s : subjects)
        start(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const Subject &s : subjects)
        s.drain();

    for (int i = 0; i < keys; ++i) {
        // Who goes first turns with each letter and BackSpace pair.
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            Subject &s = subjects[(k + std::size_t(i / 2)) % subjects.size()];
            const KeyCode key = i % 2 == 0 ? s.letter : s.backspace;
            const Clock::time_point t0 = Clock::now();
            XTestFakeKeyEvent(s.dpy, key, True, CurrentTime);
            XTestFakeKeyEvent(s.dpy, key, False, CurrentTime);
            XFlush(s.dpy);
            if (!s.painted())
                die("a key did not repaint the watched part of the window");
            s.times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
        }
        // As a teacher types, not faster than the window paints.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        for (const Subject &s : subjects)
            s.drain();
    }
    for (const Subject &s : subjects)
        printSequence(s.command.name.c_str(), s.times);
    std::fflush(stdout);

    bool ok = true;
    for (Subject &s : subjects)
        ok = stop(s) && ok;
    return ok ? 0 : 1;
}

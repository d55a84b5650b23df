// SPDX-License-Identifier: MIT
// bench_xkeys: a keystroke timed end to end on a real X server, from the key
// sent by XTest to the moment the X server reports the damage it caused to
// the part of the window that shows it (XDamage).
//
//   bench_xkeys NAME KEYS PROGRAM [ARGS...]
//
// Starts a private Xvfb, then PROGRAM on it (QT_QPA_PLATFORM=xcb), which
// prints "ready WINDOW X Y W H" once it shows, with the focus where the keys
// go: WINDOW the top-level X window, the rectangle (in its pixels) the part
// whose repaint ends a keystroke. Sends KEYS keys, a letter and BackSpace by
// turns, each once the one before it has been painted and a pause has let the
// window settle, and prints "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS" as the
// other benchmarks do. PROGRAM ends when its standard input closes.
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
#include <cstring>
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
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0)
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

}  // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        die("usage: bench_xkeys NAME KEYS PROGRAM [ARGS...]");
    const char *name = argv[1];
    const int keys = std::atoi(argv[2]);
    std::string display;
    const pid_t xvfb = startXvfb(&display);
    if (xvfb < 0)
        die("Xvfb did not start (Debian's xvfb)");
    Display *dpy = nullptr;
    for (int i = 0; i < 100 && !dpy; ++i) {
        dpy = XOpenDisplay(display.c_str());
        if (!dpy)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!dpy)
        die("cannot open the X display");
    int damageEvent = 0, damageError = 0, xtest = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)
        || !XTestQueryExtension(dpy, &xtest, &xtest, &major, &minor))
        die("the X server has no DAMAGE or XTEST");

    Child child = startProgram(argv + 3, display);
    unsigned long window = 0;
    int x = 0, y = 0, w = 0, h = 0;
    if (std::fscanf(child.out, "ready %lu %d %d %d %d", &window, &x, &y, &w, &h) != 5)
        die("the program did not say it is ready");
    XDamageCreate(dpy, window, XDamageReportRawRectangles);
    XSync(dpy, False);

    const KeyCode letter = XKeysymToKeycode(dpy, XK_a);
    const KeyCode backspace = XKeysymToKeycode(dpy, XK_BackSpace);
    const auto drain = [&] {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
    };
    // Waits for damage in the rectangle; false after two seconds without.
    const auto painted = [&] {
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
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    drain();

    std::vector<long long> times;
    for (int i = 0; i < keys; ++i) {
        const KeyCode key = i % 2 == 0 ? letter : backspace;
        const Clock::time_point t0 = Clock::now();
        XTestFakeKeyEvent(dpy, key, True, CurrentTime);
        XTestFakeKeyEvent(dpy, key, False, CurrentTime);
        XFlush(dpy);
        if (!painted())
            die("a key did not repaint the watched part of the window");
        times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
        // As a teacher types, not faster than the window paints.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        drain();
    }
    printSequence(name, times);
    std::fflush(stdout);

    close(child.in);
    int status = 0;
    waitpid(child.pid, &status, 0);
    XCloseDisplay(dpy);
    kill(-xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

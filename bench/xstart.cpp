// SPDX-License-Identifier: MIT
// bench_xstart: start-up on a real X server, from just before a program is
// started to the moment the X server reports that its window has been
// painted whole (XDamage on the root window).
//
//   bench_xstart ROUNDS NAME PROGRAM [ARGS...] -- NAME PROGRAM [ARGS...] [-- ...]
//
// Starts one private Xvfb (no window manager), then runs each program in turn,
// ROUNDS times, the order rotated every round so that none always runs on the
// heels of another; one round first, untimed, warms the caches. A run ends at
// the first moment the damage reported since the program's first top-level
// window was mapped covers the whole of that window; the window is then
// closed as by its close box, and the program waited for. Qt's windows have no background of their own, so mapping
// one damages nothing: the damage is the program's own paint. For each
// program prints "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS" as the other
// benchmarks do. The programs run in the current folder. With
// ITOG_BENCH_TRACE set, the moments of each map and damage go to stderr.
#include "timing.h"
#include "xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "bench_xstart: %s\n", what);
    std::exit(1);
}

struct Program : Command
{
    std::vector<long long> times;
};

// The environment of every program: this display, Qt's X11 platform, no
// screen reader asked for, standard error to the log named by the harness.
std::vector<std::string> childEnvironment(const std::string &display)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string s(*e);
        if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("QT_QPA_PLATFORM=", 0) != 0
            && s.rfind("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=", 0) != 0 && s.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.push_back(s);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

class Session
{
public:
    explicit Session(const std::string &display)
        : env_(childEnvironment(display))
    {
        for (std::string &e : env_)
            envp_.push_back(e.data());
        envp_.push_back(nullptr);
        dpy_ = openDisplay(display);
        if (!dpy_)
            die("cannot open the X display");
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damageEvent_, &error))
            die("the X server has no DAMAGE");
        root_ = DefaultRootWindow(dpy_);
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        XDamageCreate(dpy_, root_, XDamageReportRawRectangles);
        XSync(dpy_, False);
    }

    // Starts argv, waits for its first top-level window to be painted whole,
    // stops it; the time from the start to that damage, in ns.
    long long run(const Program &p)
    {
        drain();
        pid_t pid = 0;
        const Clock::time_point t0 = Clock::now();
        if (posix_spawn(&pid, p.argv[0], nullptr, nullptr, p.argv.data(), envp_.data()) != 0)
            die("cannot start a program");
        Window window = 0;
        XRectangle area{};
        Region covered = XCreateRegion();
        long long took = -1;
        const Clock::time_point deadline = t0 + std::chrono::seconds(10);
        while (took < 0 && Clock::now() < deadline) {
            while (took < 0 && XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type == MapNotify && !window && e.xmap.event == root_ && !e.xmap.override_redirect) {
                    window = e.xmap.window;
                    if (trace_)
                        std::fprintf(stderr, "%s: mapped at %.1f ms\n", p.name.c_str(), msSince(t0));
                    XWindowAttributes a;
                    if (!XGetWindowAttributes(dpy_, window, &a))
                        die("the mapped window went away");
                    area = {short(a.x), short(a.y), static_cast<unsigned short>(a.width),
                            static_cast<unsigned short>(a.height)};
                } else if (e.type == damageEvent_ + XDamageNotify && window) {
                    XRectangle r = reinterpret_cast<XDamageNotifyEvent &>(e).area;
                    XUnionRectWithRegion(&r, covered, covered);
                    if (trace_)
                        std::fprintf(stderr, "%s: damage %dx%d at %.1f ms\n", p.name.c_str(), r.width, r.height,
                                     msSince(t0));
                    if (XRectInRegion(covered, area.x, area.y, area.width, area.height) == RectangleIn)
                        took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
                }
            }
            if (took < 0) {
                pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
                poll(&fd, 1, 50);
            }
        }
        XDestroyRegion(covered);
        end(pid, window);
        if (took < 0) {
            std::fprintf(stderr, "bench_xstart: %s: %s\n", p.name.c_str(),
                         window ? "its window was not painted whole in 10 s" : "no window in 10 s");
            std::exit(1);
        }
        // Until the window is gone, so the next program starts on an empty screen.
        XSync(dpy_, False);
        return took;
    }

    ~Session() { XCloseDisplay(dpy_); }

private:
    // Closes the window as a window manager's close box does, so the program
    // ends as it does for its user (removing what it holds open on disk); one
    // still running two seconds later is stopped.
    void end(pid_t pid, Window window)
    {
        if (window) {
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = window;
            close.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = long(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
            close.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy_, window, False, NoEventMask, &close);
            XFlush(dpy_);
        }
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }

    void drain()
    {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
    }

    static double msSince(Clock::time_point t0)
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    const bool trace_ = std::getenv("ITOG_BENCH_TRACE") != nullptr;
    std::vector<std::string> env_;
    std::vector<char *> envp_;
    Display *dpy_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
};

}  // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        die("usage: bench_xstart ROUNDS NAME PROGRAM [ARGS...] -- NAME PROGRAM [ARGS...]");
    const int rounds = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (Command &c : commands(argc, argv, 2))
        programs.push_back({std::move(c), {}});
    if (programs.empty())
        die("a program without a command");
    std::string display;
    const pid_t xvfb = startXvfb(&display);
    if (xvfb < 0)
        die("Xvfb did not start (Debian's xvfb)");
    {
        Session session(display);
        for (const Program &p : programs)
            session.run(p);
        const size_t n = programs.size();
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < n; ++k) {
                Program &p = programs[(size_t(round) + k) % n];
                p.times.push_back(session.run(p));
            }
    }
    for (const Program &p : programs)
        printSequence(p.name.c_str(), p.times);
    std::fflush(stdout);
    kill(-xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 0;
}

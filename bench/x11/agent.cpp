// kanji_xbench_agent: the harness's hands and clock at the X server. It starts programs,
// sends input through XTest and times what the X server sees with XDamage. The driver
// (xbench.py) writes one command a line on standard input, fields separated by tabs; each
// command is answered with one line, "ok ..." or "err <reason>".
//
// A damage object on the root window, made at the start, reports every drawing on the screen
// rectangle by rectangle, in the order of the server's other events. A new top-level window
// (a child of the root: there is no window manager) is drawn into first once its client has
// mapped it and had the Expose; the first drawing within its place after its MapNotify is
// its first frame as the X server saw it. Each window also gets a damage object of its own on
// its CreateNotify, whose first report is the first drawing into the window, and which tells
// later drawing into it (arm, changed). One made on a window that is mapped already reports
// the whole window at once, drawn or not, so such a window is reported as late and only the
// screen's account of it holds.
//
//   clearenv | setenv NAME VALUE           the environment of the programs started next
//   spawn LOG CWD PROGRAM ARGS...          starts a program; sets the mark; "ok PID"
//   first TITLE TIMEOUT_MS [snap]          the first frame of a window named TITLE made
//                                          after the mark: "ok MS WINDOW X Y W H LATE" and
//                                          that drawing's bounds, when the window was made and
//                                          mapped, when the first window since the mark was
//                                          made, and the first report of its own object
//   settled WINDOW                         compares the window now with its snapshot taken
//                                          at its first damage
//   popup TIMEOUT_MS                       an override-redirect window mapped after the mark
//   idle QUIET_MS TIMEOUT_MS PID...        waits until none of the processes used the CPU
//                                          for QUIET_MS
//   move X Y | click [X Y] | key KEYSYM    input; click and key set the mark first
//   arm WINDOW | changed WINDOW TIMEOUT_MS the next damage of an existing window
//   wait_pixel X Y R G B EQUAL TIMEOUT_MS  until the screen's pixel is (or is not) that colour
//   menu_height WINDOW                     rows down to the menu bar's bottom line
//   stroke HELD N CX CY R STEP PID XPID    N motions at 1 kHz round a circle; the CPU time
//                                          of PID and of the X server XPID over them
//   dump PATH                              the screen as a PPM file
//   stop PID                               ends the process and its process group
//   selftest | quit

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

extern char** environ;

namespace {

using Nanos = std::int64_t;

Nanos now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double ms(Nanos n)
{
    return double(n) / 1e6;
}

// The CPU time a process has used, all its threads together, in nanoseconds; -1 once it
// is gone.
Nanos cpu_of(pid_t pid)
{
    clockid_t clock;
    if (clock_getcpuclockid(pid, &clock) != 0)
        return -1;
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return -1;
    return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Win {
    Window id = 0;
    Damage damage = 0;
    Nanos created = 0;
    bool override_redirect = false;
    bool mapped = false;
    Nanos mapped_at = 0;
    bool mapped_before_damage = false;  // seen mapped before its damage object was made
    int x = 0, y = 0, w = 0, h = 0;
    int damages = 0;                    // DamageNotify events since the window appeared
    Nanos first_damage = 0;
    XRectangle first_area{};            // the bounds of that first drawing
    // The first drawing on the screen within the window once it is mapped, from the damage
    // object of the whole screen, which is never late.
    Nanos drawn = 0;
    XRectangle drawn_area{};            // in the window's coordinates
    XImage* snapshot = nullptr;
};

Display* dpy = nullptr;
Window root = 0;
Damage screen_damage = 0;  // the root window's: every drawing on the screen, rectangle by rectangle
int damage_event = 0;
Atom net_wm_name = 0, utf8_string = 0;
std::map<Window, Win> windows;
Nanos mark = 0;
std::map<std::string, std::string> child_env;
// KANJI_XBENCH_TRACE=1: every drawing into every window is reported and logged on standard
// error, with the time since the mark.
const bool trace = std::getenv("KANJI_XBENCH_TRACE") != nullptr;

int ignore_errors(Display*, XErrorEvent*)
{
    // Windows come and go while they are looked at: a vanished window is no fault.
    return 0;
}

void track(Window id, int x, int y, int w, int h, bool override_redirect, Nanos at)
{
    if (windows.count(id))
        return;
    Win win;
    win.id = id;
    win.created = at;
    win.x = x, win.y = y, win.w = w, win.h = h;
    win.override_redirect = override_redirect;
    // Bounding box: one report when the damage region first grows from empty, with the
    // bounds of that drawing (the non-empty level reports the whole window instead).
    win.damage = XDamageCreate(dpy, id, trace ? XDamageReportRawRectangles : XDamageReportBoundingBox);
    // Mapped already when the server made the damage object (the client's requests from
    // creating to mapping came in one batch, or the agent was late): its first report is
    // then the whole window, drawn or not.
    XWindowAttributes attributes;
    win.mapped_before_damage = XGetWindowAttributes(dpy, id, &attributes)
        && attributes.map_state != IsUnmapped;
    if (trace)
        std::fprintf(stderr, "create %lu +%.3f ms %dx%d%s%s\n", id, ms(at - mark), w, h,
                     override_redirect ? " override-redirect" : "",
                     win.mapped_before_damage ? " mapped already" : "");
    windows[id] = win;
}

void handle(const XEvent& ev, Nanos at)
{
    switch (ev.type) {
    case CreateNotify: {
        const XCreateWindowEvent& e = ev.xcreatewindow;
        if (e.parent == root)
            track(e.window, e.x, e.y, e.width, e.height, e.override_redirect, at);
        return;
    }
    case MapNotify: {
        if (trace)
            std::fprintf(stderr, "map %lu +%.3f ms\n", ev.xmap.window, ms(at - mark));
        auto it = windows.find(ev.xmap.window);
        if (it != windows.end() && !it->second.mapped) {
            it->second.mapped = true;
            it->second.mapped_at = at;
        }
        return;
    }
    case UnmapNotify: {
        if (trace)
            std::fprintf(stderr, "unmap %lu +%.3f ms\n", ev.xunmap.window, ms(at - mark));
        auto it = windows.find(ev.xunmap.window);
        if (it != windows.end())
            it->second.mapped = false;
        return;
    }
    case ConfigureNotify: {
        auto it = windows.find(ev.xconfigure.window);
        if (it != windows.end()) {
            it->second.x = ev.xconfigure.x, it->second.y = ev.xconfigure.y;
            it->second.w = ev.xconfigure.width, it->second.h = ev.xconfigure.height;
        }
        return;
    }
    case DestroyNotify: {
        auto it = windows.find(ev.xdestroywindow.window);
        if (it != windows.end()) {
            if (it->second.snapshot)
                XDestroyImage(it->second.snapshot);
            windows.erase(it);  // the server frees the damage object with the window
        }
        return;
    }
    default:
        break;
    }
    if (ev.type == damage_event + XDamageNotify) {
        const auto& e = reinterpret_cast<const XDamageNotifyEvent&>(ev);
        if (e.damage == screen_damage) {
            if (trace)
                std::fprintf(stderr, "screen +%.3f ms %dx%d+%d+%d%s\n", ms(at - mark), e.area.width,
                             e.area.height, e.area.x, e.area.y, e.more ? " more" : "");
            // Mapping a window draws nothing (Qt's windows have no background); the first
            // drawing within a mapped window's place after its MapNotify, which the server
            // sent before it, is the window's first frame.
            for (auto& [id, w] : windows) {
                if (!w.mapped || w.drawn || e.area.x + e.area.width <= w.x
                    || e.area.x >= w.x + w.w || e.area.y + e.area.height <= w.y
                    || e.area.y >= w.y + w.h)
                    continue;
                w.drawn = at;
                w.drawn_area = e.area;
                w.drawn_area.x = short(e.area.x - w.x);
                w.drawn_area.y = short(e.area.y - w.y);
            }
            return;
        }
        auto it = windows.find(e.drawable);
        if (it == windows.end())
            return;
        if (it->second.damages++ == 0) {
            it->second.first_damage = at;
            it->second.first_area = e.area;
        }
        if (trace)
            std::fprintf(stderr, "damage %lu +%.3f ms %dx%d+%d+%d%s\n", e.drawable, ms(at - mark),
                         e.area.width, e.area.height, e.area.x, e.area.y, e.more ? " more" : "");
    }
}

// Handles the events already read and those that arrive within `timeout_ms`. Each event is
// timed when it is read from the connection, not when it is looked at.
void pump(int timeout_ms)
{
    auto drain = [] {
        const int queued = XEventsQueued(dpy, QueuedAfterReading);
        const Nanos at = now();
        for (int i = 0; i < queued; ++i) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            handle(ev, at);
        }
        return queued;
    };
    if (drain() > 0 || timeout_ms <= 0)
        return;
    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    if (poll(&pfd, 1, timeout_ms) > 0)
        drain();
}

std::string title_of(Window id)
{
    for (const auto& [property, type] : {std::pair{net_wm_name, utf8_string},
                                         std::pair{Atom(XA_WM_NAME), Atom(AnyPropertyType)}}) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, id, property, 0, 1024, False, type, &actual, &format, &count,
                               &after, &data) == Success && data) {
            std::string s(reinterpret_cast<char*>(data), count);
            XFree(data);
            if (actual != None)
                return s;
        }
    }
    return {};
}

// ---- pixels ----------------------------------------------------------------------------

std::uint32_t pixel_of(const XImage* image, int x, int y)
{
    if (image->bits_per_pixel == 32)
        return *reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line
                                                       + x * 4) & 0xffffffu;
    return XGetPixel(const_cast<XImage*>(image), x, y) & 0xffffffu;
}

XImage* grab(Window id, int x, int y, int w, int h)
{
    return XGetImage(dpy, id, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
}

struct Dominant {
    std::uint32_t colour = 0;
    double share = 0;
};

Dominant dominant(const XImage* image)
{
    std::unordered_map<std::uint32_t, int> counts;
    int total = 0;
    for (int y = 0; y < image->height; y += 4)
        for (int x = 0; x < image->width; x += 4, ++total)
            ++counts[pixel_of(image, x, y)];
    Dominant d;
    int best = 0;
    for (const auto& [colour, n] : counts)
        if (n > best)
            best = n, d.colour = colour;
    d.share = total ? double(best) / total : 0;
    return d;
}

std::string rgb(std::uint32_t c)
{
    char s[16];
    std::snprintf(s, sizeof s, "%02x%02x%02x", (c >> 16) & 255, (c >> 8) & 255, c & 255);
    return s;
}

// ---- commands --------------------------------------------------------------------------

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

struct Failure {
    std::string what;
};

[[noreturn]] void fail(const std::string& what)
{
    throw Failure{what};
}

long number(const std::vector<std::string>& f, size_t i)
{
    if (i >= f.size())
        fail("missing argument " + std::to_string(i));
    char* end = nullptr;
    const long v = std::strtol(f[i].c_str(), &end, 10);
    if (!end || *end)
        fail("not a number: " + f[i]);
    return v;
}

double real(const std::vector<std::string>& f, size_t i)
{
    if (i >= f.size())
        fail("missing argument " + std::to_string(i));
    return std::strtod(f[i].c_str(), nullptr);
}

std::string geometry(const Win& w)
{
    std::ostringstream s;
    s << w.id << ' ' << w.x << ' ' << w.y << ' ' << w.w << ' ' << w.h;
    return s.str();
}

std::string spawn(const std::vector<std::string>& f)
{
    if (f.size() < 4)
        fail("spawn LOG CWD PROGRAM ARGS...");
    std::vector<std::string> env_strings;
    for (const auto& [k, v] : child_env)
        env_strings.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args(f.begin() + 3, f.end());
    for (auto& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, f[1].c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, f[2].c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    // The program runs as any program does, whatever priority the agent has.
    sched_param normal{};
    posix_spawnattr_setschedpolicy(&attr, SCHED_OTHER);
    posix_spawnattr_setschedparam(&attr, &normal);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSCHEDULER);

    // Windows already there are no longer new.
    pump(0);
    pid_t pid = 0;
    mark = now();
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        fail(std::string("spawn: ") + std::strerror(rc));
    return std::to_string(pid);
}

// Waits for a window made after the mark, named `title`, to be damaged.
std::string first(const std::vector<std::string>& f)
{
    const std::string title = f.at(1);
    const Nanos deadline = now() + Nanos(number(f, 2)) * 1'000'000;
    const bool snap = f.size() > 3 && f[3] == "snap";
    std::map<Window, bool> named;  // the title is read once per window
    for (;;) {
        for (auto& [id, w] : windows) {
            if (w.created < mark || !w.drawn)
                continue;
            auto it = named.find(id);
            if (it == named.end())
                it = named.emplace(id, title_of(id) == title).first;
            if (!it->second)
                continue;
            if (snap) {
                if (w.snapshot)
                    XDestroyImage(w.snapshot);
                w.snapshot = grab(id, 0, 0, w.w, w.h);
            }
            // When the client's first window of all was made since the mark: for a program
            // just started, the moment its toolkit had connected to the server.
            Nanos earliest = w.created;
            for (const auto& [other_id, other] : windows)
                if (other.created >= mark)
                    earliest = std::min(earliest, other.created);
            char s[64];
            std::snprintf(s, sizeof s, "%.3f ", ms(w.drawn - mark));
            char rest[192];
            std::snprintf(rest, sizeof rest, " %d %d %d %d %.3f %.3f %.3f %.3f", w.drawn_area.x,
                          w.drawn_area.y, w.drawn_area.width, w.drawn_area.height,
                          ms(w.created - mark), ms(w.mapped_at - mark), ms(earliest - mark),
                          w.damages ? ms(w.first_damage - mark) : -1.0);
            return s + geometry(w) + " " + (w.mapped_before_damage ? "1" : "0") + rest;
        }
        if (now() > deadline)
            fail("no damaged window '" + title + "'");
        pump(5);
    }
}

// How the window looks now beside its snapshot at its first damage: the share of pixels
// already as they are now, and the commonest colour of each with its share.
std::string settled(const std::vector<std::string>& f)
{
    pump(0);
    auto it = windows.find(Window(number(f, 1)));
    if (it == windows.end() || !it->second.snapshot)
        fail("no snapshot of that window");
    const XImage* a = it->second.snapshot;
    XImage* b = grab(it->first, 0, 0, a->width, a->height);
    if (!b)
        fail("window gone");
    long same = 0, total = 0;
    for (int y = 0; y < a->height; y += 4)
        for (int x = 0; x < a->width; x += 4, ++total)
            same += pixel_of(a, x, y) == pixel_of(b, x, y);
    const Dominant da = dominant(a), db = dominant(b);
    XDestroyImage(b);
    char s[128];
    std::snprintf(s, sizeof s, "%.4f %s %.3f %s %.3f", total ? double(same) / total : 0.0,
                  rgb(da.colour).c_str(), da.share, rgb(db.colour).c_str(), db.share);
    return s;
}

std::string popup(const std::vector<std::string>& f)
{
    const Nanos deadline = now() + Nanos(number(f, 1)) * 1'000'000;
    for (;;) {
        for (auto& [id, w] : windows)
            if (w.override_redirect && w.mapped && w.mapped_at >= mark && w.damages > 0)
                return geometry(w);
        if (now() > deadline)
            fail("no popup");
        pump(5);
    }
}

std::string idle(const std::vector<std::string>& f)
{
    const Nanos quiet = Nanos(number(f, 1)) * 1'000'000;
    const Nanos start = now();
    const Nanos deadline = start + Nanos(number(f, 2)) * 1'000'000;
    std::vector<pid_t> pids;
    for (size_t i = 3; i < f.size(); ++i)
        pids.push_back(pid_t(number(f, i)));
    auto total = [&pids] {
        Nanos sum = 0;
        for (pid_t p : pids)
            sum += cpu_of(p);
        return sum;
    };
    Nanos last = total(), since = now();
    for (;;) {
        pump(2);
        const Nanos t = now();
        const Nanos c = total();
        if (c != last)
            last = c, since = t;
        else if (t - since >= quiet)
            break;
        if (t > deadline)
            fail("still busy");
    }
    char s[32];
    std::snprintf(s, sizeof s, "%.1f", ms(now() - start));
    return s;
}

void motion(int x, int y)
{
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
}

std::string click(const std::vector<std::string>& f)
{
    if (f.size() >= 3) {
        motion(int(number(f, 1)), int(number(f, 2)));
        XSync(dpy, False);
    }
    pump(0);
    mark = now();
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    return {};
}

std::string key(const std::vector<std::string>& f)
{
    const KeySym sym = XStringToKeysym(f.at(1).c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!code)
        fail("no key " + f[1]);
    pump(0);
    mark = now();
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
    return {};
}

// Empties the window's damage, so that its next drawing is reported anew.
std::string arm(const std::vector<std::string>& f)
{
    auto it = windows.find(Window(number(f, 1)));
    if (it == windows.end())
        fail("unknown window");
    XDamageSubtract(dpy, it->second.damage, None, None);
    XSync(dpy, False);
    pump(0);
    it = windows.find(Window(number(f, 1)));
    if (it == windows.end())
        fail("window gone");
    // Reports of drawing before the subtraction have all been read now.
    it->second.damages = 0;
    it->second.first_damage = 0;
    return {};
}

std::string changed(const std::vector<std::string>& f)
{
    const Window id = Window(number(f, 1));
    const Nanos deadline = now() + Nanos(number(f, 2)) * 1'000'000;
    for (;;) {
        auto it = windows.find(id);
        if (it == windows.end())
            fail("window gone");
        if (it->second.damages > 0) {
            char s[32];
            std::snprintf(s, sizeof s, "%.3f", ms(it->second.first_damage - mark));
            return s;
        }
        if (now() > deadline)
            fail("no change");
        pump(5);
    }
}

std::string wait_pixel(const std::vector<std::string>& f)
{
    const int x = int(number(f, 1)), y = int(number(f, 2));
    const std::uint32_t want = std::uint32_t(number(f, 3) << 16 | number(f, 4) << 8 | number(f, 5));
    const bool equal = number(f, 6) != 0;
    const Nanos deadline = now() + Nanos(number(f, 7)) * 1'000'000;
    for (;;) {
        XImage* image = grab(root, x, y, 1, 1);
        const std::uint32_t c = image ? pixel_of(image, 0, 0) : 0;
        if (image)
            XDestroyImage(image);
        if ((c == want) == equal)
            return rgb(c);
        if (now() > deadline)
            fail("pixel stays " + rgb(c));
        pump(5);
    }
}

// The menu bar's height: the first row, down a column near the right edge, darker than the
// bar's top, plus one.
std::string menu_height(const std::vector<std::string>& f)
{
    const Window id = Window(number(f, 1));
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, id, &attributes))
        fail("no window");
    XImage* column = grab(id, attributes.width - 3, 0, 1, 60);
    if (!column)
        fail("no pixels");
    auto sum = [column](int y) {
        const std::uint32_t c = pixel_of(column, 0, y);
        return int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255);
    };
    const int top = sum(2);
    for (int y = 3; y < 60; ++y)
        if (top - sum(y) > 20) {
            XDestroyImage(column);
            return std::to_string(y + 1);
        }
    XDestroyImage(column);
    fail("no menu bar line");
}

// N pointer motions one millisecond apart round a circle (STEP pixels apart), the left
// button held or not. The CPU time of the program and of the X server is taken from just
// before the first motion to the moment both have been idle for 30 ms after the last; the
// press (and the program's answer to it) comes before, the release after.
std::string stroke(const std::vector<std::string>& f)
{
    const bool held = number(f, 1) != 0;
    const int n = int(number(f, 2));
    const double cx = real(f, 3), cy = real(f, 4), r = real(f, 5), step = real(f, 6);
    const pid_t pid = pid_t(number(f, 7)), xpid = pid_t(number(f, 8));
    auto point = [&](int i) {
        const double a = i * step / r;
        return std::pair{int(std::lround(cx + r * std::cos(a))), int(std::lround(cy + r * std::sin(a)))};
    };
    const std::vector<std::string> settle = {"idle", "30", "5000", std::to_string(pid),
                                             std::to_string(xpid)};
    auto [x0, y0] = point(0);
    motion(x0, y0);
    if (held)
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    idle(settle);

    const Nanos cpu0 = cpu_of(pid), xcpu0 = cpu_of(xpid), t0 = now();
    Nanos next = t0;
    for (int i = 1; i <= n; ++i) {
        auto [x, y] = point(i);
        motion(x, y);
        XFlush(dpy);
        next += 1'000'000;
        const timespec ts{time_t(next / 1'000'000'000), long(next % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    const Nanos sent = now();
    XSync(dpy, False);
    idle(settle);
    const Nanos cpu1 = cpu_of(pid), xcpu1 = cpu_of(xpid);
    if (held)
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    if (cpu0 < 0 || cpu1 < 0)
        fail("the program is gone");
    char s[96];
    std::snprintf(s, sizeof s, "%lld %lld %.3f", static_cast<long long>(cpu1 - cpu0),
                  static_cast<long long>(xcpu1 - xcpu0), ms(sent - t0));
    return s;
}

std::string stop(const std::vector<std::string>& f)
{
    const pid_t pid = pid_t(number(f, 1));
    kill(pid, SIGTERM);
    const Nanos deadline = now() + 5'000'000'000;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            break;
        if (now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        pump(5);
    }
    // Whatever the process left running in its group (a program that a tracer started) ends
    // with it.
    kill(-pid, SIGKILL);
    pump(0);
    return {};
}

// What the X server reports for a window of its own: mapped with no background (as Qt
// makes its windows), mapped with a background colour that the server paints, and drawn
// into. Each answer is complete after a round trip, the server having sent every event of
// the requests before it.
std::string selftest()
{
    auto damages_of = [](unsigned long mask, XSetWindowAttributes& a, bool put) {
        const Window id = XCreateWindow(dpy, root, 0, 0, 64, 64, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, mask, &a);
        XSync(dpy, False);
        pump(0);
        XMapWindow(dpy, id);
        XSync(dpy, False);
        pump(0);
        const int on_map = windows.count(id) ? windows[id].damages : -1;
        if (put) {
            GC gc = XCreateGC(dpy, id, 0, nullptr);
            XFillRectangle(dpy, id, gc, 10, 12, 20, 8);
            XFreeGC(dpy, gc);
            XSync(dpy, False);
            pump(0);
        }
        int after = -1;
        if (windows.count(id)) {
            const Win& w = windows[id];
            after = w.damages;
            // The report gives the bounds of the drawing itself, and so does the screen's.
            auto is_drawing = [](const XRectangle& r) {
                return r.x == 10 && r.y == 12 && r.width == 20 && r.height == 8;
            };
            if (put && (!is_drawing(w.first_area) || !w.drawn || !is_drawing(w.drawn_area)))
                after = -2;
        }
        XDestroyWindow(dpy, id);
        XSync(dpy, False);
        pump(0);
        return std::pair{on_map, after};
    };
    XSetWindowAttributes none{};
    none.background_pixmap = None;
    XSetWindowAttributes painted{};
    painted.background_pixel = 0xff8000;
    const auto [none_map, none_drawn] = damages_of(CWBackPixmap, none, true);
    const auto [painted_map, painted_drawn] = damages_of(CWBackPixel, painted, false);
    (void)painted_drawn;
    // A damage object made on a window that is mapped already reports the whole window at
    // once: why each window's object must exist before its map.
    const Window late = XCreateWindow(dpy, root, 0, 0, 64, 64, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWBackPixmap, &none);
    XMapWindow(dpy, late);
    XSync(dpy, False);
    const Damage damage = XDamageCreate(dpy, late, XDamageReportBoundingBox);
    XSync(dpy, False);
    int made_late = 0;
    XEvent ev;
    while (XCheckTypedEvent(dpy, damage_event + XDamageNotify, &ev))
        made_late += reinterpret_cast<XDamageNotifyEvent&>(ev).damage == damage;
    XDamageDestroy(dpy, damage);
    XDestroyWindow(dpy, late);
    XSync(dpy, False);
    pump(0);
    return "map_without_background=" + std::to_string(none_map)
        + " map_with_background=" + std::to_string(painted_map)
        + " drawn_with_its_bounds=" + std::to_string(none_drawn)
        + " made_on_a_mapped_window=" + std::to_string(made_late);
}

// The whole screen as a PPM file: what a failed step left on the screen.
std::string dump(const std::vector<std::string>& f)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, root, &attributes);
    XImage* image = grab(root, 0, 0, attributes.width, attributes.height);
    if (!image)
        fail("no pixels");
    FILE* out = std::fopen(f.at(1).c_str(), "wb");
    if (!out) {
        XDestroyImage(image);
        fail("cannot write " + f[1]);
    }
    std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const std::uint32_t c = pixel_of(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16),
                                          static_cast<unsigned char>(c >> 8),
                                          static_cast<unsigned char>(c)};
            std::fwrite(rgb, 1, 3, out);
        }
    std::fclose(out);
    XDestroyImage(image);
    return {};
}

std::string run(const std::vector<std::string>& f)
{
    const std::string& c = f.at(0);
    if (c == "setenv") {
        child_env[f.at(1)] = f.size() > 2 ? f[2] : "";
        return {};
    }
    if (c == "clearenv") {
        child_env.clear();
        return {};
    }
    if (c == "spawn")
        return spawn(f);
    if (c == "first")
        return first(f);
    if (c == "settled")
        return settled(f);
    if (c == "popup")
        return popup(f);
    if (c == "idle")
        return idle(f);
    if (c == "move") {
        motion(int(number(f, 1)), int(number(f, 2)));
        XSync(dpy, False);
        return {};
    }
    if (c == "click")
        return click(f);
    if (c == "key")
        return key(f);
    if (c == "arm")
        return arm(f);
    if (c == "changed")
        return changed(f);
    if (c == "wait_pixel")
        return wait_pixel(f);
    if (c == "menu_height")
        return menu_height(f);
    if (c == "stroke")
        return stroke(f);
    if (c == "stop")
        return stop(f);
    if (c == "selftest")
        return selftest();
    if (c == "dump")
        return dump(f);
    fail("unknown command " + c);
}

} // namespace

int main()
{
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "kanji_xbench_agent: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    int error_base = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(dpy, &damage_event, &error_base)
        || !XTestQueryExtension(dpy, &error_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "kanji_xbench_agent: the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    XDamageQueryVersion(dpy, &major, &minor);
    root = DefaultRootWindow(dpy);
    net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    screen_damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
    // Xvfb draws the pointer's sprite into the windows under it, which damages them at every
    // motion; a hidden pointer leaves the windows' damage to their clients, as a hardware
    // cursor does.
    XFixesHideCursor(dpy, root);
    XSync(dpy, False);
    signal(SIGPIPE, SIG_IGN);
    // Woken first when an event arrives, so that a new window gets its damage object before
    // its client maps it and events are timed as they come, also on a busy machine. Where
    // that is not allowed the agent runs as it is, and a window seen too late is reported.
    sched_param realtime{};
    realtime.sched_priority = 1;
    sched_setscheduler(0, SCHED_FIFO, &realtime);

    // Commands are read as they come; in between, the X events are handled as they arrive,
    // so that a new window gets its damage object at once whatever the driver is doing.
    std::string input;
    for (bool open = true; open;) {
        pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(dpy), POLLIN, 0}};
        pump(0);
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents)
            pump(0);
        if (!fds[0].revents)
            continue;
        char buffer[4096];
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0)
            break;
        input.append(buffer, size_t(n));
        for (size_t end; open && (end = input.find('\n')) != std::string::npos;) {
            const std::vector<std::string> f = split(input.substr(0, end));
            input.erase(0, end + 1);
            if (f.empty())
                continue;
            if (f[0] == "quit") {
                open = false;
                break;
            }
            std::string reply;
            try {
                const std::string out = run(f);
                reply = out.empty() ? "ok" : "ok " + out;
            } catch (const Failure& e) {
                reply = "err " + e.what;
            } catch (const std::exception& e) {
                reply = std::string("err ") + e.what();
            }
            reply += '\n';
            if (write(1, reply.data(), reply.size()) < 0)
                open = false;
        }
    }
    XCloseDisplay(dpy);
    return 0;
}

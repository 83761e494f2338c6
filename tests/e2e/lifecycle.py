"""The program's windows opened and closed in every way a user has, on real X input: the
program in its own Xvfb (through tour and xsession), with the steps the lifecycle walk
takes quickly and many times over: a writing run straight to the score screen, the results
window's controls, a close box, the keyboard's focus, whether the program still answers,
and the results file read as records."""

import ctypes
import ctypes.util
import os
import re
import select
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import layout    # noqa: E402
import tour      # noqa: E402
import xsession  # noqa: E402

SET_ROW = 4                      # 05たべもの.ka3, fifth in the title screen's list
GRADES = "１２３４５６"

# What the C library, the sanitizers and the shell print when the program dies of a fault.
CRASH_MARKERS = re.compile(r"free\(\)|munmap_chunk\(\)|double free|corrupted|AddressSanitizer"
                           r"|runtime error:|Aborted|Segmentation fault")

# The settings of one user: the results table in use, and the writing drill's second look
# off, so that no run waits for the recogniser's model.
USER_SETTINGS = "[password]\nseiseki_siyou=True\n[kanjik]\nkonpyuta=False\n"


def cp932_lines(*lines):
    return b"".join(line.encode("cp932") + b"\r\n" for line in lines)


# The results file ---------------------------------------------------------------------------

FIELDS = ("name", "date", "grade", "content", "points")


def results_bytes(records):
    """A results file as the program writes it: the count, then five quoted lines a record."""
    lines = [str(len(records))]
    for r in records:
        lines += ['"%s"' % r[f] for f in FIELDS]
    return cp932_lines(*lines)


def parse_results(data):
    """The records of a results file, each a dict of FIELDS; the file must be exactly in
    the program's form (code page 932, CR LF after every line), else AssertionError."""
    text = data.decode("cp932")
    assert text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), \
        "not CR LF throughout: %r" % data[:80]
    lines = text[:-2].split("\r\n")
    count = int(lines[0])
    assert len(lines) == 1 + 5 * count, "count %d, %d lines" % (count, len(lines))
    records = []
    for i in range(count):
        values = lines[1 + 5 * i: 6 + 5 * i]
        assert all(len(v) >= 2 and v[0] == v[-1] == '"' for v in values), values
        records.append(dict(zip(FIELDS, (v[1:-1] for v in values))))
    assert results_bytes(records) == data
    return records


def record(name, date, grade, content, points):
    return dict(zip(FIELDS, (name, date, grade, content, points)))


# Two records of an older installation: every test starts on them.
OLD_RECORDS = [record("はなこ", "26/12/01", "２年", "よむ,もんだい2", "80点"),
               record("はなこ", "26/12/02", "２年", "かく,もんだい1", "60点")]


def today_dates():
    # A run carries the date it was recorded on; one across midnight may carry either day.
    return {time.strftime("%y/%m/%d", time.localtime(time.time() + d)) for d in (-600, 0, 600)}


# The close box ------------------------------------------------------------------------------

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_xlib = None


def _x11():
    global _xlib
    if _xlib is None:
        _xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        _xlib.XOpenDisplay.restype = ctypes.c_void_p
        _xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        _xlib.XInternAtom.restype = ctypes.c_ulong
        _xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        _xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                     ctypes.POINTER(_XEvent)]
        _xlib.XFlush.argtypes = [ctypes.c_void_p]
        _xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        _xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        _xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        _xlib.XPending.argtypes = [ctypes.c_void_p]
        _xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        _xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    return _xlib


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY = 1 << 17


def _protocol_message(x11, dpy, wid, protocol, *data):
    event = _XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = wid
    event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(dpy, protocol, 0)
    for i, value in enumerate(data):
        event.xclient.data[1 + i] = value
    assert x11.XSendEvent(dpy, wid, 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)


def send_delete_window(display, wid):
    """What a window manager does when its close box is clicked: the ICCCM message
    WM_PROTOCOLS / WM_DELETE_WINDOW to the window's client."""
    x11 = _x11()
    dpy = x11.XOpenDisplay(display.encode())
    assert dpy, "cannot open display %s" % display
    try:
        _protocol_message(x11, dpy, wid, b"WM_DELETE_WINDOW", 0)     # CurrentTime
    finally:
        x11.XCloseDisplay(dpy)


def ping(display, wid, token, timeout):
    """_NET_WM_PING to the client of `wid`, as a window manager asks whether a program
    still answers: the client sends the message back to the root window from its event
    loop. True when it came back within `timeout` seconds."""
    x11 = _x11()
    dpy = x11.XOpenDisplay(display.encode())
    assert dpy, "cannot open display %s" % display
    try:
        x11.XSelectInput(dpy, x11.XDefaultRootWindow(dpy), STRUCTURE_NOTIFY)
        ping_atom = x11.XInternAtom(dpy, b"_NET_WM_PING", 0)
        _protocol_message(x11, dpy, wid, b"_NET_WM_PING", token, wid)
        deadline = time.monotonic() + timeout
        event = _XEvent()
        while True:
            while x11.XPending(dpy):
                x11.XNextEvent(dpy, ctypes.byref(event))
                m = event.xclient
                if m.type == CLIENT_MESSAGE and m.data[0] == ping_atom and m.data[1] == token:
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([x11.XConnectionNumber(dpy)], [], [], left)
    finally:
        x11.XCloseDisplay(dpy)


# The program --------------------------------------------------------------------------------

# XSession picks the first free display number: two picked at once could take the same.
_new_display = threading.Lock()


class Program:
    """The program in its own Xvfb, its folder holding OLD_RECORDS and its user's settings
    the results table in use. `prepare(folder)` may change the folder before the start."""

    def __init__(self, app_dir, prepare=None):
        with _new_display:
            self.app = tour.App(app_dir)
        self.x = self.app.x
        with open(os.path.join(self.x.home, ".config", "pikorinsoft.ini"), "w") as f:
            f.write(USER_SETTINGS)
        with open(self.x.file("kanji23.dat"), "wb") as f:
            f.write(results_bytes(OLD_RECORDS))
        if prepare:
            prepare(self.x.app)
        self._title = None
        self._set_row = None
        self._writing = None
        self._results = {}
        self.log_path = os.path.join(self.x.tmp, "program.log")

    # Starting and ending.

    def start(self):
        self.x.start()
        self.x.wait_window(tour.TITLE)

    def close(self):
        self.x.close()

    def alive(self):
        return self.x.running()

    def output(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def crash_lines(self):
        """The lines of the program's output that tell of a fault."""
        return [line for line in self.output().splitlines() if CRASH_MARKERS.search(line)]

    def answers(self, timeout=10):
        """True when the program has come round its event loop twice since this call: two
        pings, one after the other, answered. What an event of the program posted before
        (a window's deletion) has been dealt with by then."""
        for token in (1, 2):
            windows = self.x.program_windows() if self.alive() else []
            if not windows or not ping(self.x.display, windows[0], token, timeout):
                return False
        return True

    def wait_end(self, timeout=10):
        """The exit status once the program has ended within `timeout`."""
        deadline = time.monotonic() + timeout
        while self.x.program.poll() is None:
            if time.monotonic() > deadline:
                raise xsession.Timeout("the program still runs after %ss" % timeout)
            time.sleep(0.05)
        return self.x.program.returncode

    # Input.

    def press(self, x, y):
        """A click at (x, y). The pointer first goes a pixel aside, so that the move to
        the place is a move even when the pointer stands there already (xdotool's --sync
        waits for the pointer to move)."""
        self.x.xdotool("mousemove", int(x) + 1, int(y), "mousemove", "--sync", int(x), int(y),
                       "click", 1)

    def press_rect(self, rect):
        self.press(*rect.centre())

    def key(self, *names):
        self.x.key(*names)

    def shown(self, title, timeout=15):
        return self.x.wait_window(title, timeout)[0]

    def gone(self, title, timeout=15):
        self.x.wait_window(title, timeout, gone=True)

    def visible(self, title):
        return bool(self.x.window_ids(title))

    def focused(self, title, timeout=10):
        """Waits until the window `title` has the keyboard: keys sent before that go to
        the window that had it."""
        deadline = time.monotonic() + timeout
        while True:
            ids = self.x.window_ids(title)
            focus = self.x.xdotool("getwindowfocus", "-f").strip()
            if ids and focus.isdigit() and int(focus) in ids:
                return int(focus)
            if not self.alive():
                raise AssertionError("the program ended while waiting for %r to have the keys" % title)
            if time.monotonic() > deadline:
                raise xsession.Timeout("%r does not have the keyboard within %ss" % (title, timeout))
            time.sleep(0.03)

    def close_box(self, title):
        """The window's close box: WM_DELETE_WINDOW, which the window must take."""
        wid = self.shown(title)
        protocols = self.x.client("xprop", "-id", wid, "WM_PROTOCOLS")
        assert "WM_DELETE_WINDOW" in protocols, "%r offers no close box: %s" % (title, protocols)
        send_delete_window(self.x.display, wid)

    def origin(self, title):
        x, y, w, h = self.x.geometry(self.shown(title))
        return x, y, w, h

    # Files.

    def read(self, name):
        return self.x.read_bytes(name)

    def records(self):
        return parse_results(self.read("kanji23.dat"))

    # The title screen.

    def title_layout(self):
        if self._title is None:
            self.shown(tour.TITLE)
            self._title = self.app.title_layout(self.app.settled())
        return self._title

    def title_button(self, name):
        self.press_rect(self.title_layout().rect(name))

    def choose_set(self):
        t = self.title_layout()
        if self._set_row is None:
            top, pitch = self.app.list_rows(t)
            self._set_row = top + pitch * SET_ROW + pitch // 2
        self.press(t.rect("File1").x + t.rect("File1").w // 3, self._set_row)

    def start_writing(self):
        """From the title screen to the writing drill over the set in row SET_ROW."""
        self.choose_set()
        self.title_button("opkaki")
        self.title_button("cmdok")
        self.shown(tour.WRITING)
        self.gone(tour.TITLE)

    # The writing drill.

    def writing_layout(self):
        if self._writing is None:
            self.shown(tour.WRITING)
            self._writing = self.app.writing_layout(self.app.settled())
        return self._writing

    def finish_writing(self, problems=10):
        """Answers the run of `problems` problems without writing: the first one checked and
        marked ×, the others passed with つぎ; No to the offer of the saved answers; on to
        the score screen. The clicks follow one another without waiting: the program takes
        them in turn."""
        wr = self.writing_layout()
        self.press_rect(wr.rect("cmdtasikame"))
        self.press_rect(wr.rect("cmdbatu"))
        self.press_rect(wr.rect("cmdtugi"))
        for _ in range(problems - 1):
            self.x.xdotool("click", 1)
        self.focused("おわりです")
        self.key("Escape")
        self.shown(tour.SCORE)
        self.gone(tour.WRITING)

    def menu(self, title_index, item_index, window=None):
        """An item of a menu of the full-screen window shown, or of the window `window`.
        The pointer is first put in the screen's corner: a click where it stands already
        would wait for it to move."""
        self.x.xdotool("mousemove", 0, self.x.size[1] - 1)
        if window is None:
            self.app.choose_menu(title_index, item_index)
        else:
            x, y, w, h = self.origin(window)
            self.app.choose_menu(title_index, item_index, window_origin=(x, y), window_width=w)

    def back_from_writing(self):
        """The writing drill's menu えらぶ → もどる."""
        self.menu(0, 5)
        self.shown(tour.TITLE)
        self.gone(tour.WRITING)

    # The score screen.

    def score_button(self, name):
        self.press_rect(self.app.score_layout()[name])

    # The results window.

    def results_controls(self):
        """The results window's controls on the screen, from its layout table."""
        x, y, w, h = self.origin(tour.RESULTS)
        if (x, y, w) not in self._results:
            shot = self.app.settled()
            menu = self.app._menu_height(shot, y, x, x + w)
            self._results[(x, y, w)] = layout.dialog((x, y), "records/frmkekka.cpp", 1.0, menu)
        return self._results[(x, y, w)]

    def results_menu(self, title_index, item_index):
        self.menu(title_index, item_index, tour.RESULTS)

    def name_and_grade(self, name, grade):
        """Types `name` over the name box's text and chooses the school year `grade` (1-6)."""
        r = self.results_controls()
        self.press_rect(r["txtnamae"])
        self.focused(tour.RESULTS)
        self.key("ctrl+a", "BackSpace")
        self.x.type(name)
        self.press_rect(r["op1(%d)" % (grade - 1)])

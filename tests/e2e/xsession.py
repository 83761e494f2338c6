"""A private Xvfb with the program started in it, and the means to look at the screen and
send real X input: mouse and keys through xdotool, pixels through ImageMagick's import,
windows' places and hints through xwininfo and xprop. Optionally a window manager frames
the windows."""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TOOLS = ("Xvfb", "xdotool", "import", "convert", "fc-match", "xwininfo", "xprop")
WINDOW_MANAGERS = ("openbox",)
# What the sanitizers write when they find a fault in the program.
SANITIZER_MARKERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def log_lines(path):
    with open(path, "rb") as f:
        return f.read().decode(errors="replace").splitlines()


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


class Timeout(AssertionError):
    pass


class Screen:
    """One screenshot: width, height and RGB bytes, read as pixels."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop_rows(self, x0, y0, x1, y1):
        """Rows of pixels of the rectangle [x0, x1) × [y0, y1), each a list of RGB tuples."""
        rows = []
        for y in range(max(0, y0), min(self.height, y1)):
            base = y * self.width * 3
            row = self.data[base + max(0, x0) * 3: base + min(self.width, x1) * 3]
            rows.append([tuple(row[i:i + 3]) for i in range(0, len(row), 3)])
        return rows

    def save_png(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.data, check=True)


def parse_ppm(blob):
    # P6 header: magic, width, height, maxval, each separated by white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos)
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(blob[pos:end])
        pos = end
    pos += 1
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    return Screen(width, height, blob[pos:pos + width * height * 3])


class XSession:
    """Xvfb at `size` with the program copied from `app_dir` into a fresh temporary folder.
    With `user` (uid, gid) the folder belongs to that user, and the X clients started here
    (the program, xdotool, import) run as that user; Xvfb runs as the caller. With `wm`
    ("openbox") that window manager runs with its own default settings, frames included.
    The output of Xvfb, the window manager and the program goes to log files in the folder
    (`logs`), which keep_logs() copies out before close() removes the folder."""

    def __init__(self, app_dir, size=(1024, 768), user=None, wm=None):
        self.size = size
        self.tmp = tempfile.mkdtemp(prefix="kanji3-e2e-")
        self.app = os.path.join(self.tmp, "app")
        shutil.copytree(app_dir, self.app)
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(os.path.join(self.home, ".config"))
        os.makedirs(os.path.join(self.home, ".local", "share"))
        self.runtime = os.path.join(self.tmp, "run")
        os.makedirs(self.runtime, mode=0o700)
        self.logs = []
        self.as_user = []
        if user is not None:
            uid, gid = user
            for folder, dirs, files in os.walk(self.tmp):
                for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                    os.lchown(name, uid, gid)
            self.as_user = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups", "--"]
        self.display = self._start_xvfb()
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update({
            "DISPLAY": self.display, "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.runtime, "LC_ALL": "C.UTF-8",
            "QT_LOGGING_RULES": "qt.multimedia*=false",
        })
        self.program = None
        self._ended = []
        self._keymap = None
        self._spare = []
        self._keys = {}
        self.wm = None
        if wm:
            try:
                self.start_wm(wm)
            except BaseException:
                self.close()
                raise

    def open_log(self, name):
        """A log file `name`.log in the session's folder, opened for appending; kept by
        keep_logs()."""
        path = os.path.join(self.tmp, name + ".log")
        if path not in self.logs:
            self.logs.append(path)
        return open(path, "ab")

    def client_env(self):
        return {"DISPLAY": self.display, "PATH": os.environ.get("PATH", "/usr/bin:/bin")}

    def _start_xvfb(self):
        # A free display number: the lock file of a running server names its number.
        base = 200 + os.getpid() % 500
        for n in range(base, base + 200):
            if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
                continue
            w, h = self.size
            with self.open_log("xvfb") as log:
                self.xvfb = subprocess.Popen(
                    ["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % (w, h), "-noreset", "-nolisten", "tcp"],
                    stdout=log, stderr=log, stdin=subprocess.DEVNULL)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                if self.xvfb.poll() is not None:
                    break
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    return ":%d" % n
                time.sleep(0.05)
            if self.xvfb.poll() is None:
                self.xvfb.kill()
                self.xvfb.wait()
        raise RuntimeError("no Xvfb display could be started")

    def start_wm(self, name, config_file=None, timeout=15):
        """Starts the window manager `name` (with `config_file` in place of its own settings)
        and returns once it is ready to manage new windows. Openbox names its check window on
        the root before it has gone through the windows already there, and a window mapped
        during that pass may never be managed; its --startup command runs after the pass, and
        here touches a file in the session's folder that is waited for."""
        assert name in WINDOW_MANAGERS, name
        assert self.wm is None, "a window manager runs already"
        ready = os.path.join(self.tmp, "%s.ready" % name)
        args = [name, "--sm-disable", "--startup", "touch " + shlex.quote(ready)]
        if config_file:
            args += ["--config-file", config_file]
        self.wm_log = self.open_log(name)
        self.wm = subprocess.Popen(self.as_user + args, env=self.env, stdout=self.wm_log,
                                   stderr=self.wm_log, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while not os.path.exists(ready):
            if self.wm.poll() is not None:
                why = "ended with status %s before it was ready" % self.wm.returncode
            elif time.monotonic() > deadline:
                named = "window id" in self.client("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
                why = "not ready within %ss: its start-up command did not make %s (its check window %s)" % (
                    timeout, ready, "named on the root" if named else "not named yet")
            else:
                time.sleep(0.02)
                continue
            raise RuntimeError("%s %s; its log %s ends:\n%s"
                               % (name, why, self.wm_log.name, "\n".join(log_lines(self.wm_log.name)[-20:])))

    # The program -------------------------------------------------------------------------

    def start(self):
        assert not self.running(), "the program runs already"
        if self.program is not None:
            self._ended.append(self._ending())
            self.log.close()
        self.log = self.open_log("program")
        self._stopped = self._killed = False
        self.program = subprocess.Popen(self.as_user + [os.path.join(self.app, "kanji3")], cwd=self.app,
                                        env=self.env, stdout=self.log, stderr=self.log)
        return self.program

    def running(self):
        return self.program is not None and self.program.poll() is None

    def wait_exit(self, timeout=10):
        return self.program.wait(timeout)

    def stop_program(self):
        if self.running():
            self._stopped = True
            self.program.terminate()
            try:
                self.program.wait(5)
            except subprocess.TimeoutExpired:
                self._killed = True
                self.program.kill()
                self.program.wait()

    def _ending(self):
        """What was wrong with how the program's latest run ended: None while it runs, and
        for an exit with status 0 or an end on the SIGTERM of stop_program()."""
        code = self.program.poll()
        if code is None:
            return None
        if self._killed:
            return "the program did not end within 5 s of SIGTERM and was killed"
        if code > 0:
            return "the program exited with status %d" % code
        if code < 0 and not (self._stopped and code == -signal.SIGTERM):
            return "the program was ended by %s" % signal.Signals(-code).name
        return None

    def program_faults(self):
        """What went wrong with the program's runs in this session: an exit other than status
        0 or the SIGTERM of stop_program(), and the first lines of each sanitizer report in
        its log. Empty when all is well."""
        faults = [f for f in self._ended if f]
        if self.program is not None:
            ending = self._ending()
            if ending:
                faults.append(ending)
            lines = log_lines(self.log.name)
            for i, line in enumerate(lines):
                if any(m in line for m in SANITIZER_MARKERS):
                    faults.append("a sanitizer report in %s:\n%s" % (
                        os.path.basename(self.log.name), "\n".join(lines[i:i + 12])))
                    break
        return faults

    def close(self, keep_files=False):
        self.stop_program()
        if self.program is not None:
            self.log.close()
        if self.wm is not None:
            if self.wm.poll() is None:
                self.wm.terminate()
                try:
                    self.wm.wait(5)
                except subprocess.TimeoutExpired:
                    self.wm.kill()
                    self.wm.wait()
            self.wm_log.close()
        if self.xvfb.poll() is None:
            self.xvfb.send_signal(signal.SIGTERM)
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if not keep_files:
            shutil.rmtree(self.tmp, ignore_errors=True)

    def keep_logs(self, folder, tail=40):
        """Copies the session's logs, and the screens saved on a timeout, into `folder`, and
        prints the last `tail` lines of each log to standard error."""
        os.makedirs(folder, exist_ok=True)
        sys.stderr.write("\n")
        saved = [os.path.join(self.tmp, n) for n in sorted(os.listdir(self.tmp)) if n.endswith(".png")]
        for path in self.logs + saved:
            if not os.path.exists(path):
                continue
            kept = os.path.join(folder, os.path.basename(path))
            shutil.copyfile(path, kept)
            if path in self.logs:
                lines = log_lines(path)
                sys.stderr.write("---- %s: %s\n" % (kept, "last %d of %d lines" % (tail, len(lines))
                                                     if len(lines) > tail else "%d lines" % len(lines)))
                sys.stderr.write("".join(line + "\n" for line in lines[-tail:]))
        sys.stderr.write("---- the logs of the session are kept in %s\n" % folder)
        sys.stderr.flush()

    def read_bytes(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def file(self, name):
        return os.path.join(self.app, name)

    # X input and output -------------------------------------------------------------------

    def client(self, *args):
        """Runs an X client to its end; its standard output."""
        out = subprocess.run(self.as_user + [*map(str, args)], env=self.env, capture_output=True,
                             timeout=30)
        return out.stdout.decode()

    def xdotool(self, *args):
        return self.client("xdotool", *args)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", int(x), int(y), "click", button)

    def stroke(self, points):
        x, y = points[0]
        self.xdotool("mousemove", "--sync", int(x), int(y), "mousedown", 1)
        for x, y in points[1:]:
            self.xdotool("mousemove", "--sync", int(x), int(y))
        self.xdotool("mouseup", 1)

    def key(self, *names):
        self.xdotool("key", "--delay", 30, *names)

    def type(self, text):
        self.map_characters(text)
        self.xdotool("type", "--delay", 40, text)

    def map_characters(self, text):
        """Gives each character of `text` outside ASCII a key of its own, for the rest of the
        session. Without one, xdotool binds the character to a spare key for the moment of
        its key press and unbinds it right after; a program that reads the keyboard map a
        little late then finds the key unbound and the character is lost. Keys are only ever
        added, so a key press still on its way keeps its meaning."""
        wanted = [c for c in dict.fromkeys(text) if ord(c) > 0x7e and c not in self._keys]
        if not wanted:
            return
        if self._keymap is None:
            self._keymap = subprocess.run(["xkbcomp", "-xkb", self.display, "-"], env=self.client_env(),
                                          capture_output=True, check=True, text=True).stdout
            # Keys that carry one multimedia symbol, which no test presses, are taken over.
            self._spare = re.findall(r"key\s+<(\w+)>\s*\{\s*\[\s*XF86\w+\s*\]\s*\};", self._keymap)
        for c in wanted:
            if not self._spare:
                raise RuntimeError("no spare key left for %r" % c)
            self._keys[c] = self._spare.pop(0)
        keymap = self._keymap
        for c, name in self._keys.items():
            keymap = re.sub(r"key\s+<%s>\s*\{[^}]*\};" % name, "key <%s> { [ U%04X ] };" % (name, ord(c)),
                            keymap)
        subprocess.run(["xkbcomp", "-w", "0", "-", self.display], input=keymap, env=self.client_env(),
                       capture_output=True, check=True, text=True)

    def window_ids(self, title):
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title)
        return [int(w) for w in out.split()]

    def wait_window(self, title, timeout=15, gone=False):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ids = self.window_ids(title)
            if bool(ids) != gone:
                return ids
            if not self.running():
                raise AssertionError("the program ended (status %s) while waiting for %r"
                                     % (self.program.returncode, title))
            time.sleep(0.05)
        raise Timeout("window %r %s within %ss" % (title, "still there" if gone else "not shown", timeout))

    def program_windows(self):
        out = self.xdotool("search", "--onlyvisible", "--pid", self.program.pid)
        return [int(w) for w in out.split()]

    def wait_new_window(self, before, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            new = [w for w in self.program_windows() if w not in before]
            if new:
                return new[-1]
            time.sleep(0.05)
        raise Timeout("no new window within %ss" % timeout)

    def geometry(self, wid):
        """x, y, width, height of a window's own area on the screen, inside any frame.
        (xdotool's getwindowgeometry counts a reparenting window manager's frame twice.)"""
        out = self.client("xwininfo", "-id", wid)
        values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)", out, re.M))
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                              "Width", "Height"))

    def frame_extents(self, wid):
        """The window manager's frame around a window: its left, right, top and bottom
        widths, all 0 without a frame."""
        out = self.client("xprop", "-id", wid, "_NET_FRAME_EXTENTS")
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def wait_geometry(self, what, wid, predicate, timeout=10):
        """Polls a window's geometry until predicate((x, y, width, height)) is true."""
        deadline = time.monotonic() + timeout
        while True:
            geometry = self.geometry(wid)
            if predicate(geometry):
                return geometry
            if time.monotonic() > deadline:
                raise Timeout("%s: not seen within %ss (the window at %r)" % (what, timeout, geometry))
            time.sleep(0.05)

    def size_hints(self, wid):
        """The least and the largest size of a window's WM_NORMAL_HINTS, each (width, height)
        or None when not given."""
        out = self.client("xprop", "-id", wid, "WM_NORMAL_HINTS")

        def size(kind):
            m = re.search(r"program specified %s size: (\d+) by (\d+)" % kind, out)
            return (int(m.group(1)), int(m.group(2))) if m else None
        return size("minimum"), size("maximum")

    def grab(self):
        blob = subprocess.run(self.as_user + ["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, check=True, timeout=30).stdout
        return parse_ppm(blob)

    def wait_for(self, what, predicate, timeout=15):
        """Grabs the screen until predicate(screen) is true; returns that screen."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.grab()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                path = os.path.join(self.tmp, "timeout.png")
                screen.save_png(path)
                raise Timeout("%s: not seen within %ss (the screen kept with the logs as %s)"
                              % (what, timeout, os.path.basename(path)))
            time.sleep(0.05)

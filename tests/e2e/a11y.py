"""The program's controls pressed as a screen reader or a switch device presses them: through
the AT-SPI accessibility bus, which Qt's bridge serves over D-Bus. A D-Bus session of its own
is started in an XSession before the program; the a11y bus is started from it, and the
program told to serve its bridge whether or not an assistive tool is running.

Run as a script (under an interpreter with PyGObject and Atspi), it does one press:
    a11y.py PID WINDOW NAME [TIMEOUT]
finds, in the program of process PID, the push button NAME inside the window titled
WINDOW, calls its Press action and prints the outcome as one line of JSON."""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
PACKAGES = "at-spi2-core gir1.2-atspi-2.0 python3-gi"
# The Atspi bindings come with the system's Python; the interpreter running the tests may
# be another one.
INTERPRETERS = (sys.executable, "/usr/bin/python3")


def _has_atspi(python):
    probe = "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"
    try:
        return subprocess.run([python, "-c", probe], capture_output=True, timeout=30).returncode == 0
    except OSError:
        return False


_interpreter = []


def interpreter():
    """A Python that can import Atspi, or None."""
    if not _interpreter:
        _interpreter.append(next((p for p in dict.fromkeys(INTERPRETERS)
                                  if p and os.path.exists(p) and _has_atspi(p)), None))
    return _interpreter[0]


def missing():
    """Why AT-SPI cannot be used here, or None."""
    lacking = [t for t in ("dbus-daemon", "dbus-send") if shutil.which(t) is None]
    if not any(os.path.exists(p) for p in LAUNCHERS):
        lacking.append("at-spi-bus-launcher")
    if interpreter() is None:
        lacking.append("a Python with Atspi")
    if lacking:
        return "AT-SPI is not available (missing %s; apt-get install %s)" % (", ".join(lacking), PACKAGES)
    return None


class Session:
    """A D-Bus session with the AT-SPI bus for the program of the XSession `x`; start it
    before the program."""

    def __init__(self, x):
        self.x = x
        self.bus = os.path.join(x.runtime, "a11y-session-bus")
        self.log = open(os.path.join(x.tmp, "a11y.log"), "ab")
        x.env.update({"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + self.bus,
                      "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        x.env.pop("NO_AT_BRIDGE", None)
        self.daemon = None

    def start(self, timeout=15):
        self.daemon = subprocess.Popen(
            self.x.as_user + ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                              "--address=unix:path=" + self.bus],
            env=self.x.env, stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.bus):
            if self.daemon.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("the D-Bus session did not start (log in %s)" % self.log.name)
            time.sleep(0.05)
        # Asking for the a11y bus's address starts it, so that the program's bridge finds
        # it as the program starts.
        reply = subprocess.run(self.x.as_user + [
            "dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
            "org.a11y.Bus.GetAddress"], env=self.x.env, capture_output=True, text=True,
            timeout=timeout)
        if "unix:" not in reply.stdout:
            raise AssertionError("no AT-SPI bus: %s%s" % (reply.stdout, reply.stderr))

    def press(self, pid, window, name, timeout=10):
        """Presses the button `name` of the window `window` through AT-SPI; the outcome
        {"pressed": bool, "error": str or None}, once the button has been clicked."""
        out = subprocess.run(self.x.as_user + [interpreter(), os.path.abspath(__file__), str(pid),
                                               window, name, str(timeout)],
                             env=self.x.env, capture_output=True, text=True, timeout=timeout + 30)
        lines = out.stdout.strip().splitlines()
        if out.returncode != 0 or not lines:
            return {"pressed": False, "error": "the AT-SPI client failed: %s" % out.stderr[-800:]}
        return json.loads(lines[-1])

    def _pids(self):
        # The a11y bus, its own daemon and the registry are started by the session's daemon,
        # each with this session's home folder in its environment.
        marker = b"HOME=" + os.fsencode(self.x.home) + b"\0"
        program = self.x.program.pid if self.x.program is not None else None
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in (os.getpid(), program):
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if marker in f.read():
                        pids.append(int(entry))
            except OSError:
                pass
        return pids

    def close(self):
        """Ends the session's daemons; the program is left to the XSession."""
        if self.daemon is not None and self.daemon.poll() is None:
            self.daemon.terminate()
            try:
                self.daemon.wait(5)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
                self.daemon.wait()
        for sig in (signal.SIGTERM, signal.SIGKILL):
            left = self._pids()
            for pid in left:
                try:
                    os.kill(pid, sig)
                except OSError:
                    pass
            deadline = time.monotonic() + 5
            while left and time.monotonic() < deadline:
                left = [pid for pid in left if _running(pid)]
                time.sleep(0.05)
            if not left:
                break
        self.log.close()


def _running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


# The press, in the interpreter that has Atspi ---------------------------------------------

def _find(node, role, name):
    if node.get_role_name() == role and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found = _find(child, role, name)
            if found is not None:
                return found
    return None


def _button(Atspi, pid, window, name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            top = app.get_child_at_index(j)
            if top is not None and top.get_name() == window:
                found = _find(top, "push button", name)
                if found is not None:
                    return found
    return None


def _press_main(pid, window, name, timeout):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    deadline = time.monotonic() + timeout
    found = None
    while found is None:
        try:
            found = _button(Atspi, pid, window, name)
        except Exception:       # the tree changes while it is walked
            found = None
        if found is None:
            if time.monotonic() > deadline:
                return {"pressed": False, "error": "no button %r in a window %r" % (name, window)}
            time.sleep(0.1)
    action = found.get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    press = [i for i, n in enumerate(names) if n.lower() == "press"]
    if not press:
        return {"pressed": False, "error": "%r has no Press action (%s)" % (name, names)}
    try:
        pressed = bool(action.do_action(press[0]))
    except Exception as e:      # the program died before it answered
        return {"pressed": False, "error": "the press was not answered: %s" % e}
    # Qt answers the press at once and clicks when the button has shown itself pressed
    # for a moment: the click has been made once the button is up again (or gone).
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        try:
            found.clear_cache()
            if not found.get_state_set().contains(Atspi.StateType.PRESSED):
                break
        except Exception:
            break
        time.sleep(0.02)
    return {"pressed": pressed, "error": None}


if __name__ == "__main__":
    import warnings
    warnings.simplefilter("ignore")
    print(json.dumps(_press_main(int(sys.argv[1]), sys.argv[2], sys.argv[3],
                                 float(sys.argv[4]) if len(sys.argv) > 4 else 10)))

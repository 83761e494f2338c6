"""A real Japanese input method for the program under test: ibus with the mozc engine, in a
D-Bus session of its own, started in an XSession before the program so that Qt's ibus
input context connects to it. The mozc server will not run as root, so a root caller runs
the input method, the program and the X tools as an unprivileged user of its own."""

import os
import pwd
import shutil
import signal
import subprocess
import time

USER = "kanji3-ime"
ENGINE = "mozc-jp"
MOZC_ENGINE = "/usr/lib/ibus-mozc/ibus-engine-mozc"
QT_PLUGIN_DIRS = ("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts",
                  "/usr/lib/aarch64-linux-gnu/qt6/plugins/platforminputcontexts",
                  "/usr/lib/qt6/plugins/platforminputcontexts")
QT_PLUGIN = "libibusplatforminputcontextplugin.so"

# Mozc's ibus settings: the one engine, and input starting in hiragana rather than in
# direct (alphanumeric) input.
MOZC_IBUS_CONFIG = """engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
"""


def missing():
    """Why the input method cannot run here, or None."""
    tools = ["ibus-daemon", "ibus", "dbus-daemon"]
    if os.geteuid() == 0:
        tools += ["setpriv", "useradd"]
    lacking = [t for t in tools if shutil.which(t) is None]
    if not os.path.exists(MOZC_ENGINE):
        lacking.append(MOZC_ENGINE)
    if not any(os.path.exists(os.path.join(d, QT_PLUGIN)) for d in QT_PLUGIN_DIRS):
        lacking.append("Qt 6's " + QT_PLUGIN)
    if lacking:
        return "ibus with mozc is not installed (missing %s; apt-get install ibus ibus-mozc)" \
            % ", ".join(lacking)
    return None


def account():
    """(uid, gid) to run the X clients as: an unprivileged user made for the purpose when
    running as root, else None (the caller's own account serves)."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam(USER)
    except KeyError:
        # Another test may make it at the same moment: a failure is judged by the look-up.
        subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                        "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", USER],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        entry = pwd.getpwnam(USER)
    return entry.pw_uid, entry.pw_gid


def wait_until(what, probe, timeout):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("%s: not so after %ss" % (what, timeout))
        time.sleep(0.1)


class Ibus:
    """ibus-daemon with mozc as its global engine, on the XSession `x`; the session's
    environment gets what the program needs to reach it."""

    def __init__(self, x):
        self.x = x
        self.bus = os.path.join(x.runtime, "bus")
        self.log = x.open_log("ime")
        self.env = x.env
        self.env.update({
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + self.bus,
            "QT_IM_MODULE": "ibus",
            # No accessibility bus: nothing here reads it.
            "NO_AT_BRIDGE": "1",
        })
        self.procs = []

    def spawn(self, *args):
        p = subprocess.Popen(self.x.as_user + list(args), env=self.env, stdout=self.log,
                             stderr=self.log, stdin=subprocess.DEVNULL)
        self.procs.append(p)
        return p

    def _run(self, *args):
        return subprocess.run(self.x.as_user + list(args), env=self.env, capture_output=True,
                              text=True, timeout=30)

    def start(self, timeout=30):
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "mozc")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "ibus_config.textproto"), "w") as f:
            f.write(MOZC_IBUS_CONFIG)
        owner = os.stat(self.x.tmp)
        for name in (config, os.path.join(config, "ibus_config.textproto")):
            os.chown(name, owner.st_uid, owner.st_gid)
        self.dbus = self.spawn("dbus-daemon", "--session", "--nofork", "--nopidfile",
                                "--address=unix:path=" + self.bus)
        wait_until("the D-Bus session's socket", lambda: self._alive(self.dbus)
                   and os.path.exists(self.bus), timeout)
        # No panel and no emoji extension: only the engine is needed, and Qt draws the
        # composition in the entry itself.
        self.daemon = self.spawn("ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                  "--replace")

        def mozc_engaged():
            self._alive(self.daemon)
            if self._run("ibus", "engine").stdout.strip() == ENGINE:
                return True
            # Until the daemon is up this fails; its exit code says nothing either way.
            self._run("ibus", "engine", ENGINE)
            return False
        wait_until("ibus reporting %s as its engine" % ENGINE, mozc_engaged, timeout)

    def _alive(self, p):
        if p.poll() is not None:
            raise AssertionError("%s ended with %s (log in %s)"
                                 % (p.args[len(self.x.as_user)], p.returncode, self.log.name))
        return True

    def session_pids(self):
        """The processes started in this session, the mozc server that detaches itself
        among them: those whose environment names this session's home folder."""
        marker = b"HOME=" + os.fsencode(self.x.home) + b"\0"
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if marker in f.read():
                        pids.append(int(entry))
            except OSError:
                pass
        return pids

    def close(self):
        """Ends the daemons and what they started; the program is left to the XSession."""
        program = self.x.program.pid if self.x.program is not None else None
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for sig in (signal.SIGTERM, signal.SIGKILL):
            left = [pid for pid in self.session_pids() if pid != program]
            for pid in left:
                try:
                    os.kill(pid, sig)
                except OSError:
                    pass
            deadline = time.monotonic() + 5
            while left and time.monotonic() < deadline:
                left = [pid for pid in left if os.path.exists("/proc/%d" % pid)
                        and not _zombie(pid)]
                time.sleep(0.05)
            if not left:
                break
        self.log.close()


def _zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False


# Romaji that mozc's default table turns into exactly the given kana, one kana at a time:
# small kana and ん are spelled on their own (x…, nn), so no spelling depends on the next.
_ROWS = {
    "": "あいうえお", "k": "かきくけこ", "s": "さしすせそ", "t": "たちつてと", "n": "なにぬねの",
    "h": "はひふへほ", "m": "まみむめも", "r": "らりるれろ", "g": "がぎぐげご", "z": "ざじずぜぞ",
    "d": "だぢづでど", "b": "ばびぶべぼ", "p": "ぱぴぷぺぽ", "x": "ぁぃぅぇぉ",
}
ROMAJI = {kana: row + vowel for row, kanas in _ROWS.items() for kana, vowel in zip(kanas, "aiueo")}
ROMAJI.update({"や": "ya", "ゆ": "yu", "よ": "yo", "ゃ": "xya", "ゅ": "xyu", "ょ": "xyo",
               "わ": "wa", "を": "wo", "ん": "nn", "っ": "xtu", "ゎ": "xwa", "ー": "-"})


def romaji_keys(kana):
    """The key names that type `kana` in mozc's romaji input."""
    return ["minus" if c == "-" else c for c in "".join(ROMAJI[k] for k in kana)]

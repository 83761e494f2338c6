#!/usr/bin/env python3
"""The benchmark at the X server: what a child waits for, as the X server sees it, beside the
fastest that Qt does the same on this machine.

    xbench.py BUILD_DIR [--sizes 1920x1080,1024x768] [--passes 3] [--runs 9]
                        [--events 500] [--slots N] [--keep] [--explain]

BUILD_DIR is a build of the program (Release) with the agent and the floor in it
(scripts/bench.sh --x11 makes one). Every figure is measured under a private Xvfb with no
window manager, for the program and for its floor one sample after the other, and each run
starts from a fresh copy of the program folder with its own home and XDG folders.
"""

import argparse
import copy
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
sys.dont_write_bytecode = True  # nothing written into the source tree

import layout  # noqa: E402  (the program's own layout tables, read as the program reads them)

TITLE = "もじるん。３年 Ver 1.31"
WRITING = "ぺんぺんもじ　３年"
READING = "ぽんぽんもじ　３ねん"
SCORE = "もじるん　３年　得点"
THE_END = "おわりです"

# The ground colour of each window: the commonest colour of its first frame must be this one,
# so the frame timed is the new window's own drawing and not what lay there before.
GROUND = {TITLE: "ffff80", WRITING: "c0ffc0", READING: "efefef",
          "floor odd": "efefef", "floor even": "ffff80"}

# Motions of a stroke are this many pixels apart, as a quick hand moves between two events.
STROKE_STEP = 6
# The design line width of the board's normal pen ("ふつう"), in design pixels.
NORMAL_PEN = 10
# Window changes per kind in one run of the program; the first of each is the window's
# first opening in the process, the later ones are what the figure is made of.
ROUNDS = 2


class Failure(Exception):
    """A step that did not reach what it waited for; the sample is taken again."""


# ---- the X server and the agent ----------------------------------------------------------------

class Xvfb:
    """A private Xvfb of `size`, on the display number that the server itself finds free."""

    def __init__(self, size):
        self.size = size
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
             "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(write_end,), start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()  # written once the server accepts connections
        if not number.isdigit():
            self.close()
            raise Failure("no Xvfb could be started")
        self.display = ":" + number
        self.pid = self.proc.pid

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Agent:
    """The agent (agent.cpp) on one X server: one command a line, one answer a line."""

    def __init__(self, build, xvfb):
        self.xvfb = xvfb
        env = dict(os.environ, DISPLAY=xvfb.display)
        self.proc = subprocess.Popen([os.path.join(build, "bench", "x11", "kanji_xbench_agent")],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env,
                                     text=True, encoding="utf-8", bufsize=1)

    def __call__(self, *fields):
        line = "\t".join(str(f) for f in fields)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline().rstrip("\n")
        if not reply.startswith("ok"):
            raise Failure("%s: %s" % (fields[0], reply or "the agent ended"))
        return reply[3:].split()

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.close()
            self.proc.wait(5)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()


class Window:
    """A top-level window as the agent names it: id and geometry."""

    def __init__(self, fields):
        self.id = int(fields[0])
        self.x, self.y, self.w, self.h = (int(v) for v in fields[1:5])


class Run:
    """One run of the program or the floor: a fresh program folder, home and XDG folders in a
    temporary folder of its own, and the process started there."""

    def __init__(self, bench, argv_of, extra_env=None):
        self.bench = bench
        self.agent = bench.agent
        self.tmp = tempfile.mkdtemp(prefix="kanji3-xbench-")
        self.app = os.path.join(self.tmp, "app")
        shutil.copytree(bench.app_dir, self.app)
        shutil.copy2(bench.floor, os.path.join(self.tmp, "floor"))
        home = os.path.join(self.tmp, "home")
        env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
               "XDG_CACHE_HOME": os.path.join(home, ".cache"),
               "XDG_RUNTIME_DIR": os.path.join(self.tmp, "run"),
               "DISPLAY": self.agent.xvfb.display, "PATH": "/usr/bin:/bin",
               "LC_ALL": "C.UTF-8", "QT_LOGGING_RULES": "qt.multimedia*=false"}
        for path in (env["XDG_CONFIG_HOME"], env["XDG_DATA_HOME"], env["XDG_CACHE_HOME"]):
            os.makedirs(path)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
        env.update(extra_env or {})
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        try:
            self.agent("clearenv")
            for k, v in env.items():
                self.agent("setenv", k, v)
            self.log = os.path.join(self.tmp, "log")
            self.pid = int(self.agent("spawn", self.log, self.app, *argv_of(self))[0])
        except BaseException:
            self.end_bus()
            shutil.rmtree(self.tmp, ignore_errors=True)
            raise

    def start_bus(self):
        """A session bus of the run's own, as a desktop has one: without it the toolkit would
        start one through the X server (dbus-launch), which outlives the run and serves the
        next. No services are started on demand."""
        socket = os.path.join(self.tmp, "bus")
        config = os.path.join(self.tmp, "bus.conf")
        with open(config, "w") as f:
            f.write('<busconfig><type>session</type><listen>unix:path=%s</listen>'
                    '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                    '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>' % socket)
        self.bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork",
                                     "--nopidfile", "--print-address"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True)
        address = self.bus.stdout.readline().strip()  # printed once the bus listens
        if not address:
            raise Failure("no session bus could be started")
        return address

    def first(self, title, timeout=15000, kind=None, timed=True):
        """The first damage of the window `title` made since the mark (the start or the click
        last sent): milliseconds and the window. With `kind`, the frame is checked; with
        `timed` false, only that the window came."""
        fields = self.agent("first", title, timeout, "snap" if kind else "")
        ms, window = float(fields[0]), Window(fields[1:6])
        if not timed:
            return None, window
        # The first drawing after the map covers the whole window, as the first frame of a
        # new window does (a smaller one would be a part of a frame). The window's own damage
        # object times it, unless it was made once the window was mapped already (then its
        # first report is the whole window, drawn or not) and the screen's account stands
        # alone. The screen's report of the same drawing may come a little later (on a busy
        # machine the server writes the two apart), never earlier.
        area = tuple(int(v) for v in fields[7:11])
        if area != (0, 0, window.w, window.h):
            raise Failure("the first drawing into %s covers %s, not the whole window" % (title, area))
        own = float(fields[14])
        if fields[6] == "1":
            self.bench.late += 1
        elif not -0.5 <= ms - own <= 10:
            raise Failure("%s: the screen's first drawing at %.3f ms, the window's own at %.3f"
                          % (title, ms, own))
        else:
            ms = own
        # The stages on the way, at the X server: the first window of the process (its
        # toolkit connected), this window made, mapped, and drawn into.
        window.earliest, window.made, window.mapped = (float(fields[i]) for i in (13, 11, 12))
        window.drawn = ms
        if kind:
            self.bench.pending_checks.append((kind, window))
        return ms, window

    def idle(self, quiet=30, timeout=8000):
        self.agent("idle", quiet, timeout, self.pid, self.agent.xvfb.pid)
        self.bench.run_checks(self)

    def click(self, x, y, arm=None, settle=False):
        """Moves the pointer there and clicks; with `settle`, once the program and the X server
        have been idle for a while (before a click that is timed); with `arm`, the next
        drawing of that window is reported by `changed`."""
        self.agent("move", int(x), int(y))
        # A button repaints itself when the pointer enters it: that is over before the window
        # is watched for what the click changes.
        if settle or arm is not None:
            self.idle()
        if arm is not None:
            self.agent("arm", arm)
        self.agent("click")

    def vmhwm_kb(self):
        with open("/proc/%d/status" % self.pid) as f:
            return int(re.search(r"VmHWM:\s*(\d+)", f.read()).group(1))

    def stroke(self, held, events, board):
        cx, cy = board.x + board.w / 2, board.y + board.h / 2
        r = min(board.w, board.h) / 3
        fields = self.agent("stroke", int(held), events, cx, cy, r, STROKE_STEP, self.pid,
                            self.agent.xvfb.pid)
        return int(fields[0]) / events / 1000.0, int(fields[1]) / events / 1000.0  # µs

    def failed(self, what):
        """A Failure for `what`, with the screen as it was kept in a folder of its own."""
        folder = tempfile.mkdtemp(prefix="kanji3-xbench-failed-")
        try:
            self.agent("dump", os.path.join(folder, "screen.ppm"))
            shutil.copy2(self.log, folder)
        except (Failure, OSError):
            pass
        return Failure("%s (screen in %s)" % (what, folder))

    def end_bus(self):
        self.bus.terminate()
        self.bus.wait()

    def close(self):
        try:
            self.agent("stop", self.pid)
        finally:
            self.end_bus()
        if self.bench.keep:
            print("kept:", self.tmp, file=sys.stderr)
        else:
            shutil.rmtree(self.tmp, ignore_errors=True)


# ---- the samples -------------------------------------------------------------------------------

class Size:
    """One screen size: its Xvfb and agent, the menu bar's height as the program draws it,
    and the places of the controls as the program lays them out."""

    def __init__(self, bench, size):
        self.size = size
        self.xvfb = Xvfb(size)
        self.agent = Agent(bench.build, self.xvfb)
        self.menu = {}

    def close(self):
        self.agent.close()
        self.xvfb.close()


class Bench:
    def __init__(self, args):
        self.build = os.path.abspath(args.build)
        self.app_dir = os.path.join(self.build, "app")
        self.floor = os.path.join(self.build, "bench", "kanji_bench_floor")
        self.keep = args.keep
        self.events = args.events
        self.notes = []
        self.pending_checks = []
        self.frames = {}        # kind of window -> shares of the first frame as settled
        self.late = 0           # windows whose own damage object came after their map
        self.agent = None
        self.size = None
        self.lock = threading.Lock()

    def note(self, text):
        with self.lock:
            if text not in self.notes:
                self.notes.append(text)

    # The frame timed was the new window's own: its commonest colour is the window's ground.
    def run_checks(self, run):
        while self.pending_checks:
            kind, window = self.pending_checks.pop(0)
            same, colour, share = self.agent("settled", window.id)[:3]
            if kind in GROUND and colour != GROUND[kind]:
                raise Failure("the first frame of %s shows %s (%s of it), not its ground %s;"
                              " %s of it as settled" % (kind, colour, share, GROUND[kind], same))
            self.frames.setdefault(kind, []).append(float(same))

    def on(self, size):
        self.size, self.agent = size, size.agent

    def fork(self, size):
        """The same bench on another X server, for a thread of its own."""
        other = copy.copy(self)
        other.pending_checks = []
        other.on(size)
        return other

    # -- the program's steps --

    def title_layout(self):
        return layout.title(self.size.size, self.size.menu["title"])

    def learn_menu(self, kind, window):
        if kind not in self.size.menu:
            self.size.menu[kind] = int(self.agent("menu_height", window.id)[0])

    def open_drill(self, run, writing, timed=True):
        """From the title screen: the first set, the kind of drill, がくしゅうをはじめる; the
        time from that click to the drill's first frame. The clicks before it are taken in
        turn by the program, as the X server queues them."""
        t = self.title_layout()
        files = t.rect("File1")
        run.click(files.x + files.w // 3, files.y + 12)
        run.click(*t.rect("opkaki" if writing else "opyomi").centre())
        run.click(*t.rect("cmdok").centre(), settle=True)
        title = WRITING if writing else READING
        ms, window = run.first(title, kind=title if timed else None, timed=timed)
        run.idle()
        self.learn_menu("writing" if writing else "reading", window)
        return ms, window

    def back_to_title(self, run, writing):
        """The drill's menu えらぶ → もどる, chosen with the keys (the disabled ○ and × are
        passed over); the time from the Return to the title's first frame."""
        menu = self.size.menu["writing" if writing else "reading"]
        run.click(12, menu // 2)
        self.agent("popup", 5000)
        for _ in range(4 if writing else 1):
            self.agent("key", "Down")
        self.agent("key", "Return")
        ms, _ = run.first(TITLE, kind=TITLE)
        run.idle()
        return ms

    def board(self):
        return layout.writing(self.size.size, self.size.menu["writing"]).rect("pickotae")

    def pen(self):
        scale = layout.writing(self.size.size, self.size.menu["writing"]).scale
        return layout.placed(scale, NORMAL_PEN)

    # -- one sample of each side --

    def program_timing(self):
        run = Run(self, lambda r: [os.path.join(r.app, "kanji3")])
        try:
            s = {}
            s["startup"], window = run.first(TITLE, kind=TITLE)
            s["startup stages"] = window
            run.idle()
            self.learn_menu("title", window)
            for round_ in range(ROUNDS):
                for writing in (True, False):
                    kind = "writing" if writing else "reading"
                    ms, drill = self.open_drill(run, writing)
                    s.setdefault(kind, []).append(ms)
                    s.setdefault(kind + " stages", []).append(drill)
                    if writing and round_ == 0:
                        s["hover"], s["hover_x"] = run.stroke(False, self.events, self.board())
                        s["held"], s["held_x"] = run.stroke(True, self.events, self.board())
                        run.idle()
                    s.setdefault("back", []).append(self.back_to_title(run, writing))
            return s
        finally:
            run.close()

    def floor_timing(self):
        run = Run(self, lambda r: [os.path.join(r.tmp, "floor"), "--stay"])
        try:
            s = {}
            s["startup"], window = run.first("floor 1", kind="floor odd")
            s["startup stages"] = window
            run.idle()
            w, h = self.size.size
            for n in range(2, 2 + 2 * ROUNDS):
                run.click(w // 2, h * 3 // 4, settle=True)
                ms, window = run.first("floor %d" % n, kind="floor even" if n % 2 == 0 else "floor odd")
                s.setdefault("change", []).append(ms)
                s.setdefault("change stages", []).append(window)
                run.idle()
            return s
        finally:
            run.close()

    def floor_stroke(self):
        board = self.board()
        run = Run(self, lambda r: [os.path.join(r.tmp, "floor"), "--stroke", board.x, board.y,
                                   board.w, board.h, self.pen()])
        try:
            s = {}
            run.first("floor stroke", timed=False)
            run.idle()
            s["hover"], s["hover_x"] = run.stroke(False, self.events, board)
            s["held"], s["held_x"] = run.stroke(True, self.events, board)
            return s
        finally:
            run.close()

    def program_road(self, at_end=None):
        """The whole road of a day's use; VmHWM at the title's first frame and at its end.
        `at_end(run)` looks at the process before it ends."""
        run = Run(self, lambda r: [os.path.join(r.app, "kanji3")])
        try:
            s = {}
            _, window = run.first(TITLE, timed=False)
            run.idle()
            s["title_kb"] = run.vmhwm_kb()
            self.learn_menu("title", window)
            _, drill = self.open_drill(run, writing=True, timed=False)
            w = layout.writing(self.size.size, self.size.menu["writing"])
            for problem in range(10):
                run.stroke(True, 60, w.rect("pickotae"))
                for button in ("cmdtasikame", "cmdmaru", "cmdtugi"):
                    run.click(*w.rect(button).centre(), arm=drill.id)
                    if problem == 9 and button == "cmdtugi":
                        break
                    try:
                        self.agent("changed", drill.id, 5000)
                    except Failure as e:
                        raise run.failed("writing drill, problem %d, %s: %s" % (problem + 1, button, e))
                    run.idle()
            # 今までの答えを見ますか: No.
            run.first(THE_END, timed=False)
            run.idle()
            self.agent("key", "Escape")
            run.first(SCORE, timed=False)
            run.idle()
            s["writing_kb"] = run.vmhwm_kb()
            # ちがうもんだいをする
            run.click(*layout.score_screen(self.size.size)["Command2"].centre())
            run.first(TITLE, timed=False)
            run.idle()
            _, drill = self.open_drill(run, writing=False, timed=False)
            r = layout.reading(self.size.size, self.size.menu["reading"])
            sentence = r.rect("lblmondai")
            probe = (sentence.right - 4, sentence.bottom - 4)
            for problem in range(10):
                run.click(*layout.kana_key(r, "あ").centre())
                run.click(*r.rect("cmdtasikame").centre())
                if problem == 9:
                    break
                # The sentence hides while the result shows, and comes back with the next
                # problem after the drill's pause.
                try:
                    self.agent("wait_pixel", *probe, 255, 255, 255, 0, 5000)
                    self.agent("wait_pixel", *probe, 255, 255, 255, 1, 5000)
                except Failure as e:
                    raise run.failed("reading drill, problem %d: %s" % (problem + 1, e))
            run.first(SCORE, 5000, timed=False)
            run.idle()
            s["road_kb"] = run.vmhwm_kb()
            if at_end:
                at_end(run)
            return s
        finally:
            run.close()

    def floor_road(self, at_end=None):
        run = Run(self, lambda r: [os.path.join(r.tmp, "floor"), "--stay"])
        try:
            run.first("floor 1", timed=False)
            run.idle()
            kb = run.vmhwm_kb()
            if at_end:
                at_end(run)
            return {"title_kb": kb, "writing_kb": kb, "road_kb": kb}
        finally:
            run.close()

    def started(self, program, argv_of=None, extra_env=None, look=None):
        """One start of the program (or the floor) to its first window's first frame, the
        process settled; `look(run)` looks at it before it ends. argv_of may wrap the start
        in a tracer."""
        own = (lambda r: [os.path.join(r.app, "kanji3")]) if program else \
              (lambda r: [os.path.join(r.tmp, "floor"), "--stay"])
        run = Run(self, (lambda r: argv_of(own(r))) if argv_of else own, extra_env)
        try:
            run.first(TITLE if program else "floor 1", 60000, timed=False)
            run.idle(timeout=30000)
            result = look(run) if look else None
            if argv_of:
                # A tracer writes its account once the process it traces has ended.
                with open("/proc/%d/task/%d/children" % (run.pid, run.pid)) as f:
                    for child in f.read().split():
                        os.kill(int(child), signal.SIGTERM)
            return result
        finally:
            run.close()


# ---- the figures -------------------------------------------------------------------------------

def attempt(bench, what, sample):
    """A sample, tried again (three times at most) when a step did not reach its window in time;
    every retry is reported under the tables."""
    for tries in range(4):
        try:
            return sample()
        except Failure as e:
            if tries == 3:
                raise
            bench.note("%s: tried again after: %s" % (what, e))


class Figures:
    """Samples by figure and side, each with the pass it was taken in."""

    def __init__(self):
        self.samples = {}

    def add(self, figure, side, pass_, values):
        if not isinstance(values, list):
            values = [values]
        self.samples.setdefault(figure, {}).setdefault(side, []).extend((pass_, v) for v in values)

    def median(self, figure, side, pass_=None):
        values = [v for p, v in self.samples.get(figure, {}).get(side, []) if pass_ in (None, p)]
        return statistics.median(values) if values else None


def record_timing(fig, pass_, prog, floor, stroke):
    fig.add("startup", "program", pass_, prog["startup"])
    fig.add("startup", "floor", pass_, floor["startup"])
    for kind in ("writing", "reading"):
        fig.add(kind, "program", pass_, prog[kind][1:])
        fig.add(kind + " first", "program", pass_, prog[kind][0])
        fig.add(kind, "floor", pass_, floor["change"][1:])
        fig.add(kind + " first", "floor", pass_, floor["change"][0])
    for side, s in (("program", prog), ("floor", floor)):
        w = s["startup stages"]
        fig.add("startup connect", side, pass_, w.earliest)
        fig.add("startup build", side, pass_, w.made - w.earliest)
        fig.add("startup map", side, pass_, w.mapped - w.made)
        fig.add("startup paint", side, pass_, w.drawn - w.mapped)
    for kind in ("writing", "reading"):
        for side, windows in (("program", prog[kind + " stages"][1:]),
                              ("floor", floor["change stages"][1:])):
            fig.add(kind + " build", side, pass_, [w.made for w in windows])
            fig.add(kind + " map", side, pass_, [w.mapped - w.made for w in windows])
            fig.add(kind + " paint", side, pass_, [w.drawn - w.mapped for w in windows])
    fig.add("back", "program", pass_, prog["back"])
    fig.add("back", "floor", pass_, floor["change"][1:])
    for side, s in (("program", prog), ("floor", stroke)):
        fig.add("drawing", side, pass_, s["held"] - s["hover"])
        fig.add("held", side, pass_, s["held"])
        fig.add("hover", side, pass_, s["hover"])
        fig.add("held_x", side, pass_, s["held_x"])


def record_road(fig, pass_, side, s):
    fig.add("road", side, pass_, s["road_kb"] / 1024.0)
    fig.add("title memory", side, pass_, s["title_kb"] / 1024.0)
    fig.add("writing memory", side, pass_, s["writing_kb"] / 1024.0)


ROWS = [
    # figure, caption, unit, goal
    ("startup", "start-up: exec to the title's first frame", "ms", 1.30),
    ("writing", "title → writing drill (later openings)", "ms", 1.30),
    ("writing first", "  the first opening in the process", "ms", None),
    ("reading", "title → reading drill (later openings)", "ms", 1.30),
    ("reading first", "  the first opening in the process", "ms", None),
    ("back", "drill → title (menu もどる)", "ms", None),
    ("road", "peak memory (VmHWM), the whole road", "MB", 1.50),
    ("title memory", "  VmHWM at the title's first frame", "MB", None),
    ("writing memory", "  VmHWM after the writing run", "MB", None),
    ("drawing", "stroke: drawing CPU per motion beyond taking it", "µs", 1.20),
    ("held", "  CPU per motion, button held", "µs", None),
    ("hover", "  CPU per motion, no button (taking the event)", "µs", None),
    ("held_x", "  X server CPU per motion, button held", "µs", None),
]


STAGES = [
    ("startup connect", "start-up: exec → the process's first X window (libraries, QApplication)"),
    ("startup build", "  → the title's window made (building the title)"),
    ("startup map", "  → mapped"),
    ("startup paint", "  → first frame (laying out, painting, handing over)"),
    ("writing build", "title → writing: click → the drill's window made"),
    ("writing map", "  → mapped"),
    ("writing paint", "  → first frame"),
    ("reading build", "title → reading: click → the drill's window made"),
    ("reading map", "  → mapped"),
    ("reading paint", "  → first frame"),
]


def fmt(value, unit):
    if value is None:
        return "—"
    if unit == "ms":
        return "%.1f ms" % value
    if unit == "MB":
        return "%.1f MB" % value
    return "%.1f µs" % value


def shown_width(text):
    """Columns that `text` takes in a terminal: wide characters take two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def table(fig, passes):
    head = ["Figure", "Program", "Floor", "Ratio", "Ratio by pass", "Goal", "Verdict"]
    rows = []
    for figure, caption, unit, goal in ROWS:
        p, f = fig.median(figure, "program"), fig.median(figure, "floor")
        ratio = p / f if p is not None and f else None
        by_pass = []
        for k in range(passes):
            pp, ff = fig.median(figure, "program", k), fig.median(figure, "floor", k)
            by_pass.append("%.2f" % (pp / ff) if pp is not None and ff else "—")
        verdict = ""
        if goal is not None and ratio is not None:
            verdict = "met" if ratio <= goal else "MISSED"
        rows.append([caption, fmt(p, unit), fmt(f, unit), "%.2f" % ratio if ratio else "—",
                     " / ".join(by_pass), "≤ %.2f" % goal if goal else "", verdict])
    return render(head, rows)


def render(head, rows):
    widths = [max(shown_width(r[i]) for r in rows + [head]) for i in range(len(head))]

    def line(cells):
        padded = []
        for i, c in enumerate(cells):
            pad = " " * (widths[i] - shown_width(c))
            padded.append(c + pad if i == 0 else pad + c)
        return "| " + " | ".join(padded) + " |"

    lines = [line(head), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    return "\n".join(lines + [line(r) for r in rows])


def stage_table(fig):
    """Where the time of the timed figures goes, at the X server: medians of each stage."""
    head = ["Stage (medians; later openings for the changes)", "Program", "Floor", "Difference"]
    rows = []
    for figure, caption in STAGES:
        p, f = fig.median(figure, "program"), fig.median(figure, "floor")
        rows.append([caption, fmt(p, "ms"), fmt(f, "ms"), "%+.1f ms" % (p - f)])
    return render(head, rows)


def road_samples(bench, fig, passes, runs, slots):
    """The whole road, program and floor by turns, on `slots` X servers at once: the figure is
    memory, which does not depend on the timing, and each road waits out the reading drill's
    pauses."""
    jobs = [(p, side) for p in range(passes) for _ in range(runs) for side in ("program", "floor")]
    lock = threading.Lock()
    errors = []

    def worker():
        size = Size(bench, bench.size.size)
        me = bench.fork(size)
        try:
            while True:
                with lock:
                    if not jobs or errors:
                        return
                    pass_, side = jobs.pop(0)
                sample = me.program_road if side == "program" else me.floor_road
                s = attempt(me, "road (%s)" % side, sample)
                with lock:
                    record_road(fig, pass_, side, s)
        except Exception as e:  # reported once the other slots are done
            with lock:
                errors.append(e)
        finally:
            size.close()

    threads = [threading.Thread(target=worker) for _ in range(slots)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]


# ---- where the time and the memory go --------------------------------------------------------

def shared_objects(pid):
    """The shared libraries mapped into a process, by file name."""
    names = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            path = line.split()[-1] if len(line.split()) >= 6 else ""
            if ".so" in os.path.basename(path):
                names.add(os.path.basename(path))
    return names


def threads(pid):
    """(name, CPU ms) of each thread of a process."""
    out = []
    for tid in sorted(os.listdir("/proc/%d/task" % pid), key=int):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                name = f.read().strip()
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                cpu = int(f.read().split()[0]) / 1e6
        except OSError:
            continue
        out.append((name, cpu))
    return out


def resident_parts(pid):
    """Resident kB by part of the address space: each file mapped, the heap, anonymous
    memory (thread stacks, allocator arenas, shared memory of the X connection's images)."""
    parts = {}
    name = None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = os.path.basename(fields[5]) if len(fields) >= 6 else "anonymous"
                if name.startswith(("memfd:", "SYSV")):
                    name = "the window images shared with the X server"
            elif fields[0] == "Rss:":
                parts[name] = parts.get(name, 0) + int(fields[1])
    return parts


def summary_of_parts(parts, count=8):
    ranked = sorted(parts.items(), key=lambda kv: -kv[1])
    return ", ".join("%s %.1f" % (n, kb / 1024) for n, kb in ranked[:count] if kb >= 256)


def loader_statistics(path):
    """The dynamic loader's own account of a start (LD_DEBUG=statistics)."""
    with open(path, errors="replace") as f:
        lines = [re.sub(r"^\s*\d+:\s*", "", l).strip() for l in f if l.strip()]
    wanted = ("total startup time", "time needed for relocation", "number of relocations:",
              "final number of loaded objects")
    return [l for l in lines if l.startswith(wanted)]


def syscall_summary(path, count=6):
    """Total calls and the commonest system calls from an `strace -c` summary."""
    rows = []
    total = None
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields and fields[-1] == "total" and len(fields) >= 4:
                total = int(fields[3])
            elif len(fields) >= 5 and fields[0].replace(".", "").isdigit():
                rows.append((int(fields[3]), fields[-1]))
    rows.sort(reverse=True)
    return total, ", ".join("%s %d" % (n, c) for c, n in rows[:count])


DRAWING_REQUESTS = ("ClearArea", "CopyArea", "CopyPlane", "PolyPoint", "PolyLine",
                    "PolySegment", "PolyRectangle", "PolyArc", "FillPoly", "PolyFillRectangle",
                    "PolyFillArc", "PutImage", "PolyText8", "PolyText16", "ImageText8",
                    "ImageText16")


def first_drawing(trace_path, size):
    """From an xtrace log of the program: how its full-screen window was made, and the first
    request that drew into it after it was mapped."""
    window = made = drawn = None
    mapped = False
    with open(trace_path, errors="replace") as f:
        for line in f:
            if window is None:
                m = re.search(r"CreateWindow .*window=(0x[0-9a-f]+) .*width=%d height=%d .*"
                              r"value-list=\{(.*)\}" % size, line)
                if m:
                    window, made = m.group(1), m.group(2)
                    made = "background-pixmap=None" if "background-pixmap=None" in made else \
                        re.sub(r" .*", "", made)
                continue
            if re.search(r"MapWindow window=%s" % window, line):
                mapped = True
            elif mapped and re.search(r"(drawable|window)=%s\b" % window, line) and \
                    any(re.search(r"\b%s\b" % r, line) for r in DRAWING_REQUESTS):
                m = re.search(r"(\S*?)-?Request\([\d,]+\): (\w+) ", line)
                wanted = re.findall(r"(?<![\w-])(?:src-width|src-height|dst-x|dst-y|width|height|x|y)=\d+",
                                    line)
                drawn = " ".join(filter(None, [m.group(1), m.group(2)] + wanted))
                break
    return made, drawn


def explain(bench, size):
    """One start of each side looked at from outside: libraries, threads, the loader's and
    the system calls' account, resident memory at the title and after the road."""
    s = Size(bench, size)
    bench.on(s)
    try:
        bench.program_timing()  # the menus of this size, not counted
        print("\nWhere the time and the memory go (%d × %d, one run of each):" % size)
        seen = {}
        for side, program in (("program", True), ("floor", False)):
            seen[side] = bench.started(program, look=lambda r: {
                "libs": shared_objects(r.pid), "threads": threads(r.pid),
                "parts": resident_parts(r.pid), "hwm": r.vmhwm_kb()})
        p, f = seen["program"], seen["floor"]
        extra = sorted(p["libs"] - f["libs"])
        print("- Shared libraries mapped at the title's first frame: program %d, floor %d; only"
              " the program's: %s" % (len(p["libs"]), len(f["libs"]), ", ".join(extra)))
        for side in ("program", "floor"):
            t = seen[side]["threads"]
            print("- Threads of the %s at its first frame (CPU ms so far): %s"
                  % (side, ", ".join("%s %.1f" % (n, c) for n, c in t)))
        for side in ("program", "floor"):
            folder = tempfile.mkdtemp(prefix="kanji3-xbench-ld-")
            pid = bench.started(side == "program", extra_env={
                "LD_DEBUG": "statistics", "LD_DEBUG_OUTPUT": os.path.join(folder, "ld")},
                look=lambda r: r.pid)
            stats = loader_statistics(os.path.join(folder, "ld.%d" % pid))
            shutil.rmtree(folder)
            print("- Dynamic loader of the %s (LD_DEBUG=statistics): %s" % (side, "; ".join(stats)))
        if shutil.which("strace"):
            for side in ("program", "floor"):
                out = tempfile.mktemp(prefix="kanji3-xbench-strace-")
                bench.started(side == "program",
                              argv_of=lambda argv: ["/usr/bin/strace", "-f", "-c", "-o", out] + argv)
                total, top = syscall_summary(out)
                os.remove(out)
                print("- System calls of the %s to its first frame, settled (strace -f -c): %s;"
                      " commonest: %s" % (side, total, top))
        if shutil.which("xtrace"):
            # The window as Qt makes it, and what first draws into it, request by request.
            number = next(n for n in range(40, 400)
                          if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                          and not os.path.exists("/tmp/.X%d-lock" % n))
            out = tempfile.mktemp(prefix="kanji3-xbench-xtrace-")
            bench.started(True, argv_of=lambda argv: [
                shutil.which("xtrace"), "-n", "-o", out, "-d", s.xvfb.display,
                "-D", ":%d" % number, "--"] + argv, extra_env={"DISPLAY": ":%d" % number})
            made, drawn = first_drawing(out, size)
            os.remove(out)
            print("- The title's window as Qt makes it (xtrace): CreateWindow with %s; the first"
                  " request drawing into it after its MapWindow: %s" % (made, drawn))
        for side in ("program", "floor"):
            parts = seen[side]["parts"]
            print("- Resident MB of the %s at its first frame (VmHWM %.1f), largest parts: %s"
                  % (side, seen[side]["hwm"] / 1024, summary_of_parts(parts)))
        only = sum(kb for n, kb in p["parts"].items() if n in extra)
        more = {n: kb - f["parts"].get(n, 0) for n, kb in p["parts"].items() if n not in extra}
        print("- The program's resident MB beyond the floor's at the first frame: %.1f in the %d"
              " libraries only it maps; besides, %s"
              % (only / 1024, len(extra), summary_of_parts(more, 6)))
        after = {}
        bench.program_road(at_end=lambda r: after.update(parts=resident_parts(r.pid),
                                                         threads=threads(r.pid)))
        print("- Resident MB of the program at the end of the road, largest parts: %s"
              % summary_of_parts(after["parts"]))
        grown = {n: kb - p["parts"].get(n, 0) for n, kb in after["parts"].items()}
        print("- Grown over the road (MB): %s" % summary_of_parts(grown, 6))
    finally:
        s.close()


def measure(bench, s, args):
    """Every figure at one screen size: the timed samples one after the other, then the
    road on many servers at once."""
    bench.on(s)
    selftest = s.agent("selftest")
    if selftest[:3] != ["map_without_background=0", "map_with_background=1",
                        "drawn_with_its_bounds=1"]:
        raise SystemExit("the X server's damage reports are not as the timing needs: %s"
                         % " ".join(selftest))
    fig = Figures()
    label = "%d × %d" % s.size
    # One run of each, not counted: the files the runs read come into the page cache.
    attempt(bench, "warm-up", bench.program_timing)
    attempt(bench, "warm-up", bench.floor_timing)
    bench.frames.clear()
    bench.late = 0
    for p in range(args.passes):
        print("%s: pass %d of %d" % (label, p + 1, args.passes), file=sys.stderr, flush=True)
        for _ in range(args.runs):
            prog = attempt(bench, "program", bench.program_timing)
            floor = attempt(bench, "floor", bench.floor_timing)
            stroke = attempt(bench, "stroke floor", bench.floor_stroke)
            record_timing(fig, p, prog, floor, stroke)
    print("%s: the road, on %d X servers at once" % (label, args.slots), file=sys.stderr,
          flush=True)
    road_samples(bench, fig, args.passes, args.runs, args.slots)
    return fig, selftest


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--sizes", default="1920x1080,1024x768")
    parser.add_argument("--passes", type=int, default=3)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--events", type=int, default=500, help="motions per stroke sample")
    parser.add_argument("--slots", type=int, default=min(18, 2 * (os.cpu_count() or 1)),
                        help="X servers at once for the memory road")
    parser.add_argument("--keep", action="store_true", help="keep each run's folder")
    parser.add_argument("--explain", action="store_true",
                        help="then look at one start of each side from outside: libraries,"
                             " threads, the loader, system calls, resident memory")
    args = parser.parse_args()

    bench = Bench(args)
    cache = open(os.path.join(bench.build, "CMakeCache.txt")).read()
    build_type = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", cache, re.M).group(1)
    if build_type != "Release":
        raise SystemExit("%s is a %s build: the benchmark measures the Release program"
                         % (bench.build, build_type or "default"))

    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]
    started = time.monotonic()
    for size in sizes:
        s = Size(bench, size)
        try:
            fig, selftest = measure(bench, s, args)
        finally:
            s.close()
        label = "%d × %d" % size
        frames = sorted(v for vs in bench.frames.values() for v in vs)
        print()
        print("Screen %s, no window manager: medians of %d passes × %d runs, program and floor"
              " by turns (board %s, pen %d px, %d motions per stroke at 1 kHz)"
              % (label, args.passes, args.runs, "%d × %d" % (bench.board().w, bench.board().h),
                 bench.pen(), args.events))
        print()
        print(table(fig, args.passes))
        print()
        print(stage_table(fig))
        print()
        print("First frames checked: %d, each the new window's own ground colour; share of its"
              " pixels already as in the settled window: lowest %.3f, median %.3f."
              % (len(frames), frames[0], statistics.median(frames)))
        print("X server self-test: %s." % ", ".join(selftest))
        print("Windows timed by the screen's account alone, their own damage object having come"
              " after their map: %d." % bench.late, flush=True)
        bench.late = 0
    if args.explain:
        explain(bench, sizes[0])
    for n in bench.notes:
        print("Note:", n)
    print("\nThe whole run took %.0f s." % (time.monotonic() - started))


if __name__ == "__main__":
    main()

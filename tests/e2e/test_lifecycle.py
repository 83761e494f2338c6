#!/usr/bin/env python3
"""The program's modal windows, each closed in every way a user has, each way followed by
every way of leaving the window beneath; on real X input, the built program in its own Xvfb
as test_e2e.py runs it. After every step the program must still run with the next window
shown (or, where the step ends the program, have ended with status 0), its output must tell
of no fault, and the data files must hold what that way of closing writes.

    test_lifecycle.py APP_DIR [--jobs N] [--only TEXT] [unittest arguments]

Cases share a start of the program where they can: a chain of cases runs on one start, and
a case that ends the program, or fails, has the next case start afresh. Chains run side by
side, each in an X server of its own, N at a time (default 4).

The close box: a window manager turns a click on its frame's close box into the ICCCM
message WM_DELETE_WINDOW to the window's client; the walk sends that message itself, on the
bare server, after checking that the window takes it (WM_PROTOCOLS). That is what every
window manager's close box comes to, without a frame theme's button places and without a
second pass under a window manager.

The presses through the accessibility interface (as a screen reader or a switch device
makes them, which a modal window does not hold back) run where AT-SPI is installed; they are
skipped, with the reason, where it is not."""

import concurrent.futures
import os
import sys
import threading
import time
import traceback
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11y       # noqa: E402
import ink        # noqa: E402
import layout     # noqa: E402
import lifecycle  # noqa: E402
import tour       # noqa: E402
import xsession   # noqa: E402
from lifecycle import GRADES, OLD_RECORDS, record, results_bytes  # noqa: E402

SKIP = 77
APP_DIR = None
JOBS = 4
ONLY = None             # walk only the cases whose table or name holds this text

MESSAGE = "もじるん"          # the title of the program's message boxes
ERASE_QUESTION = "ぺんぺんもじ"  # 成績を消していいですか。
FOLDER_NOTE = "保存場所の変更について"
FOLDER_DIALOG = "もじるん"
RUN_CONTENT = "かく,05たべもの"

# What a way of closing the results window does to the record it names.
NAMED, KEPT, ERASED = "named", "kept", "erased"


# Faults ------------------------------------------------------------------------------------

class Faults(list):
    """What a case found wrong; a case goes on after a fault where the next step still says
    something."""

    def check(self, ok, message):
        if not ok:
            self.append(message)
        return ok


def wait_bytes(p, name, expected, faults, timeout=5, describe=None):
    """Waits until the file `name` holds `expected` (a write ends a moment after the window
    that made it is gone); a fault telling what it holds otherwise."""
    deadline = time.monotonic() + timeout
    while True:
        data = p.read(name) if os.path.lexists(p.x.file(name)) else None
        if data == expected:
            return True
        if time.monotonic() > deadline:
            faults.append("%s holds %s, not %s" % (name, (describe or repr)(data), (describe or repr)(expected)))
            return False
        time.sleep(0.05)


def describe_results(data):
    if data is None:
        return "nothing (no file)"
    try:
        records = lifecycle.parse_results(data)
    except (AssertionError, ValueError, UnicodeDecodeError) as e:
        return "%r (%s)" % (data[:120], e)
    if not records:
        return "no records"
    last = records[-1]
    return "%d records, the last named %r in %r (%s, %s)" % (
        len(records), last["name"], last["grade"], last["content"], last["points"])


# The results window: its ways of closing --------------------------------------------------

def results_ok(p):
    p.press_rect(p.results_controls()["cmdok"])


def results_enter(p):
    p.focused(tour.RESULTS)
    p.key("Return")


def results_menu_end(p):
    p.results_menu(0, 1)                       # えらぶ(F) → おわる(X)


def results_ctrl_x(p):
    p.focused(tour.RESULTS)
    p.key("ctrl+x")


def results_close_box(p):
    p.close_box(tour.RESULTS)


def results_escape(p):
    p.focused(tour.RESULTS)
    p.key("Escape")


def answer_erase(p, key):
    p.press_rect(p.results_controls()["cmdkesu"])
    p.focused(ERASE_QUESTION)
    p.key(key)                                  # the mnemonics of はい(Y) and いいえ(N)
    p.gone(ERASE_QUESTION)


def results_erase_declined(p):
    """けす answered いいえ: the window stays with the name and year as typed; OK then."""
    answer_erase(p, "n")
    assert p.visible(tour.RESULTS), "the results window closed on いいえ to erasing"
    results_ok(p)


def results_erase(p):
    answer_erase(p, "y")


# name, what it does, what it writes
RESULTS_CLOSERS = [
    ("OK", results_ok, NAMED),
    ("Enter", results_enter, NAMED),
    ("えらぶ → おわる", results_menu_end, NAMED),
    ("Ctrl+X", results_ctrl_x, NAMED),
    ("close box", results_close_box, KEPT),
    ("Escape", results_escape, KEPT),
    ("けす → いいえ, then OK", results_erase_declined, NAMED),
    ("けす → はい", results_erase, ERASED),
]

NAMES = ["じろう", "さぶろう", "しろう", "ごろう"]


def pick_name_and_grade(records, k):
    """A name and a school year (1-6) unlike those of the latest record, so that what a
    way of closing writes shows in the file."""
    last = records[-1] if records else {"name": None, "grade": None}
    names = [n for n in NAMES[k % 4:] + NAMES[:k % 4] if n != last["name"]]
    years = [g for g in [3, 5, 1, 6, 2, 4][k % 6:] + [3, 5, 1, 6, 2, 4][:k % 6]
             if "%s年" % GRADES[g - 1] != last["grade"]]
    return names[0], years[0]


def named(records, name, year):
    """The records with the latest one given `name` and the school year `year`."""
    if not records:
        return records
    last = dict(records[-1], name=name, grade="%s年" % GRADES[year - 1])
    return records[:-1] + [last]


def close_results(p, closer, k, faults):
    """Types a name and chooses a year in the results window shown, closes it the way
    `closer` does, and checks the results file; returns the bytes it must hold now."""
    label, act, effect = closer
    before = p.records()
    name, year = pick_name_and_grade(before, k)
    p.name_and_grade(name, year)
    act(p)
    p.gone(tour.RESULTS)
    if effect == NAMED:
        expected = results_bytes(named(before, name, year))
    elif effect == KEPT:
        expected = results_bytes(before)
    else:
        expected = b"0\r\n"
    what = {NAMED: "the name %r and %s年 in the latest record" % (name, GRADES[year - 1]),
            KEPT: "the records as they were", ERASED: "no records"}[effect]
    if not wait_bytes(p, "kanji23.dat", expected, faults, describe=describe_results):
        faults[-1] = "%s: kanji23.dat should hold %s; it holds %s" % (
            label, what, describe_results(p.read("kanji23.dat")))
    # The tally goes in the same change as the records, a moment after them.
    if effect == ERASED and not wait_bytes(p, "kanji23.kan", None, faults):
        faults[-1] = "%s: the kanji tally kanji23.kan is still there" % label
    answer_stray_message(p, faults, "after %s in the results window" % label)
    return expected


def answer_stray_message(p, faults, when):
    """A message box left up where none should be is a fault; it is answered, as a user
    would, so that the case can go on."""
    if p.visible(MESSAGE):
        faults.append("a message box %r is up %s" % (MESSAGE, when))
        p.focused(MESSAGE)
        p.key("Return")
        p.gone(MESSAGE)


# The score screen: its ways on ------------------------------------------------------------

def reach_score(p):
    p.start_writing()
    p.finish_writing()


def check_recorded(p, before, faults):
    """The run just ended is appended: no name, today, the school year of the record
    before it (the first year on an empty table), its content and points."""
    after = p.records()
    grade = before[-1]["grade"] if before else "１年"
    wanted = [before + [record("", d, grade, RUN_CONTENT, "0点")] for d in lifecycle.today_dates()]
    faults.check(after in wanted, "the run was not recorded as the score screen opened: %s"
                 % describe_results(p.read("kanji23.dat")))


def leave_score(p, leaver, expected, faults):
    """Leaves the score screen the way `leaver` does; on to a new score screen unless the
    program ended. True when it ended."""
    label, button, next_title = leaver
    p.score_button(button)
    if next_title is None:
        status = p.wait_end()
        faults.check(status == 0, "%s: the program ended with status %s" % (label, status))
        return True
    p.shown(next_title)
    p.gone(tour.SCORE)
    wait_bytes(p, "kanji23.dat", expected, faults, timeout=0, describe=describe_results)
    if button == "cmdmatigai":
        # Every problem not right once more, the one missed and the nine passed with つぎ: a
        # practice run, which is not recorded.
        p.finish_writing(problems=10)
        wait_bytes(p, "kanji23.dat", expected, faults, timeout=0, describe=describe_results)
        return False
    if button == "Command2":
        p.start_writing()
    p.finish_writing()
    check_recorded(p, lifecycle.parse_results(expected), faults)
    return False


SCORE_LEAVERS = [
    ("もういちどする", "Command1", tour.WRITING),
    ("ちがうもんだいをする", "Command2", tour.TITLE),
    ("おわりにする", "Command3", None),
    ("まちがえたもんだい", "cmdmatigai", tour.WRITING),
]


def results_over_score_case(k, closer, leaver):
    def run(p, faults):
        p.score_button("cmdkekka")
        p.shown(tour.RESULTS)
        expected = close_results(p, closer, k, faults)
        p.shown(tour.SCORE)
        return leave_score(p, leaver, expected, faults)
    return run


# The title screen: its ways on ------------------------------------------------------------

def editor_controls(p):
    x, y, w, h = p.origin(tour.EDITOR)
    shot = p.app.settled()
    return layout.dialog((x, y), "problems/frmmondai.cpp", 1 / 15, p.app._menu_height(shot, y, x, x + w))


def leave_title(p, button, faults):
    """Leaves the title screen by one of its buttons and comes back to it."""
    if button == "cmdok":                       # がくしゅうをはじめる, a set chosen first
        p.start_writing()
        p.back_from_writing()
    elif button == "cmdmondai":                 # 問題をつくる
        p.title_button(button)
        p.shown(tour.EDITOR)
        p.gone(tour.TITLE)
        p.press_rect(editor_controls(p)["cmdcancel"])
        p.shown(tour.TITLE)
        p.gone(tour.EDITOR)
    else:                                       # せいせき, 学習する人: a window over the title
        title = tour.RESULTS if button == "cmdseiseki" else tour.LEARNERS
        p.title_button(button)
        p.shown(title)
        faults.check(p.visible(tour.TITLE), "the title screen went with %r over it" % title)
        p.focused(title)
        p.key("Escape")
        p.gone(title)
    p.shown(tour.TITLE)


TITLE_LEAVERS = [("がくしゅうをはじめる", "cmdok"), ("問題をつくる", "cmdmondai"),
                 ("せいせき", "cmdseiseki"), ("学習する人", "cmdsiyosya")]


def seed_records(p):
    """The two old records again, when a case before erased them: each case over the
    title names a record of its own. Written while the program only shows the title, as
    another copy of it would."""
    if len(p.records()) < 2:
        with open(p.x.file("kanji23.dat"), "wb") as f:
            f.write(results_bytes(OLD_RECORDS))


def results_over_title_case(k, closer, leaver):
    def run(p, faults):
        seed_records(p)
        p.title_button("cmdseiseki")
        p.shown(tour.RESULTS)
        expected = close_results(p, closer, k, faults)
        p.shown(tour.TITLE)
        leave_title(p, leaver[1], faults)
        wait_bytes(p, "kanji23.dat", expected, faults, timeout=0, describe=describe_results)
        return False
    return run


# The chart and the weak kanji over the results window -------------------------------------

def button_by_face(p, title, face):
    """The centre of the button of face colour `face` in the window `title`."""
    x, y, w, h = p.origin(title)
    shot = p.x.grab()
    box = layout.Rect(x, y, w, h)
    mask = ink.ink_of(shot, box, lambda c: 1.0 if c == face else 0.0)
    e = ink.extent(mask, 0.5)
    assert e, "no button of face %r in %r" % (face, title)
    l, t, r, b = e
    return x + (l + r) // 2, y + (t + b) // 2


def chart_close_button(p):
    """The chart's とじる: the last block of ink at the right of its bottom row, where the
    hint beside it ends well before."""
    x, y, w, h = p.origin(tour.CHART)
    shot = p.app.settled()
    row = layout.Rect(x + w // 2, y + h - 48, w // 2 - 18, 46)
    ground = shot.rgb(x + w // 2, y + h - 4)
    mask = ink.ink_of(shot, row, ink.away_from(ground))
    runs = ink.runs(ink.column_ink(mask, 0.1), min_gap=16)
    assert runs, "no とじる at the bottom of the chart"
    a, b = runs[-1]
    rows = [i for i, line in enumerate(mask) if any(v >= 0.1 for v in line[a:b])]
    return row.x + (a + b) // 2, row.y + (rows[0] + rows[-1]) // 2


def chart_tojiru(p):
    p.press(*chart_close_button(p))


def nigate_tojiru(p):
    p.press(*button_by_face(p, tour.WEAK_KANJI, (0, 255, 0)))


def escape_in(title):
    def act(p):
        p.focused(title)
        p.key("Escape")
    return act


def close_box_of(title):
    return lambda p: p.close_box(title)


CHART_CLOSERS = [("とじる", chart_tojiru), ("close box", close_box_of(tour.CHART)),
                 ("Escape", escape_in(tour.CHART))]
NIGATE_CLOSERS = [("とじる", nigate_tojiru), ("close box", close_box_of(tour.WEAK_KANJI)),
                  ("Escape", escape_in(tour.WEAK_KANJI))]

# A tally of the shared results: 飲 missed twice in two writing runs; 05たべもの asks it.
TALLY = lifecycle.cp932_lines("1", '"飲",2,2,0,0')


def seed_tally(p):
    with open(p.x.file("kanji23.kan"), "wb") as f:
        f.write(TALLY)


def over_results_case(k, menu_item, title, closer, results_closer):
    """The chart (menu item 0 of グラフ) or the weak kanji (1) over the results window over
    the title, closed by `closer`; then the results window closed by `results_closer`."""
    def run(p, faults):
        seed_records(p)
        seed_tally(p)
        p.title_button("cmdseiseki")
        p.shown(tour.RESULTS)
        p.results_menu(1, menu_item)
        p.shown(title)
        closer[1](p)
        p.gone(title)
        faults.check(p.visible(tour.RESULTS), "the results window went with %r" % title)
        close_results(p, results_closer, k, faults)
        p.shown(tour.TITLE)
        return False
    return run


def weak_kanji_practice(p, faults):
    """にがてなかんじをれんしゅう: the results window closes with the list, writing nothing,
    and the writing drill over the weak kanji opens in place of the title."""
    seed_records(p)
    seed_tally(p)
    before = p.read("kanji23.dat")
    p.title_button("cmdseiseki")
    p.shown(tour.RESULTS)
    p.results_menu(1, 1)
    p.shown(tour.WEAK_KANJI)
    p.press(*button_by_face(p, tour.WEAK_KANJI, (255, 255, 0)))
    p.gone(tour.WEAK_KANJI)
    p.gone(tour.RESULTS)
    p.shown(tour.WRITING)
    p.gone(tour.TITLE)
    wait_bytes(p, "kanji23.dat", before, faults, timeout=0, describe=describe_results)
    p.back_from_writing()
    return False


# The learner window over the title --------------------------------------------------------

def learner_controls(p):
    x, y, w, h = p.origin(tour.LEARNERS)
    shot = p.app.settled()
    return layout.dialog((x, y), "learners/frmsiyousya.cpp", 1 / 15, p.app._menu_height(shot, y, x, x + w))


LEARNER_NAMES = ["たろう", "はなこ", "ゆうき", "あおい", "そうた", "ひなた", "さくら", "はると",
                 "みなと", "ゆいな", "りく", "めい"]


def roster_bytes(names):
    return lifecycle.cp932_lines(" %d " % len(names), *names)


def learner_case(k, closer, leaver):
    """A new learner typed in the learner window, which is then closed by `closer`: 決定
    adds the learner (the list, and an empty results file of theirs); the close box and
    Escape add nothing."""
    label, act = closer

    def run(p, faults):
        before = p.read("k3siyou.dat")
        names = before.decode("cp932").split("\r\n")[1:-1]
        name = next(n for n in LEARNER_NAMES[k % len(LEARNER_NAMES):] + LEARNER_NAMES if n not in names)
        own = "k3%s.dat" % name
        p.title_button("cmdsiyosya")
        p.shown(tour.LEARNERS)
        controls = learner_controls(p)
        p.press_rect(controls["Option3"])           # 新しい学習者
        p.press_rect(controls["Text1"])
        p.focused(tour.LEARNERS)
        p.x.type(name)
        act(p, controls)
        p.gone(tour.LEARNERS)
        p.shown(tour.TITLE)
        if label == "決定":
            if faults.check(roster_bytes(names) == before, "k3siyou.dat in an unknown form: %r" % before):
                wait_bytes(p, "k3siyou.dat", roster_bytes(names + [name]), faults)
            wait_bytes(p, own, b" 0 \r\n", faults)        # an empty table, its count in print form
        else:
            wait_bytes(p, "k3siyou.dat", before, faults, timeout=0)
            faults.check(not os.path.exists(p.x.file(own)), "%s: %s was made" % (label, own))
        leave_title(p, leaver[1], faults)
        return False
    return run


LEARNER_CLOSERS = [
    ("決定", lambda p, controls: p.press_rect(controls["Command2"])),
    ("close box", lambda p, controls: p.close_box(tour.LEARNERS)),
    ("Escape", lambda p, controls: (p.focused(tour.LEARNERS), p.key("Escape"))),
]


# The problem-folder dialog over the title -------------------------------------------------

def settings_bytes(folder):
    return lifecycle.cp932_lines('"%s","ＭＳ 明朝",#FALSE#,#FALSE#' % folder)


def folder_case(closer, leaver):
    """The dialog, opened from オプション → 問題の保存場所について past its note, closed by
    `closer`: 決定 stores the folder it shows (the program's own sets), 元に戻す the
    program's folder again ("app_path"), やめる, the close box and Escape nothing. The
    settings file is written anew before each case (the program reads it only at its
    start), so that each of these shows."""
    label, button, stores = closer

    def run(p, faults):
        seed = settings_bytes(p.x.app if stores == "app_path" else "app_path")
        with open(p.x.file("yomisettei.dat"), "wb") as f:
            f.write(seed)
        p.menu(2, 0)
        p.focused(FOLDER_NOTE)
        p.key("Return")
        p.gone(FOLDER_NOTE)
        x, y, w, h = p.origin(FOLDER_DIALOG)
        controls = layout.dialog((x, y), "title/frmfile.cpp", 1 / 15)
        if button == "close box":
            p.close_box(FOLDER_DIALOG)
        elif button == "Escape":
            p.focused(FOLDER_DIALOG)
            p.key("Escape")
        else:
            p.press_rect(controls[button])
        p.gone(FOLDER_DIALOG)
        p.shown(tour.TITLE)
        wanted = {None: seed, "shown": settings_bytes(p.x.app), "app_path": settings_bytes("app_path")}[stores]
        wait_bytes(p, "yomisettei.dat", wanted, faults)
        answer_stray_message(p, faults, "after %s in the problem-folder dialog" % label)
        leave_title(p, leaver[1], faults)
        return False
    return run


FOLDER_CLOSERS = [("決定", "cmdhenko", "shown"), ("やめる", "CMDCANCEL", None),
                  ("元に戻す", "cmdmodoru", "app_path"), ("close box", "close box", None),
                  ("Escape", "Escape", None)]


# The line-width dialog over the writing drill ----------------------------------------------

WIDEST = 20             # もっとふとい, in design pixels


def stroke_width(p):
    """The width of a level stroke drawn across the middle of the board, in pixels."""
    wr = p.writing_layout()
    board = wr.rect("pickotae")
    y = board.y + board.h // 2
    p.x.stroke([(board.x + board.w * f / 10, y) for f in range(3, 8)])
    x = board.x + board.w // 2
    column = layout.Rect(x, board.y, 1, board.h)

    def width(shot):
        return sum(1 for row in ink.ink_of(shot, column, lambda c: 1.0 if c[0] > 127 else 0.0) if row[0])
    p.x.wait_for("the stroke on the board", lambda s: width(s) > 0)
    return width(p.app.settled())


def line_width_case(closer, leaver):
    """もっとふとい chosen in the line-width dialog, which `closer` closes: the board draws
    with that width however the dialog was closed; then the drill is left by `leaver`."""
    label, button = closer

    def run(p, faults):
        wr = p.writing_layout()
        p.press_rect(wr.rect_in("pictool", "cmdfutosa"))
        x, y, w, h = p.origin(tour.LINE_WIDTH)
        controls = layout.dialog((x, y), "writing/frmfutosa.cpp", 1 / 15)
        p.press_rect(controls["Option5"])
        if button == "close box":
            p.close_box(tour.LINE_WIDTH)
        elif button == "Escape":
            p.focused(tour.LINE_WIDTH)
            p.key("Escape")
        else:
            p.press_rect(controls[button])
        p.gone(tour.LINE_WIDTH)
        wanted = layout.placed(wr.scale, WIDEST)
        got = stroke_width(p)
        faults.check(abs(got - wanted) <= 2, "%s: the stroke is %d pixels wide, not %d (もっとふとい)"
                     % (label, got, wanted))
        return leave_writing(p, leaver, faults)
    return run


def leave_writing(p, leaver, faults):
    if leaver == "もどる":
        p.back_from_writing()
        p.start_writing()
        return False
    if leaver == "おわり":
        p.menu(0, 6)
        status = p.wait_end()
        faults.check(status == 0, "おわり: the program ended with status %s" % status)
        return True
    p.finish_writing()                           # the run's end, then もういちどする
    p.score_button("Command1")
    p.shown(tour.WRITING)
    p.gone(tour.SCORE)
    return False


LINE_WIDTH_CLOSERS = [("OK", "Command1"), ("close box", "close box"), ("Escape", "Escape")]
WRITING_LEAVERS = ["もどる", "おわり", "the run's end"]


# The parent's crash ------------------------------------------------------------------------

def second_naming_case(leaver):
    """The sequence of the report: a results file with two older records; a writing run; on
    the score screen せいせきを見る, another name, ５年, Enter; せいせきを見る again, １年,
    Ctrl+X; then `leaver`. The second naming must reach the file like the first."""
    label, button, next_title = leaver

    def run(p, faults):
        reach_score(p)
        check_recorded(p, OLD_RECORDS, faults)
        p.score_button("cmdkekka")
        p.shown(tour.RESULTS)
        p.name_and_grade("じろう", 5)
        results_enter(p)
        p.gone(tour.RESULTS)
        first = p.records()
        wait_bytes(p, "kanji23.dat", results_bytes(named(first, "じろう", 5)), faults,
                   describe=describe_results)
        p.score_button("cmdkekka")
        p.shown(tour.RESULTS)
        p.press_rect(p.results_controls()["op1(0)"])
        results_ctrl_x(p)
        p.gone(tour.RESULTS)
        if not wait_bytes(p, "kanji23.dat", results_bytes(named(first, "じろう", 1)), faults,
                          describe=describe_results):
            faults[-1] = "the second naming (１年, Ctrl+X) was not written: " + faults[-1]
        answer_stray_message(p, faults, "after the second naming")
        p.shown(tour.SCORE)
        p.score_button(button)
        p.shown(next_title)
        p.gone(tour.SCORE)
        return False
    return run


# Presses through the accessibility interface ----------------------------------------------

def link_results(folder):
    """The results file a link to another file: the score screen cannot record the run
    and says so in a message box over itself."""
    target = os.path.join(folder, "elsewhere.dat")
    os.rename(os.path.join(folder, "kanji23.dat"), target)
    os.symlink(target, os.path.join(folder, "kanji23.dat"))


def a11y_case(up, button):
    """With `up` over the score screen, the score screen's `button` pressed through AT-SPI.
    Sensible: the program lives on (or, for おわりにする, ends with status 0); the press
    either does what the button does or is held back while the window is up; nothing is
    written through the link."""
    label, next_title = button

    def run(p, faults):
        p.start_writing()
        p.finish_writing()
        if up == "message":
            p.shown(MESSAGE)
        else:
            p.score_button("cmdkekka")
            p.shown(tour.RESULTS)
        if up == "second naming":               # the message box that follows it, if any
            p.name_and_grade("じろう", 5)
            results_enter(p)
            p.gone(tour.RESULTS)
            p.score_button("cmdkekka")
            p.shown(tour.RESULTS)
            p.press_rect(p.results_controls()["op1(0)"])
            results_ctrl_x(p)
            p.gone(tour.RESULTS)
        outcome = p.a11y.press(p.x.program.pid, tour.SCORE, label)
        faults.check(outcome["pressed"], "the press of %s through AT-SPI: %s" % (label, outcome["error"]))
        try:
            return after_press(p, up, next_title, faults)
        except AssertionError:
            if p.alive():
                raise
            raise AssertionError("the program ended after the press of %s" % label) from None
    return run


def after_press(p, up, next_title, faults):
    """What the user meets after the press: what is still up over the score screen is
    answered, and the window then shown must work (it opens the next window)."""
    if not p.answers() and next_title is not None:
        raise AssertionError("the program no longer answers after the press")
    if next_title is None:
        try:
            status = p.wait_end(timeout=5)
        except xsession.Timeout:
            status = None                       # held back while the window was up
        if status is not None:
            faults.check(status == 0, "the program ended with status %s" % status)
            return True
    for title in (MESSAGE, tour.RESULTS):
        if p.visible(title):
            p.focused(title)
            p.key("Escape" if title == tour.RESULTS else "Return")
            p.gone(title)
    if next_title is None:
        p.shown(tour.SCORE)
        p.score_button("Command3")
        status = p.wait_end()
        faults.check(status == 0, "the program ended with status %s" % status)
        return True
    if p.visible(next_title) and next_title == tour.WRITING:
        p.finish_writing()
    elif p.visible(next_title):
        p.title_button("cmdseiseki")
        p.shown(tour.RESULTS)
        results_escape(p)
        p.gone(tour.RESULTS)
    elif faults.check(p.visible(tour.SCORE), "after the press neither %r nor the score screen is shown"
                      % next_title):
        p.score_button("cmdkekka")
        if up == "message":
            # The table is a link: that is told first, then the table shows.
            p.shown(MESSAGE)
            p.focused(MESSAGE)
            p.key("Return")
            p.gone(MESSAGE)
        p.shown(tour.RESULTS)
        results_escape(p)
        p.gone(tour.RESULTS)
    if up == "message":
        faults.check(os.path.islink(p.x.file("kanji23.dat")), "the link kanji23.dat was replaced")
        faults.check(p.read("elsewhere.dat") == results_bytes(OLD_RECORDS),
                     "the file behind the link was written")
    return False


# The walk ----------------------------------------------------------------------------------

class Case:
    def __init__(self, table, name, run, fresh=False):
        self.table, self.name, self.run, self.fresh = table, name, run, fresh
        self.faults, self.seconds, self.skipped = None, 0.0, None


class Chain:
    """Cases on one start of the program; `reach` brings a fresh start to where the cases
    begin, `prepare(folder)` readies its folder, `accessible` starts AT-SPI with it."""

    def __init__(self, cases, reach=None, prepare=None, accessible=False):
        self.cases, self.reach, self.prepare, self.accessible = cases, reach, prepare, accessible

    def start(self):
        p = lifecycle.Program(APP_DIR, prepare=self.prepare)
        p.a11y = None
        try:
            if self.accessible:
                p.a11y = a11y.Session(p.x)
                p.a11y.start()
            p.start()
            if self.reach:
                self.reach(p)
        except BaseException:
            self.stop(p)
            raise
        return p

    @staticmethod
    def stop(p):
        if p.a11y is not None:
            p.a11y.close()
        p.close()

    def walk(self, report):
        p = None
        for case in self.cases:
            if self.accessible and a11y.missing():
                case.skipped = a11y.missing()
                report(case)
                continue
            started = time.monotonic()
            faults = Faults()
            try:
                if p is None or case.fresh:
                    if p is not None:
                        self.stop(p)
                    p = None
                    p = self.start()
                seen = len(p.crash_lines())
                ended = case.run(p, faults)
                if not ended and not p.answers():
                    faults.append(ending(p) or "the program no longer answers")
                faults += ["the program's output: %s" % line for line in p.crash_lines()[seen:]
                           if not any(line in f for f in faults)]
                if ended or faults:
                    self.stop(p)
                    p = None
            except Exception as e:
                faults.append(explain(e, p))
                if p is not None:
                    self.stop(p)
                p = None
            case.faults, case.seconds = faults, time.monotonic() - started
            report(case)
        if p is not None:
            self.stop(p)


def ending(p):
    """How the program ended, with the first lines of what it said of it; None while it
    runs."""
    if p is None or p.x.program is None or p.x.program.poll() is None:
        return None
    status = p.x.program.returncode
    lines = p.crash_lines() or p.output().splitlines()[-5:]
    return "the program ended with %s; its output: %s" % (
        "signal %d" % -status if status < 0 else "status %d" % status, " | ".join(lines[:5]))


def explain(error, p):
    text = str(error) if type(error) is AssertionError else "%s: %s" % (type(error).__name__, error)
    if not isinstance(error, AssertionError):
        text += "\n" + "".join(traceback.format_exception(error)[-4:])
    if ending(p):
        text += "\n" + ending(p)
    return text


def chains():
    """Every chain of the walk, each case labelled with its table."""
    score = "results window over the score screen"
    title = "results window over the title screen"
    all_chains = []

    score_cases = [Case(score, "%s, then %s" % (c[0], l[0]), results_over_score_case(k, c, l))
                   for k, (l, c) in enumerate((l, c) for l in SCORE_LEAVERS for c in RESULTS_CLOSERS)]
    half = len(score_cases) // 2
    all_chains += [Chain(score_cases[:half], reach_score), Chain(score_cases[half:], reach_score)]

    all_chains.append(Chain([Case(title, "%s, then %s" % (c[0], l[0]), results_over_title_case(k, c, l))
                             for k, (l, c) in enumerate((l, c) for l in TITLE_LEAVERS for c in RESULTS_CLOSERS)]))

    learners = [Case("learner window over the title screen", "%s, then %s" % (c[0], l[0]),
                     learner_case(k, c, l))
                for k, (l, c) in enumerate((l, c) for l in TITLE_LEAVERS for c in LEARNER_CLOSERS)]
    folders = [Case("problem-folder dialog over the title screen", "%s, then %s" % (c[0], l[0]),
                    folder_case(c, l))
               for l in TITLE_LEAVERS for c in FOLDER_CLOSERS]
    all_chains += [Chain(learners), Chain(folders)]

    chart = [Case("chart over the results window", "%s, then %s" % (c[0], r[0]),
                  over_results_case(k, 0, tour.CHART, c, r))
             for k, (c, r) in enumerate((c, r) for c in CHART_CLOSERS for r in RESULTS_CLOSERS)]
    nigate = [Case("weak kanji over the results window", "%s, then %s" % (c[0], r[0]),
                   over_results_case(k, 1, tour.WEAK_KANJI, c, r))
              for k, (c, r) in enumerate((c, r) for c in NIGATE_CLOSERS for r in RESULTS_CLOSERS)]
    nigate.append(Case("weak kanji over the results window", "にがてなかんじをれんしゅう",
                       weak_kanji_practice))
    all_chains += [Chain(chart), Chain(nigate)]

    all_chains.append(Chain([Case("line-width dialog over the writing drill", "%s, then %s" % (c[0], l),
                                  line_width_case(c, l))
                             for l in WRITING_LEAVERS for c in LINE_WIDTH_CLOSERS], reach=lambda p: p.start_writing()))

    crash = "the reported sequence"
    all_chains.append(Chain([Case(crash, "second naming by Ctrl+X, then %s" % l[0], second_naming_case(l),
                                  fresh=True) for l in SCORE_LEAVERS if l[1] in ("Command1", "Command2")]))

    at = "presses through AT-SPI on the score screen"
    again, another, end = ("もういちどする", tour.WRITING), ("ちがうもんだいをする", tour.TITLE), ("おわりにする", None)
    a11y_cases = [
        Case(at, "もういちどする under its message box", a11y_case("message", again), fresh=True),
        Case(at, "ちがうもんだいをする under its message box", a11y_case("message", another), fresh=True),
        Case(at, "おわりにする under its message box", a11y_case("message", end), fresh=True),
        Case(at, "もういちどする under the results window", a11y_case("results", again), fresh=True),
        Case(at, "もういちどする after the second naming", a11y_case("second naming", again),
             fresh=True),
    ]
    all_chains.append(Chain(a11y_cases[:3], prepare=link_results, accessible=True))
    all_chains.append(Chain(a11y_cases[3:], accessible=True))
    return all_chains


_walked = {}
_lock = threading.Lock()


def walk():
    """Runs every chain once, JOBS at a time; the cases by table, with the whole time."""
    if _walked:
        return _walked
    every = chains()
    if ONLY:
        for chain in every:
            chain.cases = [c for c in chain.cases if ONLY in c.table or ONLY in c.name]
        every = [chain for chain in every if chain.cases]
    started = time.monotonic()

    def report(case):
        with _lock:
            state = "skipped" if case.skipped else ("ok" if not case.faults else "FAIL")
            print("  [%5.1fs] %s: %s ... %s" % (case.seconds, case.table, case.name, state),
                  file=sys.stderr, flush=True)

    # The longest chains first, so that the short ones fill in beside them.
    order = sorted(every, key=lambda c: -len(c.cases) * (3 if c.reach else 1))
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        for future in [pool.submit(chain.walk, report) for chain in order]:
            future.result()
    for chain in every:
        for case in chain.cases:
            _walked.setdefault(case.table, []).append(case)
    print("the walk took %.0f s" % (time.monotonic() - started), file=sys.stderr, flush=True)
    return _walked


class Lifecycle(unittest.TestCase):
    maxDiff = None

    def table(self, name):
        for case in walk().get(name, []):
            with self.subTest(case=case.name):
                if case.skipped:
                    self.skipTest(case.skipped)
                if case.faults:
                    self.fail("\n".join(case.faults))

    def test_results_window_over_the_score_screen(self):
        self.table("results window over the score screen")

    def test_results_window_over_the_title_screen(self):
        self.table("results window over the title screen")

    def test_learner_window(self):
        self.table("learner window over the title screen")

    def test_problem_folder_dialog(self):
        self.table("problem-folder dialog over the title screen")

    def test_line_width_dialog(self):
        self.table("line-width dialog over the writing drill")

    def test_chart_over_the_results_window(self):
        self.table("chart over the results window")

    def test_weak_kanji_over_the_results_window(self):
        self.table("weak kanji over the results window")

    def test_reported_sequence(self):
        self.table("the reported sequence")

    def test_presses_through_the_accessibility_interface(self):
        self.table("presses through AT-SPI on the score screen")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    APP_DIR = os.path.abspath(sys.argv.pop(1))
    while sys.argv[1:2] in (["--jobs"], ["--only"]):
        if sys.argv[1] == "--jobs":
            JOBS = int(sys.argv[2])
        else:
            ONLY = sys.argv[2]
        del sys.argv[1:3]
    missing = xsession.missing_tools()
    if missing:
        print("SKIP: the lifecycle walk needs %s (apt-get install xvfb xdotool imagemagick x11-utils)"
              % ", ".join(missing))
        sys.exit(SKIP)
    unittest.main(verbosity=2)

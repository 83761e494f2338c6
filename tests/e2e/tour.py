"""The program as a user meets it: its windows by title, and the steps that lead from one to
another, made with real mouse clicks and key presses. Shared by the end-to-end tests and by
the screenshot tool."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks   # noqa: E402
import ink      # noqa: E402
import layout   # noqa: E402
import xsession  # noqa: E402

TITLE = "もじるん。３年 Ver 1.31"
WRITING = "ぺんぺんもじ　３年"
READING = "ぽんぽんもじ　３ねん"
SCORE = "もじるん　３年　得点"
RESULTS = "もじるん　３ねん　せいせきだよ"
EDITOR = "問題を作る"
LEARNERS = "学習者を決めよう"
LINE_WIDTH = "線の太さ"
CHART = "せいせきのグラフ"
WEAK_KANJI = "にがてなかんじ"
# The windows that cover the whole screen, frame included.
FULL_SCREEN = (TITLE, WRITING, READING, SCORE)

MINCHO = "IPAMincho"
GOTHIC = "IPAGothic"
PGOTHIC = "IPAPGothic"


def read_set(path):
    """The problems of a set file: (sentence, answer, position, length) each."""
    with open(path, encoding="cp932", newline="") as f:
        text = f.read()
    return [(t, k, int(p), int(l)) for t, k, p, l in re.findall(r'"([^"]*)","([^"]*)",(\d+),(\d+)', text)]


def menu_height(screen):
    """The menu bar's height: the row of its bottom line, plus one."""
    x = screen.width - 3
    top = screen.rgb(x, 2)
    for y in range(3, 60):
        if sum(top) - sum(screen.rgb(x, y)) > 20:
            return y + 1
    raise AssertionError("no menu bar line seen")


def menu_titles(screen, top=0, left=0, right=None, height=None):
    """The x-ranges of the menu bar's titles, read from the ink of the bar."""
    height = height or menu_height(screen)
    right = right or screen.width
    ground = screen.rgb(right - 3, top + 2)
    bar = layout.Rect(left, top, right - left, height - 1)
    mask = ink.ink_of(screen, bar, ink.away_from(ground))
    return [(left + a, left + b) for a, b in ink.runs(ink.column_ink(mask), min_gap=9)]


class App:
    """The program in its own Xvfb, with what the user does in it; under the window
    manager `wm` when given."""

    def __init__(self, app_dir, size=(1024, 768), user=None, wm=None):
        self.x = xsession.XSession(app_dir, size, user, wm)
        self.size = size
        self.fonts = {}
        self.menu = None

    def font(self, family):
        if family not in self.fonts:
            self.fonts[family] = ink.font_file(family)
        return self.fonts[family]

    def close(self):
        self.x.close()

    def start(self, expect=TITLE):
        self.x.start()
        if expect:
            self.x.wait_window(expect)
            self.settled()

    def settled(self):
        """Waits until two screenshots in a row are the same: the window has painted."""
        last = None
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            shot = self.x.grab()
            if last is not None and shot.data == last.data:
                return shot
            last = shot
            time.sleep(0.1)
        return last

    def wait_change(self, before, timeout=10):
        return self.x.wait_for("a change on the screen", lambda s: s.data != before.data, timeout)

    # Menus -------------------------------------------------------------------------------

    def choose_menu(self, title_index, item_index, window_origin=None, window_width=None):
        """Clicks the title_index-th title of a window's menu bar, then the item_index-th item
        of the menu that opens (counted from its rows of text, separators left out). The
        window is the full-screen one shown unless its origin and width are given."""
        shot = self.x.grab()
        if window_origin is None:
            front = self.front_area()
            window_origin, window_width = (front.x, front.y), front.w
        x0, y0 = window_origin
        right = x0 + window_width
        titles = menu_titles(shot, y0, x0, right, self._menu_height(shot, y0, x0, right))
        a, b = titles[title_index]
        before = set(self.x.program_windows())
        self.x.click((a + b) // 2, y0 + 8)
        popup = self.x.wait_new_window(before)
        shot = self.settled()
        px, py, pw, ph = self.x.geometry(popup)
        box = layout.Rect(px + 2, py + 2, pw - 4, ph - 4)
        ground = shot.rgb(px + pw - 4, py + ph // 2)
        mask = ink.ink_of(shot, box, ink.away_from(ground))
        rows = [sum(1 for v in row if v > 0.2) for row in mask]
        bands = [(s, e) for s, e in ink.runs(rows, min_gap=2) if e - s > 3]
        s, e = bands[item_index]
        self.x.click(px + pw // 3, py + 2 + (s + e) // 2)

    def _menu_height(self, shot, top, left, right):
        x = right - 3
        ground = shot.rgb(x, top + 2)
        for y in range(top + 3, top + 60):
            if sum(ground) - sum(shot.rgb(x, y)) > 20:
                return y - top + 1
        raise AssertionError("no menu bar line seen")

    # Full-screen windows ---------------------------------------------------------------

    def area(self, title):
        """The client area of the shown window `title`: where the program draws, inside the
        window manager's frame if there is one."""
        return layout.Rect(*self.x.geometry(self.x.wait_window(title)[0]))

    def front_area(self):
        """The client area of the full-screen window shown."""
        for title in FULL_SCREEN:
            ids = self.x.window_ids(title)
            if ids:
                return layout.Rect(*self.x.geometry(ids[0]))
        raise AssertionError("no full-screen window is shown")

    def full_screen_layout(self, title, make, shot=None):
        area = self.area(title)
        shot = shot or self.x.grab()
        return make(area, self._menu_height(shot, area.y, area.x, area.right))

    def score_layout(self):
        return layout.score_screen(self.area(SCORE))

    # The title screen ----------------------------------------------------------------------

    def title_layout(self, shot=None):
        return self.full_screen_layout(TITLE, layout.title, shot)

    def choose_set(self, row):
        """Clicks the row-th entry of the title screen's list of sets."""
        t = self.title_layout()
        r = t.rect("File1")
        top, pitch = self.list_rows(t)
        self.x.click(r.x + r.w // 3, top + pitch * row + pitch // 2)

    def list_rows(self, t):
        """(top of the first row, row pitch) of the set list, read from its ink."""
        shot = self.x.grab()
        r = t.rect("File1")
        box = layout.Rect(r.x + 2, r.y + 2, r.w // 2, r.h - 4)
        mask = ink.ink_of(shot, box, ink.dark_on_light)
        rows = [sum(1 for v in row if v > 0.35) for row in mask]
        bands = ink.runs(rows, min_gap=2)
        assert len(bands) >= 2, "the set list shows no entries"
        pitch = bands[1][0] - bands[0][0]
        return bands[0][0] + r.y + 2, pitch

    def list_entry_ink(self, t, row, shot=None):
        shot = shot or self.x.grab()
        r = t.rect("File1")
        top, pitch = self.list_rows(t)
        box = layout.Rect(r.x + 2, top - 2 + row * pitch, r.w - 24, pitch)
        return ink.ink_of(shot, box, ink.dark_on_light)

    def start_drill(self, set_row, writing):
        t = self.title_layout()
        self.choose_set(set_row)
        if writing:
            self.x.click(*t.rect("opkaki").centre())
        self.x.click(*t.rect("cmdok").centre())
        self.x.wait_window(WRITING if writing else READING)
        return self.settled()

    def switch_records_on(self):
        """The title screen's menu 成績表の使用について → 使用する, and Yes to its question."""
        before = self.x.grab()
        self.choose_menu(1, 0)
        self.x.wait_window("成績表について")
        self.settled()
        self.x.key("Return")
        self.x.wait_window("成績表について", gone=True)
        self.settled()
        return before

    # The drills --------------------------------------------------------------------------

    def reading_layout(self, shot=None):
        return self.full_screen_layout(READING, layout.reading, shot)

    def writing_layout(self, shot=None):
        return self.full_screen_layout(WRITING, layout.writing, shot)

    def highlight_box(self, shot, sentence, cyan):
        """The extent of the highlight's colour over the sentence, in screen pixels."""
        area = layout.Rect(sentence.x, sentence.y, self.size[0] - sentence.x, sentence.h)
        mask = ink.ink_of(shot, area, lambda p: 1.0 if p == cyan else 0.0)
        e = ink.extent(mask, 0.5)
        assert e, "no highlight over the sentence"
        l, t, r, b = e
        return layout.Rect(area.x + l, area.y + t, r - l, b - t)

    def type_on_kana_keys(self, text):
        rd = self.reading_layout()
        for ch in text:
            self.x.click(*layout.kana_key(rd, ch).centre())

    def stroke_on_board(self, board):
        x, y, w, h = board.x, board.y, board.w, board.h
        points = [(x + w * (0.3 + 0.05 * i), y + h * (0.3 + 0.04 * i)) for i in range(9)]
        self.x.stroke(points)

    # Dialogs -----------------------------------------------------------------------------

    def window_origin(self, title):
        wid = self.x.wait_window(title)[0]
        x, y, w, h = self.x.geometry(wid)
        return (x, y, w, h)


# Whole runs ---------------------------------------------------------------------------------

READING_CYAN = (128, 255, 255)
WRITING_CYAN = (0, 255, 255)


def red_on_cyan(p):
    # The highlight's red text over its cyan ground: the green and blue fall with the ink.
    return max(0.0, min(1.0, (255 - p[1]) / 255.0))


class ShownProblem:
    """The problem a drill shows, found from the text of its highlight."""

    def __init__(self, problem, box, distance, runner_up):
        self.text, self.answer, self.pos, self.len = problem
        self.box, self.distance, self.runner_up = box, distance, runner_up

    @property
    def span(self):
        return self.text[self.pos - 1:self.pos - 1 + self.len]

    @property
    def shown_reading_text(self):
        return self.text[:self.pos - 1] + self.answer + self.text[self.pos - 1 + self.len:]


def shown_problem(app, shot, problems, writing):
    """Which of `problems` the drill on the screen asks: the highlight shows the span's kana
    (writing) or the answer's kanji (reading), told apart by their look."""
    lay = app.writing_layout(shot) if writing else app.reading_layout(shot)
    box = app.highlight_box(shot, lay.rect("lblmondai"), WRITING_CYAN if writing else READING_CYAN)
    mask = ink.ink_of(shot, box, red_on_cyan)
    key = (lambda p: p[0][p[2] - 1:p[2] - 1 + p[3]]) if writing else (lambda p: p[1])
    text, d, d2 = ink.which(mask, [key(p) for p in problems], app.font(MINCHO))
    matching = [p for p in problems if key(p) == text]
    assert len(matching) == 1, "the highlight %r fits %d problems" % (text, len(matching))
    return ShownProblem(matching[0], box, d, d2)


def result_mark(app, shot):
    """The reading drill's result mark on the screen, "○" or "×"; None while none shows.
    The highlight, which shows the reading once checked, may lie over a part of the mark
    and is left out."""
    rd = app.reading_layout(shot)
    mark_area = rd.rect("lblmaru")
    mask = ink.ink_of(shot, mark_area, checks.near((255, 0, 0)))
    area = layout.Rect(rd.rect("lblmondai").x, mark_area.y, app.size[0], mark_area.h)
    cyan = ink.ink_of(shot, area, lambda p: 1.0 if p == READING_CYAN else 0.0)
    if ink.extent(cyan, 0.5):
        box = app.highlight_box(shot, rd.rect("lblmondai"), READING_CYAN)
        for y in range(max(box.y, mark_area.y), min(box.bottom, mark_area.bottom)):
            for x in range(max(box.x, mark_area.x), min(box.right, mark_area.right)):
                mask[y - mark_area.y][x - mark_area.x] = 0.0
    if ink.extent(mask) is None:
        return None
    mark, _, _ = ink.which(mask, ["○", "×"], app.font(GOTHIC))
    return mark


def run_reading(app, problems, answer_for, on_problem=None, count=10):
    """Answers the `count` problems of a reading drill on the kana keys: answer_for(i, shown)
    gives the entry for the i-th problem asked. Returns the problems in asking order."""
    asked = []
    for i in range(count):
        rd = app.reading_layout()
        shot = app.settled()
        shown = shown_problem(app, shot, problems, writing=False)
        asked.append(shown)
        app.type_on_kana_keys(answer_for(i, shown))
        if on_problem:
            on_problem(i, shown, app.settled())
        sentence = rd.rect("lblmondai")
        probe = (sentence.right - 4, sentence.bottom - 4)
        app.x.click(*rd.rect("cmdtasikame").centre())
        # The sentence hides while the result shows, and comes back with the next problem.
        app.x.wait_for("the result of problem %d" % (i + 1),
                                 lambda s: s.rgb(*probe) != (255, 255, 255))
        if on_problem:
            on_problem(i, shown, app.settled())
        if i < count - 1:
            app.x.wait_for("problem %d" % (i + 2), lambda s: s.rgb(*probe) == (255, 255, 255))
    app.x.wait_window(SCORE)
    return asked


def run_writing(app, problems, right, on_problem=None):
    """Writes each of the ten problems with a stroke on the board, checks it and marks it
    ○ when right(i, shown) is true, else ×; then つぎ. Returns the problems in asking order."""
    asked = []
    for i in range(10):
        wr = app.writing_layout()
        shot = app.settled()
        shown = shown_problem(app, shot, problems, writing=True)
        asked.append(shown)
        app.stroke_on_board(wr.rect("pickotae"))
        stroked = app.settled()
        if on_problem:
            on_problem(i, shown, "stroke", stroked)
        app.x.click(*wr.rect("cmdtasikame").centre())
        app.wait_change(stroked)
        checked = app.settled()
        if on_problem:
            on_problem(i, shown, "check", checked)
        app.x.click(*wr.rect("cmdmaru" if right(i, shown) else "cmdbatu").centre())
        app.wait_change(checked)
        marked = app.settled()
        if on_problem:
            on_problem(i, shown, "mark", marked)
        app.x.click(*wr.rect("cmdtugi").centre())
        if i < 9:
            app.wait_change(marked)
    # After the last problem: "今までの答えを見ますか" — No.
    app.x.wait_window("おわりです")
    app.settled()
    app.x.key("Escape")
    app.x.wait_window(SCORE)
    return asked


# The problem editor ------------------------------------------------------------------------

def type_problems(app, editor, rows, first_sentence=True):
    """Types `rows` of (sentence, answer, start, length) into the editor laid out as `editor`,
    one problem after another with つぎ between them. Without `first_sentence` the first
    problem's sentence is left as it stands (typed by other means)."""
    for i, (text, answer, pos, length) in enumerate(rows):
        fields = [("Text2", answer), ("Text3", str(pos)), ("Text4", str(length))]
        if i > 0 or first_sentence:
            fields.insert(0, ("Text1", text))
        for name, value in fields:
            app.x.click(*editor[name].centre())
            app.x.type(value)
        if i < len(rows) - 1:
            before = app.settled()
            app.x.click(*editor["cmdtugi"].centre())
            app.wait_change(before)


def save_problems(app, editor, name):
    """Saves the editor's set under `name` (without its extension) through 保存する; returns the
    bytes of the file once it is written."""
    before = set(app.x.program_windows())
    app.x.click(*editor["cmdhozon"].centre())
    app.x.wait_new_window(before)
    app.settled()
    app.x.type(name)
    app.x.key("Return")
    path = app.x.file(name + ".ka3")
    deadline = time.monotonic() + 10
    while not (os.path.exists(path) and os.path.getsize(path)):
        if time.monotonic() > deadline:
            raise AssertionError("%s.ka3 was not saved within 10 s" % name)
        time.sleep(0.05)
    return app.x.read_bytes(name + ".ka3")

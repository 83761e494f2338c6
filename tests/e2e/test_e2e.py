#!/usr/bin/env python3
"""The built program under its own Xvfb, used with real mouse and key events as a child and a
teacher would use it, and looked at on the real screen.

    test_e2e.py APP_DIR [unittest arguments]
    test_e2e.py APP_DIR --wm openbox

APP_DIR is the built program folder (build/app); each test runs a fresh copy of it. With
--wm the window manager frames the windows, with its own default decorations, and only
the tests of the windows' places run: the walk through the full-screen windows at several
screen sizes and the writing drill from the title screen to the score screen."""

import os
import shutil
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks    # noqa: E402
import ink       # noqa: E402
import layout    # noqa: E402
import sessioncase  # noqa: E402
import tour      # noqa: E402
import xsession  # noqa: E402

SKIP = 77
APP_DIR = None
# The window manager of this pass; None on the bare X server, where there is no frame.
WM = None
# A bundled set whose spans stand at many places in their sentences; the fifth in the list.
SET_FILE = "05たべもの.ka3"
SET_ROW = 4


def cp932_lines(*lines):
    return b"".join(line.encode("cp932") + b"\r\n" for line in lines)


def today_dates():
    # The record carries the date of the run; a run across midnight may carry either day.
    return {time.strftime("%y/%m/%d", time.localtime(time.time() + d)) for d in (-300, 0, 300)}


class Session(sessioncase.SessionCase):
    size = (1024, 768)

    def open_app(self, size=None, prepare=None, expect=tour.TITLE):
        app = tour.App(APP_DIR, size or self.size)
        self.close_at_end(app.x)
        if WM:
            app.x.start_wm(WM)
        if prepare:
            prepare(app.x.app)
        app.start(expect)
        return app

    def problems(self, app):
        return tour.read_set(app.x.file(SET_FILE))

    def assert_shown(self, shown):
        # The highlight's text is told apart clearly from every other problem's.
        self.assertLess(shown.distance, 0.12, shown.span)
        self.assertLess(shown.distance * 2, shown.runner_up, shown.span)

    def read_score(self, app, expected):
        shot = app.settled()
        part = app.score_layout()["Label2"]
        mask = ink.ink_of(shot, part, checks.near((255, 0, 0)))
        shown, d, _ = ink.which(mask, [str(n * 10) for n in range(11)], app.font(tour.GOTHIC))
        self.assertEqual(shown, str(expected), "the score screen's points")

    def assert_record(self, app, label, points):
        data = app.x.read_bytes("kanji23.dat")
        dates = today_dates()
        wanted = {cp932_lines("1", '""', '"%s"' % d, '"１年"', '"%s"' % label, '"%d点"' % points)
                  for d in dates}
        self.assertIn(data, wanted, "kanji23.dat after the run")

    def highlight_faults(self, app, shot, shown, writing):
        lay = app.writing_layout(shot) if writing else app.reading_layout(shot)
        sentence = lay.rect("lblmondai")
        if writing:
            points, span_len, text_len = 64 * lay.scale, shown.len, len(shown.text)
            ground = checks.ground_of(shot, sentence)
        else:
            points, span_len = 50 * lay.scale, len(shown.answer)
            text_len, ground = len(shown.shown_reading_text), (255, 255, 255)
        return checks.highlight_faults(shot, sentence, shown.box, shown.pos, span_len, text_len,
                                       points, ground)


class RoadOfARun(Session):
    """Both drills from the title screen to the score screen with the results table on."""

    def switch_records_on(self, app):
        app.switch_records_on()
        # The results table's button on the title screen is live now.
        shot = app.settled()
        self.assertIsNone(checks.caption_fault(app, shot, app.title_layout(shot).rect("cmdseiseki"),
                                               "せいせき", tour.PGOTHIC))

    def open_results_table(self, app):
        before = app.x.read_bytes("kanji23.dat")
        app.x.click(*app.score_layout()["cmdkekka"].centre())
        wid = app.x.wait_window(tour.RESULTS)[0]
        x, y, w, h = app.x.geometry(wid)
        self.assertEqual((w, h), (640, 480))
        W, H = app.size
        if WM is None:
            self.assertEqual((x, y), ((W - 640) // 2, (H - 480) // 2))
        else:
            # Centred by its own size: the frame, wider at the top, moves its middle by up
            # to half the frame's width.
            left, right, top, bottom = app.x.frame_extents(wid)
            middle = (x + (w + right - left) / 2, y + (h + bottom - top) / 2)
            self.assertLessEqual(abs(middle[0] - W / 2), (left + right) / 2 + 1, middle)
            self.assertLessEqual(abs(middle[1] - H / 2), (top + bottom) / 2 + 1, middle)
        app.settled()
        app.x.key("Escape")
        app.x.wait_window(tour.RESULTS, gone=True)
        # Looking at the table records nothing more.
        self.assertEqual(app.x.read_bytes("kanji23.dat"), before)

    def test_reading_drill(self):
        app = self.open_app()
        self.switch_records_on(app)
        problems = self.problems(app)
        app.start_drill(SET_ROW, writing=False)
        wrong = {1, 4, 8}
        results = []

        def answer(i, shown):
            return "あ" if i in wrong else shown.span

        def look(i, shown, shot):
            if len(results) == 2 * i:         # before the check: entry and highlight
                self.assertEqual(self.highlight_faults(app, shot, shown, writing=False), [])
                results.append(None)
                return
            results.append(tour.result_mark(app, shot))

        asked = tour.run_reading(app, problems, answer, look)
        for shown in asked:
            self.assert_shown(shown)
        self.assertEqual(sorted(s.answer for s in asked), sorted(p[1] for p in problems),
                         "every problem of the set is asked once")
        self.assertEqual(results[1::2], ["×" if i in wrong else "○" for i in range(10)])
        self.read_score(app, 70)
        self.assert_record(app, "よむ,05たべもの", 70)
        self.open_results_table(app)

        # The three missed problems once more: asked alone, two of them right; the short
        # run's points, and nothing more recorded.
        recorded = app.x.read_bytes("kanji23.dat")
        missed = [s.answer for i, s in enumerate(asked) if i in wrong]
        app.x.click(*app.score_layout()["cmdmatigai"].centre())
        app.x.wait_window(tour.READING)
        again = tour.run_reading(app, problems, lambda i, shown: "あ" if i == 0 else shown.span,
                                 count=3)
        self.assertEqual(sorted(s.answer for s in again), sorted(missed))
        self.read_score(app, 20)
        shot = app.settled()
        self.assertIsNone(checks.caption_fault(app, shot, app.score_layout()["lblseikai"],
                                               "3もんちゅう 2もん せいかい", tour.GOTHIC,
                                               border=0, text_colour=(0, 0, 255)))
        self.assertEqual(app.x.read_bytes("kanji23.dat"), recorded)

    def test_writing_drill(self):
        app = self.open_app()
        self.switch_records_on(app)
        problems = self.problems(app)
        app.start_drill(SET_ROW, writing=True)
        right = {0, 2, 3, 7, 9}
        points = []

        def look(i, shown, step, shot):
            wr = app.writing_layout(shot)
            if step == "stroke":
                self.assertEqual(self.highlight_faults(app, shot, shown, writing=True), [])
                board = wr.rect("pickotae")
                mask = ink.ink_of(shot, board, checks.near((255, 255, 255)))
                e = ink.extent(mask)
                self.assertIsNotNone(e, "the stroke shows on the board")
                self.assertGreater(e[2] - e[0], board.w // 4)
            elif step == "check":
                # The model answer of the problem shown.
                mask = ink.ink_of(shot, wr.rect("lblkotae"), checks.near((255, 0, 0)))
                answer, _, _ = ink.which(mask, [p[1] for p in problems], app.font(tour.MINCHO))
                self.assertEqual(answer, shown.answer)
            else:
                mask = ink.ink_of(shot, wr.rect("lblten"), checks.near((255, 0, 255)))
                shown_points, _, _ = ink.which(mask, ["%d点" % (n * 10) for n in range(11)],
                                               app.font(tour.MINCHO))
                points.append(shown_points)

        asked = tour.run_writing(app, problems, lambda i, s: i in right, look)
        for shown in asked:
            self.assert_shown(shown)
        self.assertEqual(sorted(s.span for s in asked),
                         sorted(p[0][p[2] - 1:p[2] - 1 + p[3]] for p in problems))
        running = [10 * len([j for j in right if j <= i]) for i in range(10)]
        self.assertEqual(points, ["%d点" % n for n in running])
        self.read_score(app, 50)
        self.assert_record(app, "かく,05たべもの", 50)
        self.open_results_table(app)


# A set typed in the editor: sentence, answer, position, length.
TYPED_SET = [
    ("みずうみでおよぐ", "湖", 1, 4), ("あおいみずうみ", "湖", 4, 4), ("さかをのぼる", "坂", 1, 2),
    ("はしをわたる", "橋", 1, 2), ("いけのこい", "池", 1, 2), ("はこをあける", "箱", 1, 2),
    ("きしゃにのる", "汽車", 1, 3), ("にもつをもつ", "荷物", 1, 3), ("みなとのふね", "港", 1, 3),
    ("ゆびでさす", "指", 1, 2),
]


class Editor(Session):
    def test_typed_set_is_saved_and_listed(self):
        app = self.open_app()
        app.x.click(*app.title_layout().rect("cmdmondai").centre())
        x, y, w, h = app.window_origin(tour.EDITOR)
        shot = app.settled()
        menu = app._menu_height(shot, y, x, x + w)
        ed = layout.dialog((x, y), "problems/frmmondai.cpp", 1 / 15, menu)
        tour.type_problems(app, ed, TYPED_SET)
        self.assertEqual(tour.save_problems(app, ed, "00じぶんのもんだい"),
                         cp932_lines("9", *['"%s","%s",%d,%d' % p for p in TYPED_SET]))
        # Back on the title screen the new set heads the list.
        app.x.wait_window(tour.EDITOR)
        app.x.click(*ed["cmdcancel"].centre())
        app.x.wait_window(tour.TITLE)
        app.settled()
        first = app.list_entry_ink(app.title_layout(), 0)
        name, _, _ = ink.which(first, ["00じぶんのもんだい.ka3", "01がっこう.ka3"], app.font(tour.PGOTHIC))
        self.assertEqual(name, "00じぶんのもんだい.ka3")


class StartUp(Session):
    """The program comes up on its title screen, whatever state its settings are in."""

    def come_up(self, prepare, message=None):
        app = self.open_app(prepare=prepare, expect=None)
        if message:
            app.x.wait_window(message)
            app.settled()
            app.x.key("Return")
            app.x.wait_window(message, gone=True)
        app.x.wait_window(tour.TITLE)
        app.settled()
        self.assertTrue(app.x.running())
        first = app.list_entry_ink(app.title_layout(), 0)
        name, _, _ = ink.which(first, ["01がっこう.ka3", "02じゅぎょう.ka3"], app.font(tour.PGOTHIC))
        self.assertEqual(name, "01がっこう.ka3", "the bundled sets are listed")
        return app

    def test_without_settings_file(self):
        self.come_up(lambda folder: os.remove(os.path.join(folder, "yomisettei.dat")))

    def test_with_damaged_settings_file(self):
        def damage(folder):
            with open(os.path.join(folder, "yomisettei.dat"), "wb") as f:
                f.write(b'"\x82\xff,#MAYBE#\r\n\x00\x01')
        self.come_up(damage)

    def test_with_missing_problem_folder(self):
        def elsewhere(folder):
            with open(os.path.join(folder, "yomisettei.dat"), "wb") as f:
                f.write(cp932_lines('"%s","ＭＳ 明朝",#FALSE#,#FALSE#'
                                    % os.path.join(folder, "gone", "もんだい")))
        self.come_up(elsewhere, message="保存場所の変更について")


class Placement(Session):
    """Each full-screen window covers the screen, its frame included, with every button
    wholly on the screen inside the window's own area and drawn where its layout puts it;
    the windows of fixed size cannot be resized."""

    size = (1366, 768)

    def check_window(self, app, title, buttons, faults):
        """Looks at the window `title` and its buttons {name: (Rect, border width, sides
        to look at)}; adds what is wrong to `faults`."""
        where = "%s %dx%d" % (title, app.size[0], app.size[1])
        wid = app.x.wait_window(title)[0]
        area = app.area(title)
        left, right, top, bottom = app.x.frame_extents(wid)
        outer = (area.x - left, area.y - top, area.w + left + right, area.h + top + bottom)
        if outer != (0, 0) + app.size:
            faults.append("%s: the window with its frame at %r, not the screen's %r"
                          % (where, outer, (0, 0) + app.size))
        screen = layout.Rect(0, 0, *app.size)
        shot = app.settled()
        for name, (rect, border, sides) in buttons.items():
            if not rect.inside(screen):
                faults.append("%s: %s at %r goes past the screen" % (where, name, rect))
            elif not rect.inside(area):
                faults.append("%s: %s at %r lies under the frame (the window's area %r)"
                              % (where, name, rect, area))
            for fault in checks.button_edge_faults(shot, rect, border, sides):
                faults.append("%s: %s at %r: %s" % (where, name, rect, fault))

    def check_size_fixed(self, app, title, fixed, faults):
        """A fixed window's least and largest size are its size, and a resize asked of the
        window manager leaves it so; a sizable window has no such bounds. Adds what is
        wrong to `faults`."""
        where = "%s %dx%d" % (title, app.size[0], app.size[1])
        wid = app.x.wait_window(title)[0]
        x, y, w, h = app.x.geometry(wid)
        least, largest = app.x.size_hints(wid)
        if not fixed:
            if least == largest:
                faults.append("%s: not sizable, its least and largest size %r" % (where, least))
            return
        if (least, largest) != ((w, h), (w, h)):
            faults.append("%s: least size %r and largest %r, not its size %r"
                          % (where, least, largest, (w, h)))
        if WM is None:
            return          # no window manager to ask: the X server resizes what it is told to
        app.x.xdotool("windowsize", wid, w - 200, h - 100)
        # The window manager deals with requests in turn: once the move asked after the
        # resize shows, the resize has been dealt with too.
        app.x.xdotool("windowmove", wid, x + 30, y + 20)
        moved = app.x.wait_geometry("%s moved" % title, wid, lambda g: g[:2] != (x, y))
        if moved[2:] != (w, h):
            faults.append("%s: resized to %r when asked" % (where, moved[2:]))
        app.x.xdotool("windowsize", wid, w, h)
        app.x.xdotool("windowmove", wid, x, y)
        app.x.wait_geometry("%s back in its place" % title, wid, lambda g: g == (x, y, w, h))

    def look(self, app, title, buttons, fixed):
        with self.subTest(window=title):
            faults = []
            self.check_window(app, title, buttons, faults)
            self.check_size_fixed(app, title, fixed, faults)
            self.assertEqual(faults, [], "\n".join(faults))

    def test_full_screen_windows_fit_the_screen(self):
        app = self.open_app()
        app.switch_records_on()
        t = app.title_layout()
        self.look(app, tour.TITLE, {n: (t.rect(n), 2, checks.SIDES) for n in (
            "opyomi", "opkaki", "cmdok", "cmdsiyosya", "cmdmondai", "cmdseiseki")}, fixed=True)

        # The writing drill with a stroke checked, so that its marking buttons are live.
        app.start_drill(SET_ROW, writing=True)
        wr = app.writing_layout()
        app.stroke_on_board(wr.rect("pickotae"))
        stroked = app.settled()
        app.x.click(*wr.rect("cmdtasikame").centre())
        app.wait_change(stroked)
        wr = app.writing_layout()
        buttons = {n: (wr.rect(n), 2, checks.SIDES)
                   for n in ("cmdtasikame", "cmdmaru", "cmdbatu", "cmdrensyu", "cmdtugi")}
        buttons.update({n: (wr.rect_in("pictool", n), 2, checks.SIDES) for n in (
            "cmdsen", "cmdkesu", "cmdyarinaosi", "cmdclear", "cmdfutosa", "cmdcolor")})
        self.look(app, tour.WRITING, buttons, fixed=True)
        app.choose_menu(0, 5)          # えらぶ → もどる
        app.x.wait_window(tour.TITLE)
        app.settled()

        # The reading drill and its keys, then a run to the score screen.
        app.start_drill(SET_ROW, writing=False)
        rd = app.reading_layout()
        buttons = {n: (rd.rect(n), 2, checks.SIDES) for n in ("cmdmodoru", "cmdtasikame", "cmdkesu")}
        # The keys, each of the rounded key size at the exact pitch, may overlap their
        # neighbours by a pixel, and a later key lies over an earlier one: the top and left
        # edges of every key show, the bottom and right ones of the last row and column.
        for i in range(len(layout.kana_keys())):
            row, column = divmod(i, layout.KEY_COLUMNS)
            sides = ("top", "left") + (("bottom",) if row == layout.KEY_ROWS - 1 else ()) \
                + (("right",) if column == layout.KEY_COLUMNS - 1 else ())
            buttons["key %d" % i] = (layout.kana_key_at(rd, i), 1, sides)
        self.look(app, tour.READING, buttons, fixed=False)
        tour.run_reading(app, self.problems(app), lambda i, shown: "あ")
        sc = app.score_layout()
        self.look(app, tour.SCORE, {n: (sc[n], 2, checks.SIDES) for n in (
            "cmdkekka", "Command1", "Command2", "Command3")}, fixed=True)


def line_width_places():
    """The line-width dialog's option buttons and OK, in its pixels (its table is in twips)."""
    rows = layout.table("writing/frmfutosa.cpp")
    def rect(name):
        w, h, l, t = (layout.placed(layout.f32(1 / 15), v) for v in rows[name])
        return l, t, w, h
    options = [rect("Option%d" % i) for i in range(1, 6)]
    return options, rect("Command1")


class Looks(Session):
    """Every window at the smallest and the largest screen: captions whole, Japanese faces,
    the drills' highlights over exactly their spans."""

    def check_captions(self, app, shot, places, faults, where):
        for rect, caption, family, kwargs in places:
            fault = checks.caption_fault(app, shot, rect, caption, family, **kwargs)
            if fault:
                faults.append("%s %dx%d: %s" % (where, app.size[0], app.size[1], fault))

    def dialog_places(self, app, title, source, scale, captions, family):
        """The captions of a dialog laid out below its menu bar, on the screen; `scale`
        turns its table's units into pixels."""
        x, y, w, h = app.window_origin(title)
        shot = app.settled()
        rects = layout.dialog((x, y), source, scale, app._menu_height(shot, y, x, x + w))
        return shot, [(rects[name], caption, family, dict(kw)) for name, caption, kw in captions]

    def close_dialog(self, app, title):
        app.x.key("Escape")
        app.x.wait_window(title, gone=True)
        app.settled()

    def look_at_everything(self, size):
        app = self.open_app(size)
        faults = []
        app.switch_records_on()
        app.choose_set(SET_ROW)
        shot = app.settled()
        t = app.title_layout(shot)
        plain = {}
        bold_red = {"text_colour": (255, 0, 0), "bold": True}
        self.check_captions(app, shot, [
            (t.rect("opyomi"), "よみかた", tour.PGOTHIC, bold_red),
            (t.rect("opkaki"), "かきかた", tour.PGOTHIC, bold_red),
            (t.rect("lbl1"), "もんだいをえらんでね", tour.GOTHIC,
             {"text_colour": (0, 0, 255), "clip": t.at(140, 40, 560, 40), "border": 0,
              "bold": True}),
            (t.rect("cmdok"), "がくしゅうをはじめる", tour.GOTHIC, {"bold": True}),
            (t.rect("cmdsiyosya"), "学習する人", tour.PGOTHIC, plain),
            (t.rect("cmdmondai"), "問題をつくる", tour.PGOTHIC, plain),
            (t.rect("cmdseiseki"), "せいせき", tour.PGOTHIC, plain),
        ], faults, "title screen")

        # The learner window.
        app.x.click(*t.rect("cmdsiyosya").centre())
        shot, places = self.dialog_places(app, tour.LEARNERS, "learners/frmsiyousya.cpp", 1 / 15, [
            ("Option1", "みんなで学習する", {}), ("Option3", "新しい学習者", {}),
            ("Command2", "決定", {}),
        ], tour.MINCHO)
        self.check_captions(app, shot, places, faults, "learner window")
        self.close_dialog(app, tour.LEARNERS)

        # The results window.
        app.x.click(*t.rect("cmdseiseki").centre())
        grades = [("op1(%d)" % i, "１２３４５６"[i] + "年", {}) for i in range(6)]
        shot, places = self.dialog_places(app, tour.RESULTS, "records/frmkekka.cpp", 1.0, [
            ("lblnamae", "あなたの名前をかいてね。", {"border": 0}), ("cmdkesu", "けす", {}),
            ("cmdok", "OK", {}), *grades,
        ], tour.PGOTHIC)
        self.check_captions(app, shot, places, faults, "results window")
        self.close_dialog(app, tour.RESULTS)

        # The problem editor.
        app.x.click(*t.rect("cmdmondai").centre())
        label = {"border": 0}
        shot, places = self.dialog_places(app, tour.EDITOR, "problems/frmmondai.cpp", 1 / 15, [
            ("Label1", "第１問", label), ("cmdyomikomu", "よみこむ", {}),
            ("Label3", "問題（１０文字まで、漢字にするところはカタカナかひらがなで）", label),
            ("Label4", "答え（２文字まで）", label), ("Label5", "位置", label),
            ("Label6", "文字数", label), ("cmdmodoru", "もどる", {}), ("cmdtugi", "次の問題", {}),
            ("cmdkesu", "けす", {}), ("cmdhozon", "保存する", {}), ("cmdcancel", "表紙へ", {}),
        ], tour.PGOTHIC)
        self.check_captions(app, shot, places, faults, "problem editor")
        x, y, w, h = app.window_origin(tour.EDITOR)
        ed = layout.dialog((x, y), "problems/frmmondai.cpp", 1 / 15, app._menu_height(shot, y, x, x + w))
        app.x.click(*ed["cmdcancel"].centre())
        app.x.wait_window(tour.TITLE)
        app.settled()

        # The writing drill, its tools and the line-width dialog.
        problems = self.problems(app)
        shot = app.start_drill(SET_ROW, writing=True)
        wr = app.writing_layout(shot)
        tool = wr.rect("pictool")
        def in_tool(name):
            w_, h_, l_, t_ = wr.rows[name]
            return layout.Rect(tool.x + layout.placed(wr.scale, l_), tool.y + layout.placed(wr.scale, t_),
                               layout.placed(wr.scale, w_), layout.placed(wr.scale, h_))
        self.check_captions(app, shot, [
            (wr.rect("lblkai"), "だい1もん", tour.MINCHO, {"border": 0, "text_colour": (0, 0, 255), "bold": True}),
            (wr.rect("cmdtasikame"), "たしかめ", tour.MINCHO, {}),
            (wr.rect("cmdrensyu"), "れんしゅう", tour.MINCHO, {}),
            (wr.rect("cmdtugi"), "つぎ", tour.MINCHO, {}),
            *[(in_tool(n), c, tour.MINCHO, {}) for n, c in (
                ("cmdsen", "せん"), ("cmdkesu", "けしごむ"), ("cmdyarinaosi", "やりなおす"),
                ("cmdclear", "けす"), ("cmdfutosa", "線の太さ"), ("cmdcolor", "線の色"))],
        ], faults, "writing drill")
        shown = tour.shown_problem(app, shot, problems, writing=True)
        self.assert_shown(shown)
        for fault in self.highlight_faults(app, shot, shown, writing=True):
            faults.append("writing drill %r: highlight %s" % (shown.text, fault))
        app.x.click(*in_tool("cmdfutosa").centre())
        x, y, w, h = app.window_origin(tour.LINE_WIDTH)
        shot = app.settled()
        options, ok = line_width_places()
        names = ["もっとほそい", "ほそい", "ふつう", "ふとい", "もっとふとい"]
        self.check_captions(app, shot, [
            (layout.Rect(x + l, y + t_, w_, h_), c, tour.PGOTHIC, {"bold": True})
            for (l, t_, w_, h_), c in zip(options + [ok], names + ["OK"])], faults, "line-width dialog")
        self.close_dialog(app, tour.LINE_WIDTH)
        app.choose_menu(0, 5)          # えらぶ → もどる
        app.x.wait_window(tour.TITLE)
        app.settled()

        # The reading drill and its keys, every highlight, then the score screen.
        shot = app.start_drill(SET_ROW, writing=False)
        rd = app.reading_layout(shot)
        keys = [(layout.kana_key(rd, c), c, tour.GOTHIC, {"border": 0})
                for c in layout.kana_keys() if c != "　"]
        self.check_captions(app, shot, [
            (rd.rect("lblkai"), "だい１もん", tour.GOTHIC, {"border": 0, "text_colour": (0, 0, 255)}),
            (rd.rect("cmdmodoru"), "もどる", tour.GOTHIC, {"bold": True, "text_colour": (128, 128, 128)}),
            (rd.rect("cmdtasikame"), "たしかめる", tour.GOTHIC, {"bold": True, }),
            (rd.rect("cmdkesu"), "けす", tour.GOTHIC, {"bold": True, }),
            *keys,
        ], faults, "reading drill")

        looked = set()

        def look(i, shown, shot):
            # The first look, before the check, shows the problem's highlight; by the second,
            # after the check, the result's second may be over and the next problem shown.
            if i in looked:
                return
            looked.add(i)
            for fault in self.highlight_faults(app, shot, shown, writing=False):
                faults.append("reading drill %r: highlight %s" % (shown.text, fault))

        tour.run_reading(app, problems, lambda i, shown: "あ", look)
        shot = app.settled()
        sc = app.score_layout()
        self.check_captions(app, shot, [
            (sc["Label1"], "あなたのとくてんは", tour.GOTHIC, {"border": 0, "text_colour": (0, 0, 255)}),
            (sc["Label2"], "0", tour.GOTHIC, {"bold": True, "border": 0, "text_colour": (255, 0, 0)}),
            (sc["Label3"], "てん", tour.GOTHIC, {"border": 0, "text_colour": (0, 255, 0)}),
            (sc["cmdmatigai"], "まちがえたもんだい", tour.GOTHIC, {}),
            (sc["cmdkekka"], "せいせきを見る", tour.GOTHIC, {}),
            (sc["Command1"], "もういちどする", tour.GOTHIC, {}),
            (sc["Command2"], "ちがうもんだいをする", tour.GOTHIC, {}),
            (sc["Command3"], "おわりにする", tour.GOTHIC, {}),
        ], faults, "score screen")
        self.assertEqual(faults, [], "\n".join(faults))

    def test_small_screen(self):
        self.look_at_everything((800, 600))

    def test_large_screen(self):
        self.look_at_everything((1920, 1080))


# The passes under a window manager: the placement walk at each of these sizes, the writing
# drill at each of these.
WM_PLACEMENT_SIZES = [(1366, 768), (1280, 800), (1024, 768)]
WM_RUN_SIZES = [(1366, 768), (1024, 768)]


def window_manager_suite():
    suite = unittest.TestSuite()
    for size in WM_PLACEMENT_SIZES:
        cls = type("Placement_%dx%d" % size, (Placement,), {"size": size})
        suite.addTest(cls("test_full_screen_windows_fit_the_screen"))
    for size in WM_RUN_SIZES:
        cls = type("RoadOfARun_%dx%d" % size, (RoadOfARun,), {"size": size})
        suite.addTest(cls("test_writing_drill"))
    return suite


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    APP_DIR = os.path.abspath(sys.argv.pop(1))
    if sys.argv[1:2] == ["--wm"]:
        WM = sys.argv[2]
        del sys.argv[1:3]
    missing = xsession.missing_tools()
    if missing:
        print("SKIP: the end-to-end tests need %s (apt-get install xvfb xdotool imagemagick x11-utils)"
              % ", ".join(missing))
        sys.exit(SKIP)
    sessioncase.clear_logs()
    if WM is None:
        unittest.main(verbosity=2)
    if WM not in xsession.WINDOW_MANAGERS:
        sys.exit("unknown window manager %r (known: %s)" % (WM, ", ".join(xsession.WINDOW_MANAGERS)))
    if shutil.which(WM) is None:
        print("SKIP: the window manager pass needs %s (apt-get install %s)" % (WM, WM))
        sys.exit(SKIP)
    result = unittest.TextTestRunner(verbosity=2).run(window_manager_suite())
    sys.exit(0 if result.wasSuccessful() else 1)

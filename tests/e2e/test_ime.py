#!/usr/bin/env python3
"""Japanese typed through a real input method (ibus with mozc) into the built program under
its own Xvfb: romaji composed into kana and committed with Enter in the reading drill, and a
sentence converted to kanji in the problem editor and saved.

    test_ime.py APP_DIR [unittest arguments]

APP_DIR is the built program folder (build/app); each test runs a fresh copy of it."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks    # noqa: E402
import ime       # noqa: E402
import ink       # noqa: E402
import layout    # noqa: E402
import sessioncase  # noqa: E402
import test_e2e  # noqa: E402
import tour      # noqa: E402
import xsession  # noqa: E402

SKIP = 77
APP_DIR = None
SET_FILE, SET_ROW = test_e2e.SET_FILE, test_e2e.SET_ROW

OPENBOX_RC = """<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <!-- Undecorated, so that every window lies where the program puts it. -->
    <application class="*"><decor>no</decor></application>
  </applications>
</openbox_config>
"""


def candidate_windows(app):
    """Where the input method's own windows (suggestions, candidates) show on the screen."""
    ids = app.x.xdotool("search", "--onlyvisible", "--classname", "mozc_renderer").split()
    return [layout.Rect(*app.x.geometry(w)) for w in ids]


def longest_run(row):
    runs = "".join("x" if v >= 0.35 else " " for v in row).split()
    return max((len(r) for r in runs), default=0)


class Look:
    """What a text box shows: the text read, its longest horizontal line of ink measured in
    characters of its face (a composition is underlined along its whole length, while no
    stroke of a glyph spans its whole advance), and whether colour shows (a conversion's
    highlight)."""

    def __init__(self, text, underline, coloured):
        self.text, self.underline, self.coloured = text, underline, coloured

    def composing(self, chars):
        return self.underline >= 0.9 * chars

    def __repr__(self):
        return "text %r, line of %.2f characters, %s" % (
            self.text, self.underline, "coloured" if self.coloured else "black on white")


class TextBox:
    """A line edit on the screen, read from its pixels: dark text in `family` at `points`,
    told apart from the `texts` it might show."""

    def __init__(self, app, rect, points, family, texts):
        self.app, self.family, self.texts = app, family, texts
        self.inner = layout.Rect(rect.x + 3, rect.y + 3, rect.w - 6, rect.h - 6)
        self.em = points * checks.DPI / 72

    def look(self):
        app = self.app
        # The input method's windows may lie over the box; they are asked for before and
        # after the grab, and left out.
        covered = candidate_windows(app)
        shot = app.x.grab()
        covered += candidate_windows(app)
        inner = self.inner
        mask = ink.ink_of(shot, inner, checks.near((0, 0, 0)))
        colour = False
        for y, row in enumerate(shot.crop_rows(inner.x, inner.y, inner.right, inner.bottom)):
            for x, (r, g, b) in enumerate(row):
                if any(c.x <= inner.x + x < c.right and c.y <= inner.y + y < c.bottom for c in covered):
                    mask[y][x] = 0.0
                elif max(r, g, b) - min(r, g, b) > 40:
                    colour = True
        text = None
        if ink.extent(mask) is not None:
            text, _, _ = ink.which(mask, self.texts, app.font(self.family))
        return Look(text, max(longest_run(row) for row in mask) / self.em, colour)

    def wait(self, what, ok, timeout=15):
        deadline = time.monotonic() + timeout
        while True:
            seen = self.look()
            if ok(seen):
                return seen
            if time.monotonic() > deadline:
                raise xsession.Timeout("%s: not seen within %ss (last: %r)" % (what, timeout, seen))
            time.sleep(0.05)


class ImeSession(sessioncase.SessionCase):
    size = (1024, 768)
    window_manager = False

    def open_app(self):
        try:
            user = ime.account()
        except (OSError, KeyError) as e:
            self.skipTest("no unprivileged user to run the input method as: %s" % e)
        app = tour.App(APP_DIR, self.size, user)
        self.close_at_end(app.x)
        im = ime.Ibus(app.x)
        self.addCleanup(im.close)
        im.start()
        if self.window_manager:
            rc = os.path.join(app.x.tmp, "openbox-rc.xml")
            with open(rc, "w") as f:
                f.write(OPENBOX_RC)
            app.x.start_wm("openbox", config_file=rc)
        app.start(tour.TITLE)
        return app

    def focus(self, app, title):
        # Without a window manager nothing gives a newly shown window the keyboard focus,
        # and Qt hands keys to the input method only in the focused window; a window
        # manager focuses the new window by itself.
        if not self.window_manager:
            app.x.xdotool("windowfocus", "--sync", app.x.wait_window(title)[0])


class ReadingDrill(ImeSession):
    def test_romaji_composes_the_reading_and_the_second_enter_checks_it(self):
        app = self.open_app()
        problems = tour.read_set(app.x.file(SET_FILE))
        shot = app.start_drill(SET_ROW, writing=False)
        self.focus(app, tour.READING)
        rd = app.reading_layout(shot)
        shown = tour.shown_problem(app, shot, problems, writing=False)
        reading = shown.span
        keys = ime.romaji_keys(reading)
        typed = "".join(keys)
        entry = TextBox(app, rd.rect("txtkana"), 60 * rd.scale, tour.MINCHO, [reading, typed])
        sentence = rd.rect("lblmondai")
        probe = (sentence.right - 4, sentence.bottom - 4)

        app.x.key(*keys)
        entry.wait("%r composed into %r" % (typed, reading),
                   lambda seen: seen.text == reading and seen.composing(len(reading)))
        # The first Enter commits the composition and checks nothing.
        app.x.key("Return")
        entry.wait("the composition committed", lambda seen: not seen.composing(len(reading)))
        shot = app.settled()
        seen = entry.look()
        self.assertEqual(seen.text, reading, "the entry after the committing Enter")
        self.assertFalse(seen.composing(len(reading)), seen)
        self.assertEqual(shot.rgb(*probe), (255, 255, 255), "the sentence still shows")
        self.assertIsNone(tour.result_mark(app, shot), "no mark after the committing Enter")
        # The second Enter checks the committed reading.
        app.x.key("Return")
        app.x.wait_for("the result", lambda s: s.rgb(*probe) != (255, 255, 255))
        shot = app.settled()
        self.assertEqual(tour.result_mark(app, shot), "○")
        picten = rd.rect("picten")
        w, h, l, t = rd.rows["lblten(0)"]
        first = layout.Rect(picten.x + layout.placed(rd.scale, l) + 2,
                            picten.y + layout.placed(rd.scale, t) + 2,
                            layout.placed(rd.scale, w) - 4, layout.placed(rd.scale, h) - 4)
        mark = ink.ink_of(shot, first, checks.near((0, 0, 0)))
        self.assertIsNotNone(ink.extent(mark), "the score mark of the first right answer")
        shown, _, _ = ink.which(mark, ["10", "20", "1", "0"], app.font(tour.GOTHIC), bold=True)
        self.assertEqual(shown, "10", "the score mark of the first right answer")


    def test_kana_key_after_a_composition_comes_after_it(self):
        app = self.open_app()
        problems = tour.read_set(app.x.file(SET_FILE))
        shot = app.start_drill(SET_ROW, writing=False)
        self.focus(app, tour.READING)
        rd = app.reading_layout(shot)
        reading = tour.shown_problem(app, shot, problems, writing=False).span
        if len(reading) < 2:
            self.skipTest("the first problem's reading has one character")
        first, rest = reading[0], reading[1:]
        entry = TextBox(app, rd.rect("txtkana"), 60 * rd.scale, tour.MINCHO,
                        [reading, rest + first, first, rest])
        sentence = rd.rect("lblmondai")
        probe = (sentence.right - 4, sentence.bottom - 4)
        # The first kana composed in romaji, the rest pressed on the on-screen keys.
        app.x.key(*ime.romaji_keys(first))
        entry.wait("%r composed" % first, lambda seen: seen.text == first and seen.composing(1))
        app.type_on_kana_keys(rest)
        seen = entry.wait("the reading in the order it was entered",
                          lambda seen: seen.text in (reading, rest + first) and not seen.composing(1))
        self.assertEqual(seen.text, reading)
        app.x.key("Return")
        app.x.wait_for("the result", lambda s: s.rgb(*probe) != (255, 255, 255))
        self.assertEqual(tour.result_mark(app, app.settled()), "○")


class ReadingDrillUnderOpenbox(ReadingDrill):
    """The same typing with openbox managing the windows and their focus."""
    window_manager = True

    def setUp(self):
        if shutil.which("openbox") is None:
            self.skipTest("openbox is not installed (apt-get install openbox)")


# The first problem's sentence is typed in romaji, its first word converted to kanji.
SENTENCE_KEYS = (["y", "a", "m", "a", "space"], ["n", "i", "n", "o", "b", "o", "r", "u"])
FIRST_PROBLEM = ("山にのぼる", "登", 3, 3)


class Editor(ImeSession):
    def test_moving_to_another_box_keeps_the_composition_in_its_own(self):
        app = self.open_app()
        app.x.click(*app.title_layout().rect("cmdmondai").centre())
        x, y, w, h = app.window_origin(tour.EDITOR)
        shot = app.settled()
        ed = layout.dialog((x, y), "problems/frmmondai.cpp", 1 / 15, app._menu_height(shot, y, x, x + w))
        digits = ["７", "7", "77", "７７", "3", "７3", "73"]
        position = TextBox(app, ed["Text3"], 12, tour.PGOTHIC, digits)
        length = TextBox(app, ed["Text4"], 12, tour.PGOTHIC, digits)
        app.x.click(*ed["Text3"].centre())
        app.x.key("7")
        # A digit is half a character wide: its composition is underlined along half an em.
        position.wait("7 composed in 位置", lambda seen: seen.text is not None and seen.composing(0.5))
        app.x.click(*ed["Text4"].centre())
        position.wait("7 committed in 位置", lambda seen: seen.text is not None and not seen.composing(0.5))
        # The box the focus moved to gets nothing of it, also once the input method is done.
        app.x.key("Zenkaku_Hankaku")
        app.x.key("3")
        # Without the input method's second copy of ７ in it, 文字数 takes the 3 typed now.
        length.wait("文字数 holding the 3 typed into it", lambda seen: seen.text == "3")
        self.assertIn(position.look().text, ("7", "７"), "位置 holds its digit once")

    def test_sentence_converted_to_kanji_is_saved(self):
        app = self.open_app()
        app.x.click(*app.title_layout().rect("cmdmondai").centre())
        x, y, w, h = app.window_origin(tour.EDITOR)
        shot = app.settled()
        ed = layout.dialog((x, y), "problems/frmmondai.cpp", 1 / 15, app._menu_height(shot, y, x, x + w))
        box = TextBox(app, ed["Text1"], 20.25, tour.MINCHO,
                      ["山", "やま", "yama", "山にのぼる", "山ninoboru", "にのぼる"])

        def problem_number():
            mask = ink.ink_of(app.settled(), ed["Label1"], checks.near((0, 0, 0)))
            shown, _, _ = ink.which(mask, ["第１問", "第 2 問"], app.font(tour.PGOTHIC))
            return shown

        app.x.click(*ed["Text1"].centre())
        app.x.key(*SENTENCE_KEYS[0])
        box.wait("やま converted to 山", lambda seen: seen.text == "山" and seen.coloured)
        # Enter commits the conversion and does not go on to the next problem.
        app.x.key("Return")
        box.wait("山 committed", lambda seen: seen.text == "山" and not seen.coloured)
        self.assertEqual(problem_number(), "第１問", "the committing Enter stays on the problem")
        app.x.key(*SENTENCE_KEYS[1])
        box.wait("にのぼる composed after 山",
                 lambda seen: seen.text == "山にのぼる" and seen.composing(4))
        app.x.key("Return")
        box.wait("にのぼる committed", lambda seen: seen.text == "山にのぼる" and not seen.composing(4))
        self.assertEqual(problem_number(), "第１問", "the committing Enter stays on the problem")
        # The input method off (半角/全角), the rest is typed as in the plain editor test.
        app.x.key("Zenkaku_Hankaku")
        typed = [FIRST_PROBLEM] + test_e2e.TYPED_SET[1:]
        tour.type_problems(app, ed, typed, first_sentence=False)
        self.assertEqual(tour.save_problems(app, ed, "00やまのもんだい"),
                         test_e2e.cp932_lines("9", *['"%s","%s",%d,%d' % p for p in typed]))

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    APP_DIR = os.path.abspath(sys.argv.pop(1))
    test_e2e.APP_DIR = APP_DIR
    why = None
    missing = xsession.missing_tools()
    if missing:
        why = "the end-to-end tests need %s (apt-get install xvfb xdotool imagemagick x11-utils)" \
            % ", ".join(missing)
    else:
        why = ime.missing()
    if why:
        print("SKIP: " + why)
        sys.exit(SKIP)
    sessioncase.clear_logs()
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""Brings every window of the built program into view under a private Xvfb at several
screen sizes and writes one PNG file per window and size.

    scripts/screenshots.py OUT_FOLDER [APP_DIR] [--sizes 800x600,1024x768,...] [--wm openbox]

APP_DIR defaults to build/app. With --wm the window manager frames the windows, and the
files' names end in its name. Needs xvfb, xdotool, imagemagick and x11-utils (and the
window manager)."""

import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import layout    # noqa: E402
import tour      # noqa: E402
import xsession  # noqa: E402

SIZES = "800x600,1024x768,1366x768,1920x1080"


def write_history(x):
    """Eleven runs in everyone's results and the kanji they asked and missed."""
    lines = ["11"]
    for i in range(1, 12):
        kind, name = ("かく", "01がっこう") if i % 3 else ("よむ", "05たべもの")
        lines += ['""', '"26/12/%02d"' % i, '"３年"', '"%s,%s"' % (kind, name), '"%d点"' % (i * 37 % 11 * 10)]
    tally = [("宿題", 9, 4, 0, 0), ("委員", 9, 3, 0, 0), ("黒板", 9, 1, 0, 0), ("味", 0, 0, 4, 2)]
    for name, text in (("kanji23.dat", lines),
                       ("kanji23.kan", [str(len(tally))] + ['"%s",%d,%d,%d,%d' % t for t in tally])):
        with open(x.file(name), "w", encoding="cp932", newline="") as f:
            f.write("".join(line + "\r\n" for line in text))


def tour_at(app_dir, size, out, wm=None):
    app = tour.App(app_dir, size, wm=wm)
    tag = "%dx%d" % size + ("_" + wm if wm else "")
    taken = []

    def shot(name):
        path = os.path.join(out, "%s_%s.png" % (name, tag))
        app.settled().save_png(path)
        taken.append(path)

    try:
        app.start()
        shot("01_title")
        app.switch_records_on()
        app.choose_set(0)
        shot("02_title_set_chosen")
        t = app.title_layout()

        app.x.click(*t.rect("cmdsiyosya").centre())
        app.x.wait_window(tour.LEARNERS)
        shot("03_learners")
        app.x.key("Escape")
        app.x.wait_window(tour.LEARNERS, gone=True)

        app.x.click(*t.rect("cmdseiseki").centre())
        app.x.wait_window(tour.RESULTS)
        shot("04_results_empty")
        app.x.key("Escape")
        app.x.wait_window(tour.RESULTS, gone=True)
        # Eleven earlier runs of both drills and their kanji, so that the results, their
        # chart and the weak kanji have something to show once the reading run is recorded.
        write_history(app.x)

        app.x.click(*t.rect("cmdmondai").centre())
        x, y, w, h = app.window_origin(tour.EDITOR)
        app.x.type("みずうみでおよぐ")
        shot("05_editor")
        menu = app._menu_height(app.x.grab(), y, x, x + w)
        ed = layout.dialog((x, y), "problems/frmmondai.cpp", 1 / 15, menu)
        app.x.click(*ed["cmdcancel"].centre())
        app.x.wait_window(tour.TITLE)
        app.settled()

        problems = tour.read_set(app.x.file("01がっこう.ka3"))
        app.start_drill(0, writing=True)
        shot("06_writing")
        wr = app.writing_layout()
        app.stroke_on_board(wr.rect("pickotae"))
        app.x.click(*wr.rect("cmdtasikame").centre())
        shot("07_writing_checked")
        # きのう → 書き順を見る: the model answer in the stroke-order face; then きのう →
        # 書き順でれんしゅう and れんしゅう: the grey model on the board in that face.
        app.choose_menu(1, 6)
        shot("07b_writing_stroke_order")
        app.choose_menu(1, 7)
        app.x.click(*wr.rect("cmdrensyu").centre())
        shot("07c_writing_stroke_order_practice")
        # きのう → ますめ: the guide cross under the practice model.
        app.choose_menu(1, 10)
        shot("07d_writing_guide")
        app.choose_menu(1, 10)
        tool = wr.rect("pictool")
        w_, h_, l_, t_ = wr.rows["cmdfutosa"]
        app.x.click(tool.x + layout.placed(wr.scale, l_ + w_ // 2),
                    tool.y + layout.placed(wr.scale, t_ + h_ // 2))
        app.x.wait_window(tour.LINE_WIDTH)
        shot("08_line_width")
        app.x.key("Escape")
        app.x.wait_window(tour.LINE_WIDTH, gone=True)
        app.choose_menu(0, 5)
        app.x.wait_window(tour.TITLE)
        app.settled()

        app.start_drill(0, writing=False)
        shot("09_reading")
        first = []

        def answer(i, shown):
            return shown.span if i % 3 else "あ"

        def look(i, shown, screen):
            if i == 0 and len(first) < 2:
                first.append(screen)
                path = os.path.join(out, "%s_%s.png" % ("10_reading_entry" if len(first) == 1
                                                         else "11_reading_checked", tag))
                screen.save_png(path)
                taken.append(path)

        tour.run_reading(app, problems, answer, look)
        shot("12_score")
        app.x.click(*app.score_layout()["cmdkekka"].centre())
        app.x.wait_window(tour.RESULTS)
        shot("13_results")
        x, y, w, h = app.window_origin(tour.RESULTS)
        app.choose_menu(1, 0, (x, y), w)     # グラフ → せいせきのグラフ
        app.x.wait_window(tour.CHART)
        shot("14_chart")
        app.x.key("Escape")
        app.x.wait_window(tour.CHART, gone=True)
        app.choose_menu(1, 1, (x, y), w)     # グラフ → にがてなかんじ
        app.x.wait_window(tour.WEAK_KANJI)
        shot("15_weak_kanji")
        app.x.key("Escape")
        app.x.wait_window(tour.WEAK_KANJI, gone=True)
        app.x.key("Escape")
        app.x.wait_window(tour.RESULTS, gone=True)

        # The problems missed in that run once more, and the end of that short run.
        app.settled()
        app.x.click(*app.score_layout()["cmdmatigai"].centre())
        app.x.wait_window(tour.READING)
        shot("16_missed_once_more")
        tour.run_reading(app, problems, lambda i, shown: shown.span, count=4)
        shot("17_missed_score")

        # A writing run with three ×, and the first of those three once more.
        app.x.click(*app.score_layout()["Command2"].centre())
        app.x.wait_window(tour.TITLE)
        app.settled()
        problems = tour.read_set(app.x.file("01がっこう.ka3"))
        app.start_drill(0, writing=True)
        tour.run_writing(app, problems, lambda i, shown: i not in (2, 5, 8))
        app.settled()
        app.x.click(*app.score_layout()["cmdmatigai"].centre())
        app.x.wait_window(tour.WRITING)
        shot("18_writing_missed_once_more")
    except BaseException:
        app.x.keep_logs(os.path.join(out, "logs_" + tag))
        raise
    finally:
        app.close()
    return taken


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("app_dir", nargs="?", default=os.path.join(HERE, "..", "build", "app"))
    parser.add_argument("--sizes", default=SIZES)
    parser.add_argument("--wm", choices=xsession.WINDOW_MANAGERS,
                        help="take the shots with this window manager framing the windows")
    args = parser.parse_args()
    missing = xsession.missing_tools()
    if missing:
        sys.exit("missing %s: apt-get install xvfb xdotool imagemagick x11-utils" % ", ".join(missing))
    if args.wm and shutil.which(args.wm) is None:
        sys.exit("missing %s: apt-get install %s" % (args.wm, args.wm))
    os.makedirs(args.out, exist_ok=True)
    for size in args.sizes.split(","):
        w, h = (int(v) for v in size.split("x"))
        for path in tour_at(os.path.abspath(args.app_dir), (w, h), args.out, args.wm):
            print("wrote", path)


if __name__ == "__main__":
    main()

"""Where the program places its controls, computed as the program does: the design values
of each window's layout table (read from the window's source), times the window's scale,
on the panel centred below the menu bar."""

import os
import re
import struct

SOURCE_DIR = os.environ.get("KANJI_SOURCE_DIR",
                            os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def placed(scale, design_value):
    # Single-precision product, rounded to the nearest integer with halves to even.
    return round(f32(f32(scale) * design_value))


def fit_scale(inner, design):
    return min(f32(inner[0] / design[0]), f32(inner[1] / design[1]))


def table(source, name="kLayout"):
    """The rows {"name", width, height, left, top} of a layout table in a source file."""
    with open(os.path.join(SOURCE_DIR, source), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"LayoutRow\s+%s\[\]\s*=\s*\{(.*?)\n\};" % name, text, re.S)
    assert m, "%s: no table %s" % (source, name)
    rows = {}
    for row in re.finditer(r'\{"([^"]+)",\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}', m.group(1)):
        rows[row.group(1)] = tuple(int(v) for v in row.groups()[1:])
    return rows


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    @property
    def right(self):
        return self.x + self.w

    @property
    def bottom(self):
        return self.y + self.h

    def centre(self):
        return self.x + self.w // 2, self.y + self.h // 2

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.x, self.y, self.w, self.h)


class FullScreen:
    """A full-screen window of design size `design` on a screen of `size`, its menu bar
    `menu` pixels high; `rows` its layout table."""

    def __init__(self, size, menu, design, rows):
        inner = (size[0], size[1] - menu)
        self.scale = fit_scale(inner, design)
        width = placed(self.scale, design[0])
        self.origin = (max(0, (inner[0] - width) // 2), menu)
        self.rows = rows

    def rect(self, name):
        w, h, l, t = self.rows[name]
        s = self.scale
        return Rect(self.origin[0] + placed(s, l), self.origin[1] + placed(s, t),
                    placed(s, w), placed(s, h))

    def at(self, left, top, width=0, height=0):
        s = self.scale
        return Rect(self.origin[0] + placed(s, left), self.origin[1] + placed(s, top),
                    placed(s, width), placed(s, height))


def title(size, menu):
    return FullScreen(size, menu, (800, 555), table("title/frmhyosi.cpp"))


def writing(size, menu):
    return FullScreen(size, menu, (1016, 650), table("writing/frmkanjik.cpp"))


def reading(size, menu):
    rows = table("reading/frmkanjiy1.cpp")
    rows.update(table("reading/frmkanjiy1.cpp", "kBoardRow"))
    return FullScreen(size, menu, (790, 573), rows)


KANA_ROWS = None


def kana_keys():
    """The captions of the reading drill's 90 kana keys, by index (row × 18 + column)."""
    global KANA_ROWS
    if KANA_ROWS is None:
        with open(os.path.join(SOURCE_DIR, "reading/kana_keyboard.cpp"), encoding="utf-8") as f:
            text = f.read()
        block = re.search(r"kRows\[kKeyRows\]\s*=\s*\{(.*?)\};", text, re.S).group(1)
        KANA_ROWS = "".join(re.findall(r'u"([^"]*)"', block))
        assert len(KANA_ROWS) == 90, len(KANA_ROWS)
    return KANA_ROWS


def kana_key(window, char):
    """The rectangle of the key that types `char` on the reading drill's board."""
    index = kana_keys().index(char)
    board = window.rect("picboard")
    s = window.scale
    side = placed(s, 40)
    return Rect(board.x + placed(s, index % 18 * 40), board.y + placed(s, index // 18 * 40),
                side, side)


def score_screen(size):
    """The score screen's parts, sized from fifths of the screen's height."""
    W, H = size
    u = H // 5
    a = u // 5

    def at(k):
        return int(k * u + 0.5)

    return {
        "Label1": Rect(0, 0, W, u),
        "Label2": Rect(2 * u, u, 2 * u, 2 * u),
        "Label3": Rect(4 * u, 2 * u, u, 3 * a),
        "lblseikai": Rect(u, 3 * u, 4 * u, at(3.5) - 3 * u),
        "cmdmatigai": Rect(W - 2 * u, at(3.5), 2 * u, at(3.75) - at(3.5)),
        "cmdkekka": Rect(W - 2 * u, at(3.75), 2 * u, at(4.0) - at(3.75)),
        "Command1": Rect(W - 2 * u, at(4.0), 2 * u, at(4.25) - at(4.0)),
        "Command2": Rect(W - 2 * u, at(4.25), 2 * u, at(4.5) - at(4.25)),
        "Command3": Rect(W - 2 * u, at(4.5), 2 * u, at(4.75) - at(4.5)),
    }


def dialog(origin, source, scale=1.0, menu=0):
    """Controls of a dialog or editor whose inner area starts at `origin` (below its menu)."""
    rows = table(source)
    x0, y0 = origin[0], origin[1] + menu
    return {name: Rect(x0 + placed(scale, l), y0 + placed(scale, t), placed(scale, w), placed(scale, h))
            for name, (w, h, l, t) in rows.items()}

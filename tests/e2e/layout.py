"""Where the program places its controls, computed as the program does: the design values
of each window's layout table (read from the window's source), times the window's scale,
on the panel centred below the menu bar. A full-screen window's area is its client area as
the X server reports it (inside a window manager's frame), or for a window without frame
just the screen's size."""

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


def table(source, with_anchor=False):
    """The places {"name": (width, height, left, top)} of the controls in a window's table of
    controls, read from its source: each row's `.name` and `.place`; with_anchor adds whether
    the left edge is measured from the right. A width of kFill is -1."""
    with open(os.path.join(SOURCE_DIR, source), encoding="utf-8") as f:
        text = f.read()
    rows = {}
    for row in re.finditer(r'\.name = "([^"]+)"[^{}]*?\.place = \{([^}]*)\}', text):
        values = [v.strip() for v in row.group(2).split(",")]
        numbers = tuple(-1 if v.endswith("kFill") else int(v) for v in values[:4])
        from_right = len(values) > 4 and values[4] == "true"
        rows[row.group(1)] = numbers + (from_right,) if with_anchor else numbers
    assert rows, "%s: no table of controls" % source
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

    def inside(self, other):
        return (other.x <= self.x and other.y <= self.y and self.right <= other.right
                and self.bottom <= other.bottom)

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.x, self.y, self.w, self.h)


def client_area(area):
    """A window's client area: a Rect on the screen as it is, a size (width, height) as a
    window at the screen's top-left corner."""
    return area if isinstance(area, Rect) else Rect(0, 0, area[0], area[1])


class FullScreen:
    """A full-screen window of design size `design` with the client area `area`, its menu
    bar `menu` pixels high; `rows` its layout table."""

    def __init__(self, area, menu, design, rows):
        self.area = client_area(area)
        inner = (self.area.w, self.area.h - menu)
        self.scale = fit_scale(inner, design)
        width = placed(self.scale, design[0])
        self.origin = (self.area.x + max(0, (inner[0] - width) // 2), self.area.y + menu)
        self.rows = rows

    def rect(self, name):
        w, h, l, t = self.rows[name]
        s = self.scale
        return Rect(self.origin[0] + placed(s, l), self.origin[1] + placed(s, t),
                    placed(s, w), placed(s, h))

    def rect_in(self, panel, name):
        """A control of the table placed on the control `panel` rather than on the window."""
        w, h, l, t = self.rows[name]
        box = self.rect(panel)
        s = self.scale
        return Rect(box.x + placed(s, l), box.y + placed(s, t), placed(s, w), placed(s, h))

    def at(self, left, top, width=0, height=0):
        s = self.scale
        return Rect(self.origin[0] + placed(s, left), self.origin[1] + placed(s, top),
                    placed(s, width), placed(s, height))


def title(area, menu):
    return FullScreen(area, menu, (800, 555), table("title/frmhyosi.cpp"))


def writing(area, menu):
    return FullScreen(area, menu, (1016, 650), table("writing/frmkanjik.cpp"))


def reading(area, menu):
    rows = table("reading/frmkanjiy1.cpp")
    # The first score mark, placed by the drill beside its table: the others follow its pitch.
    with open(os.path.join(SOURCE_DIR, "reading/frmkanjiy1.cpp"), encoding="utf-8") as f:
        mark = re.search(r"kMarkZero\{(\d+), (\d+), (\d+), (\d+)\}", f.read())
    assert mark, "reading/frmkanjiy1.cpp: no kMarkZero"
    rows["lblten(0)"] = tuple(int(v) for v in mark.groups())
    return FullScreen(area, menu, (790, 573), rows)


KANA_ROWS = None
# The board's keys: rows × columns.
KEY_ROWS, KEY_COLUMNS = 5, 18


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
    return kana_key_at(window, kana_keys().index(char))


def kana_key_at(window, index):
    """The rectangle of the index-th key (row × 18 + column) of the reading drill's board."""
    board = window.rect("picboard")
    s = window.scale
    side = placed(s, 40)
    row, column = divmod(index, KEY_COLUMNS)
    return Rect(board.x + placed(s, column * 40), board.y + placed(s, row * 40), side, side)


def score_screen(area):
    """The score screen's parts, placed from u = H // 5 of its client area's height in
    twentieths of u, each edge rounded; the buttons' column measured from the right edge."""
    area = client_area(area)
    W, H = area.w, area.h
    s = f32((H // 5) / 20)

    def x(design, from_right):
        return W - placed(s, design) if from_right else placed(s, design)

    parts = {}
    for name, (w, h, l, t, from_right) in table("records/frmtokuten.cpp", with_anchor=True).items():
        left = x(l, from_right)
        width = W if w == -1 else x(l - w if from_right else l + w, from_right) - left
        top = placed(s, t)
        parts[name] = Rect(area.x + left, area.y + top, width, placed(s, t + h) - top)
    return parts


def dialog(origin, source, scale=1.0, menu=0):
    """Controls of a dialog or editor whose inner area starts at `origin` (below its menu)."""
    rows = table(source)
    x0, y0 = origin[0], origin[1] + menu
    return {name: Rect(x0 + placed(scale, l), y0 + placed(scale, t), placed(scale, w), placed(scale, h))
            for name, (w, h, l, t) in rows.items()}

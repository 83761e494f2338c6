"""Checks on the pixels of the real screen: a highlight over exactly its span, captions that
fit their controls, Japanese text in a Japanese face."""

from collections import Counter

import ink
import layout

DPI = 96


def em_pixels(points):
    return round(points * DPI / 72)


def highlight_faults(shot, sentence, box, pos, span_len, text_len, points, ground):
    """What is wrong with a highlight `box` over the characters pos .. pos + span_len - 1 of
    a sentence of text_len full-width characters drawn at sentence's top-left corner in a
    face of `points`. An empty list when the box covers exactly the span's glyphs."""
    em = em_pixels(points)
    faults = []
    # A full-width character advances by the face's size in pixels, whole or rounded.
    exact = points * DPI / 72
    lefts = (sentence.x + (pos - 1) * em, sentence.x + (pos - 1) * exact)
    if not min(lefts) - 2 <= box.x <= max(lefts) + 2:
        faults.append("left edge at %d, the span's first character starts at %d"
                      % (box.x, round(lefts[0])))
    if abs(box.w - span_len * em) > 3:
        faults.append("width %d for %d characters of %d px" % (box.w, span_len, em))
    if abs(box.y - sentence.y) > 1:
        faults.append("top at %d, the sentence's at %d" % (box.y, sentence.y))
    # The span's own glyphs lie inside the box, close to both of its edges.
    inside = ink.ink_of(shot, box, lambda p: max(0.0, (255 - p[1]) / 255.0))
    e = ink.extent(inside)
    if e is None:
        faults.append("no characters in the highlight")
    else:
        l, _, r, _ = e
        if l > em // 3 or box.w - r > em // 3:
            faults.append("its characters stand %d and %d px from its edges" % (l, box.w - r))
    # The sentence around it: no glyph is cut by its edges, and the neighbours start and
    # end right beside it.
    row = layout.Rect(sentence.x, box.y, max(sentence.w, box.right - sentence.x + em), box.h)
    mask = ink.ink_of(shot, row, ink.away_from(ground))
    cols = ink.column_ink(mask)
    bx0, bx1 = box.x - row.x, box.right - row.x
    for x in range(bx0, min(bx1, len(cols))):
        cols[x] = 0          # the box itself
    # Glyphs keep a side bearing of a pixel or more, so the columns right beside a box
    # that ends between two characters hold no ink.
    edge = 1
    for side, near_cols in (("left", cols[max(0, bx0 - edge):bx0]), ("right", cols[bx1:bx1 + edge])):
        if any(near_cols):
            faults.append("a character of the sentence is cut by the %s edge of the highlight "
                          "(ink %r beside it)" % (side, near_cols))
    if pos > 1:
        left_ink = [x for x in range(max(0, bx0 - em), bx0) if cols[x]]
        if not left_ink or bx0 - left_ink[-1] > em // 2:
            faults.append("the character before the span does not end beside the highlight")
    if pos + span_len - 1 < text_len:
        right_ink = [x for x in range(bx1, min(len(cols), bx1 + em)) if cols[x]]
        if not right_ink or right_ink[0] - bx1 > em // 2:
            faults.append("the character after the span does not start beside the highlight")
    return faults


def ground_of(shot, rect):
    """The commonest colour of a rectangle: the face of a control or the ground of a label."""
    counts = Counter(p for row in shot.crop_rows(rect.x, rect.y, rect.right, rect.bottom)
                     for p in row)
    return counts.most_common(1)[0][0]


def rim_colour(shot, rect):
    """The commonest colour along the edges of a rectangle: the ground a caption stands on."""
    rows = shot.crop_rows(rect.x, rect.y, rect.right, rect.bottom)
    rim = rows[0] + rows[-1] + [r[0] for r in rows] + [r[-1] for r in rows]
    return Counter(rim).most_common(1)[0][0]


def near(colour):
    """Ink is what is close to the text's colour: a border or a neighbour's face is not."""
    def weight(p):
        return max(0.0, 1.0 - sum(abs(a - b) for a, b in zip(p, colour)) / 120.0)
    return weight


def towards(ground, colour):
    """Ink weight of a pixel on the way from the ground to the text colour, as antialiased
    text mixes them; a colour off that way (a border, another control) is no ink."""
    d = [c - g for c, g in zip(colour, ground)]
    dd = sum(v * v for v in d) or 1

    def weight(p):
        q = [a - g for a, g in zip(p, ground)]
        t = max(0.0, min(1.0, sum(a * b for a, b in zip(q, d)) / dd))
        off = sum(abs(a - t * b) for a, b in zip(q, d))
        return t * max(0.0, 1.0 - off / 90.0)
    return weight


PUNCTUATION = "。、（）()・"


def shortened(caption):
    """The caption without its first and without its last character that carries much ink
    (a stop or a bracket beside it goes too): what a caption cut at one side shows."""
    out = []
    head = caption.lstrip(PUNCTUATION)
    if len(head) > 1:
        out.append(head[1:])
    tail = caption.rstrip(PUNCTUATION)
    if len(tail) > 1:
        out.append(tail[:-1])
    return out


def caption_fault(app, shot, rect, caption, family, text_colour=(0, 0, 0), clip=None, border=3,
                  bold=False):
    """Why `caption` does not show whole in the control at `rect`; None when it does.
    A control clips what it draws at its own rectangle, so a caption that is cut off leaves
    a straight edge of ink along a side of that rectangle; and what shows must look like
    the caption more than like the caption short of its first or its last character, or
    like boxes for characters the face lacks. `border` is the width of a button's border,
    drawn in colours of its own; `clip` narrows the rectangle looked at where another
    control overlaps the control."""
    area = clip or rect
    rect = layout.Rect(rect.x + border, rect.y + border, rect.w - 2 * border, rect.h - 2 * border)
    area = layout.Rect(area.x + border, area.y + border, area.w - 2 * border, area.h - 2 * border)
    mask = ink.ink_of(shot, area, towards(rim_colour(shot, area), text_colour))
    e = ink.extent(mask)
    if e is None:
        return "%r: no caption to be seen in %r" % (caption, rect)
    edges = {"left": [r[0] for r in mask], "right": [r[-1] for r in mask],
             "top": mask[0], "bottom": mask[-1]}
    if clip:
        # Only the sides that are the control's own.
        edges = {k: v for k, v in edges.items()
                 if getattr(area, {"left": "x", "right": "right", "top": "y", "bottom": "bottom"}[k])
                 == getattr(rect, {"left": "x", "right": "right", "top": "y", "bottom": "bottom"}[k])}
    for side, line in edges.items():
        # The tip of a round stroke may touch the edge; a cut leaves a run of ink along it.
        inked = [v >= 0.5 for v in line]
        longest = max((len(r) for r in "".join("x" if i else " " for i in inked).split()), default=0)
        if longest >= 4 or sum(inked) >= 12:
            return "%r: cut off at the %s side of %r" % (caption, side, rect)
    # Beside a long caption one character more or less is too fine to tell by its look;
    # there the edges tell a cut.
    candidates = [caption] + (shortened(caption) if len(caption) <= 12 else [])
    # A box drawn for a character the face lacks looks like a hollow square.
    candidates.append("□" * len(caption))
    best, d, _ = ink.which(mask, candidates, app.font(family),
                             grid=(max(24, 4 * len(caption)), 12), bold=bold)
    if best != caption or d > 0.4:
        return "%r: the control shows something else (nearest %r at %.3f)" % (caption, best, d)
    return None


# The borders of the full-screen windows' buttons, raised, or sunk while pressed or chosen:
# each side's colour, top and left first. They are 2 px wide (3 px sunk), the kana keys' 1 px.
BUTTON_EDGES = {"raised": ((192, 192, 192), (128, 128, 128)), "sunk": ((64, 64, 64), (96, 96, 96))}
SIDES = ("top", "left", "bottom", "right")


def button_edge_faults(shot, rect, border=2, sides=SIDES):
    """Why the screen does not show a button with its border exactly along `rect`; an empty
    list when it does. Along each of `sides` the `border` outermost lines of pixels (corners
    left out) are that side's border colour, and the line just beyond is not."""
    faults = []
    inset = 3

    def line(side, k):
        # The k-th line of pixels in from the side (k = -1: just beyond it); None off the screen.
        if side in ("top", "bottom"):
            y = rect.y + k if side == "top" else rect.bottom - 1 - k
            if not 0 <= y < shot.height:
                return None
            return shot.crop_rows(rect.x + inset, y, rect.right - inset, y + 1)[0]
        x = rect.x + k if side == "left" else rect.right - 1 - k
        if not 0 <= x < shot.width:
            return None
        return [row[0] for row in shot.crop_rows(x, rect.y + inset, x + 1, rect.bottom - inset)]

    for side in sides:
        colours = {edges[SIDES.index(side) // 2] for edges in BUTTON_EDGES.values()}
        lines = [line(side, k) for k in range(border)]
        if None in lines:
            faults.append("%s edge off the screen" % side)
            continue
        pixels = [p for ln in lines for p in ln]
        seen = set(pixels)
        if len(seen) != 1 or not seen <= colours:
            faults.append("%s edge shows %s, not a border" % (side, Counter(pixels).most_common(3)))
            continue
        beyond = line(side, -1)
        if beyond is not None and set(beyond) == seen:
            faults.append("the border goes on beyond the %s edge" % side)
    return faults

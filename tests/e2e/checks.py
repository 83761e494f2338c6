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
    want_left = sentence.x + (pos - 1) * em
    if abs(box.x - want_left) > 3 + (pos - 1):
        faults.append("left edge at %d, the span's first character starts at %d" % (box.x, want_left))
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
    edge = 2
    if any(cols[max(0, bx0 - edge):bx0]) or any(cols[bx1:bx1 + edge]):
        faults.append("a character of the sentence is cut by an edge of the highlight")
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


def near(colour):
    def weight(p):
        return max(0.0, 1.0 - sum(abs(a - b) for a, b in zip(p, colour)) / 240.0)
    return weight


def caption_fault(app, shot, rect, caption, family, border=3, text_colour=None):
    """Why `caption` does not show whole inside the control at `rect`; None when it does.
    The ink inside the control's border must keep clear of the border, and it must look like
    the caption more than like the caption short of its first or its last character."""
    inner = layout.Rect(rect.x + border, rect.y + border, rect.w - 2 * border, rect.h - 2 * border)
    ground = ground_of(shot, inner)
    mask = ink.ink_of(shot, inner, near(text_colour) if text_colour else ink.away_from(ground))
    e = ink.extent(mask)
    if e is None:
        return "%r: no caption to be seen in %r" % (caption, rect)
    l, t, r, b = e
    if l == 0 or t == 0 or r == inner.w or b == inner.h:
        return "%r: its ink reaches the edge of its control %r (ink %r)" % (caption, rect, e)
    candidates = [caption]
    if len(caption) > 1:
        candidates += [caption[1:], caption[:-1]]
    # A box drawn for a character the face lacks looks like a hollow square.
    candidates.append("□" * len(caption))
    best, d, _ = ink.which(mask, candidates, app.font(family))
    if best != caption or d > 0.16:
        return "%r: the control shows something else (nearest %r at %.3f)" % (caption, best, d)
    return None

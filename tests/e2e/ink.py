"""Reading text off the screen without help from the program: the ink of a region, its
extent, and which of a few candidate texts it shows (compared with renderings of the
candidates in the same typeface by ImageMagick)."""

import subprocess

from xsession import parse_ppm


def font_file(family):
    return subprocess.run(["fc-match", "-f", "%{file}", family], capture_output=True,
                          text=True, check=True).stdout


def ink_of(screen, rect, is_ink):
    """A 2-D list of ink weights (0..1) of the rectangle, from is_ink(rgb) -> weight."""
    return [[is_ink(p) for p in row] for row in screen.crop_rows(rect.x, rect.y, rect.right, rect.bottom)]


def dark_on_light(p):
    return max(0.0, min(1.0, (255 - min(p)) / 200.0))


def away_from(ground):
    """Ink is whatever differs from the ground colour."""
    def weight(p):
        return min(1.0, sum(abs(a - b) for a, b in zip(p, ground)) / 300.0)
    return weight


def extent(mask, threshold=0.35):
    """(left, top, right, bottom) of the ink, right and bottom exclusive; None if no ink."""
    cols = [x for x in range(len(mask[0]) if mask else 0) if any(r[x] >= threshold for r in mask)]
    rows = [y for y, r in enumerate(mask) if any(v >= threshold for v in r)]
    if not cols:
        return None
    return cols[0], rows[0], cols[-1] + 1, rows[-1] + 1


def column_ink(mask, threshold=0.35):
    return [sum(1 for r in mask if r[x] >= threshold) for x in range(len(mask[0]))]


def runs(columns, min_gap=1):
    """Runs of inked columns as (start, end) pairs, split at gaps of min_gap empty columns."""
    out, start, gap = [], None, 0
    for x, n in enumerate(columns + [0] * min_gap):
        if n:
            if start is None:
                start = x
            gap = 0
            end = x + 1
        elif start is not None:
            gap += 1
            if gap >= min_gap:
                out.append((start, end))
                start = None
    return out


def render(text, font, pixel_size, bold=False):
    """The ink of `text` drawn black on white by ImageMagick; bold as a face made bold by
    widening its strokes."""
    stroke = ["-stroke", "black", "-strokewidth", str(pixel_size / 40)] if bold else []
    blob = subprocess.run(
        ["convert", "-background", "white", "-fill", "black", *stroke, "-font", font,
         "-pointsize", str(pixel_size), "-density", "72", "label:" + text, "-depth", "8", "ppm:-"],
        capture_output=True, check=True).stdout
    shot = parse_ppm(blob)

    class Whole:
        x, y, right, bottom = 0, 0, shot.width, shot.height
    return ink_of(shot, Whole, dark_on_light)


_rendered = {}


def rendered(text, font, pixel_size, bold=False):
    key = (text, font, pixel_size, bold)
    if key not in _rendered:
        _rendered[key] = render(text, font, pixel_size, bold)
    return _rendered[key]


def fingerprint(mask, grid=(24, 12)):
    """The ink inside its own extent, averaged onto a grid: independent of size and place."""
    box = extent(mask)
    if box is None:
        return None
    l, t, r, b = box
    gw, gh = grid
    cells = []
    for j in range(gh):
        y0, y1 = t + (b - t) * j // gh, max(t + (b - t) * (j + 1) // gh, t + (b - t) * j // gh + 1)
        for i in range(gw):
            x0, x1 = l + (r - l) * i // gw, max(l + (r - l) * (i + 1) // gw, l + (r - l) * i // gw + 1)
            total = sum(mask[y][x] for y in range(y0, y1) for x in range(x0, x1))
            cells.append(total / ((y1 - y0) * (x1 - x0)))
    return (r - l) / (b - t), cells


def distance(a, b):
    (ra, ca), (rb, cb) = a, b
    return sum(abs(x - y) for x, y in zip(ca, cb)) / len(ca) + abs(ra - rb) * 0.2


def which(mask, candidates, font, pixel_size=80, grid=(24, 12), bold=False):
    """The candidate text whose rendering looks most like the ink, and how sure that is
    (the distance to the best and to the second best)."""
    seen = fingerprint(mask, grid)
    assert seen is not None, "no ink to read"
    scored = sorted((distance(seen, fingerprint(rendered(c, font, pixel_size, bold), grid)), c)
                    for c in set(candidates))
    best = scored[0]
    second = scored[1][0] if len(scored) > 1 else float("inf")
    return best[1], best[0], second

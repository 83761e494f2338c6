#include "widgets/stroke_order_text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace widgets {

namespace {

// The measures below are in ems of the font. They were taken over the kanji of school years
// 1-3 in the face: a digit is 0.048-0.064 high and at most 0.045 wide, drawn with lines about
// 0.007 thick; the kanji's strokes are about 0.029 thick, and its smallest part (a dot)
// measures 0.09 or more.

// The mask's resolution: pixels per em. A digit's line is some 3.6 pixels wide there, a
// stroke 15.
constexpr qreal kMaskEm = 512;
// The opening's disc: it fits in every stroke and in no line of a digit.
constexpr qreal kOpeningRadius = 0.009;
// A piece of a number fits in a square of this side; so does every digit that the face draws
// on its own, and no part of a kanji.
constexpr qreal kDigitSide = 0.075;
// A left-over piece of at least this area (em²) is a digit or most of one. The opening also
// leaves flecks where a stroke turns a sharp corner: none reaches this.
constexpr qreal kDigitArea = 0.00008;
// A smaller piece (down to kCrumbArea) is the part of a digit that a stroke crossing it cut
// off, when it lies beside a number; elsewhere it is a fleck of a stroke and stays there.
constexpr qreal kCrumbArea = 0.00003;
// How far apart pieces of one number lie at most: the gap between the digits of "12", or
// between the two parts of a digit that a stroke crosses.
constexpr qreal kNumberGap = 0.03;
constexpr qreal kCrumbGap = 0.02;
// A number is at most this many times as high as a digit and this many times as wide: two
// numbers one above the other, or side by side at different heights, never make one.
constexpr qreal kNumberHeight = 1.15;
constexpr qreal kNumberWidth = 1.8;
// How many pixels of the mask a cut out of a stroke reaches beyond the digit, at most.
constexpr int kMostCutGrowth = 3;
// The halo's pen, as a share of the grown number's height.
constexpr qreal kHaloWidth = 0.2;

// The squared distance from each pixel of `targets` (of a w × h grid) to the nearest seed:
// exact up to reach², and more than reach² beyond; 0 for the other pixels. Each pixel looks
// at the columns within `reach`, each of which knows its nearest seed above and below.
std::vector<int> near_distances(const std::vector<char>& seeds, const std::vector<char>& targets, int w, int h,
                                int reach)
{
    const int far = reach + 1;
    std::vector<int> down(size_t(w) * h), up(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            down[i] = seeds[i] ? 0 : (y > 0 ? std::min(far, down[i - w] + 1) : far);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            up[i] = seeds[i] ? 0 : (y < h - 1 ? std::min(far, up[i + w] + 1) : far);
        }
    std::vector<int> out(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (!targets[i])
                continue;
            int best = 2 * far * far;
            for (int dx = std::max(-reach, -x); dx <= std::min(reach, w - 1 - x); ++dx) {
                const int dy = std::min(down[i + dx], up[i + dx]);
                if (dy < far)
                    best = std::min(best, dx * dx + dy * dy);
            }
            out[i] = best;
        }
    return out;
}

// One closed outline of the glyphs, with its bounds and its signed area (positive turning
// the way the face's outer outlines turn on screen).
struct Contour {
    QPainterPath path;
    QRectF bounds;
    qreal area = 0;
};

qreal signed_area(const QPolygonF& polygon)
{
    qreal twice = 0;
    for (qsizetype i = 0; i + 1 < polygon.size(); ++i)
        twice += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    if (!polygon.isEmpty())
        twice += polygon.last().x() * polygon.first().y() - polygon.first().x() * polygon.last().y();
    return twice / 2;
}

std::vector<Contour> contours_of(const QPainterPath& path)
{
    std::vector<Contour> out;
    QPainterPath current;
    auto finish = [&] {
        if (current.isEmpty())
            return;
        current.closeSubpath();
        current.setFillRule(Qt::WindingFill);
        const QList<QPolygonF> polygons = current.toSubpathPolygons();
        out.push_back({current, current.boundingRect(),
                       polygons.isEmpty() ? 0 : signed_area(polygons.first())});
        current = QPainterPath();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            finish();
            current.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            current.lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            current.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    finish();
    // The face's outer outlines turn one way and its holes the other; the largest outline
    // is an outer one.
    const auto largest = std::max_element(out.begin(), out.end(), [](const Contour& a, const Contour& b) {
        return std::abs(a.area) < std::abs(b.area);
    });
    if (largest != out.end() && largest->area < 0)
        for (Contour& c : out)
            c.area = -c.area;
    return out;
}

// A piece of the glyphs that the opening took away, in the mask's pixels.
struct Piece {
    QRect box;
    int pixels = 0;
    int label = 0;
    QPoint deepest;  // its pixel farthest from the background
    int depth = -1;
};

int gap_between(const QRect& a, const QRect& b)
{
    const int across = std::max(a.left() - (b.left() + b.width()), b.left() - (a.left() + a.width()));
    const int down = std::max(a.top() - (b.top() + b.height()), b.top() - (a.top() + a.height()));
    return std::max({0, across, down});
}

struct Cluster {
    QRect box;
    std::vector<int> pieces;
};

// Gathers the pieces into numbers: the digit-sized pieces, the closest two clusters first,
// as long as the two fit in one number; then each crumb beside a number joins it.
std::vector<Cluster> gather(const std::vector<Piece>& pieces)
{
    std::vector<int> digits, crumbs;
    std::vector<int> heights;
    for (int i = 0; i < int(pieces.size()); ++i) {
        if (pieces[i].pixels >= kDigitArea * kMaskEm * kMaskEm) {
            digits.push_back(i);
            heights.push_back(pieces[i].box.height());
        } else {
            crumbs.push_back(i);
        }
    }
    std::vector<Cluster> clusters;
    if (digits.empty())
        return clusters;
    // A digit's height: that of the upper quartile, since a digit joined to a stroke may have
    // lost part of its height.
    const auto quartile = heights.begin() + qsizetype(heights.size() * 3 / 4);
    std::nth_element(heights.begin(), quartile, heights.end());
    const qreal digit_height = *quartile;
    const auto fits = [&](const QRect& r) {
        return r.height() <= kNumberHeight * digit_height && r.width() <= kNumberWidth * digit_height;
    };
    for (int i : digits)
        clusters.push_back({pieces[i].box, {i}});
    const int number_gap = int(std::lround(kNumberGap * kMaskEm));
    for (;;) {
        int best = number_gap + 1, a = -1, b = -1;
        for (int i = 0; i < int(clusters.size()); ++i)
            for (int j = i + 1; j < int(clusters.size()); ++j) {
                const int gap = gap_between(clusters[i].box, clusters[j].box);
                if (gap < best && fits(clusters[i].box | clusters[j].box)) {
                    best = gap;
                    a = i;
                    b = j;
                }
            }
        if (a < 0)
            break;
        clusters[a].box |= clusters[b].box;
        clusters[a].pieces.insert(clusters[a].pieces.end(), clusters[b].pieces.begin(), clusters[b].pieces.end());
        clusters.erase(clusters.begin() + b);
    }
    const int crumb_gap = int(std::lround(kCrumbGap * kMaskEm));
    for (int i : crumbs) {
        int best = crumb_gap + 1;
        Cluster* near = nullptr;
        for (Cluster& c : clusters) {
            const int gap = gap_between(c.box, pieces[i].box);
            if (gap < best && fits(c.box | pieces[i].box)) {
                best = gap;
                near = &c;
            }
        }
        if (near) {
            near->box |= pieces[i].box;
            near->pieces.push_back(i);
        }
    }
    return clusters;
}

// The glyphs drawn at kMaskEm pixels per em, without smoothing: a pixel is ink when its
// centre lies inside.
struct Mask {
    int w = 0, h = 0;
    QTransform to_mask;  // from the text's coordinates to the mask's pixels
    std::vector<char> ink;
};

Mask mask_of(const QPainterPath& glyphs, qreal em, int margin)
{
    Mask m;
    const qreal scale = kMaskEm / em;
    const QRectF bounds = glyphs.boundingRect();
    m.w = int(std::ceil(bounds.width() * scale)) + 2 * margin;
    m.h = int(std::ceil(bounds.height() * scale)) + 2 * margin;
    m.to_mask = QTransform::fromTranslate(-bounds.left(), -bounds.top())
        * QTransform::fromScale(scale, scale) * QTransform::fromTranslate(margin, margin);
    QImage image(m.w, m.h, QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter p(&image);
        p.setTransform(m.to_mask);
        p.fillPath(glyphs, Qt::white);
    }
    m.ink.resize(size_t(m.w) * size_t(m.h));
    for (int y = 0; y < m.h; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < m.w; ++x)
            m.ink[size_t(y) * m.w + x] = row[x] >= 128;
    }
    return m;
}

// The pixels of `labels` in `box` that carry one of `wanted`, `grow` pixels wider on every
// side and with every hole filled (the loop of a 6 with them), as a path in the mask's
// pixels: its edges run along the pixels' edges.
QPainterPath outline_of(const std::vector<int>& labels, int w, const QRect& box, const std::vector<int>& wanted,
                        int grow)
{
    // A grid over the box and a pixel more round it: 1 for the cut, 2 for what lies outside.
    const QRect grid = box.adjusted(-grow - 1, -grow - 1, grow + 1, grow + 1);
    const int gw = grid.width(), gh = grid.height();
    std::vector<char> cell(size_t(gw) * gh, 0);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (std::find(wanted.begin(), wanted.end(), labels[size_t(y) * w + x]) != wanted.end())
                for (int dy = -grow; dy <= grow; ++dy)
                    for (int dx = -grow; dx <= grow; ++dx)
                        cell[size_t(y + dy - grid.top()) * gw + (x + dx - grid.left())] = 1;
    std::vector<int> stack{0};
    cell[0] = 2;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % gw, y = i / gw;
        for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
            if (nx >= 0 && ny >= 0 && nx < gw && ny < gh && cell[size_t(ny) * gw + nx] == 0) {
                cell[size_t(ny) * gw + nx] = 2;
                stack.push_back(ny * gw + nx);
            }
    }
    QRegion region;
    for (int y = 0; y < gh; ++y) {
        int run = -1;
        for (int x = 0; x <= gw; ++x) {
            const bool in = x < gw && cell[size_t(y) * gw + x] != 2;
            if (in && run < 0)
                run = x;
            if (!in && run >= 0) {
                region += QRect(grid.left() + run, grid.top() + y, x - run, 1);
                run = -1;
            }
        }
    }
    QPainterPath path;
    path.addRegion(region);
    return path.simplified();
}

// The pixels of `window` (in the mask) that a path covers, and those that a second path
// covers (1 and 2), drawn as the mask is: a pixel is covered when its centre lies inside.
std::vector<char> coverage(const QRect& window, const QTransform& to_mask, const QPainterPath& one,
                           const QPainterPath& two = {})
{
    QImage image(window.size(), QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter p(&image);
        p.setTransform(to_mask * QTransform::fromTranslate(-window.left(), -window.top()));
        p.fillPath(one, QColor(1, 1, 1));
        p.fillPath(two, QColor(2, 2, 2));
    }
    std::vector<char> out(size_t(window.width()) * window.height());
    for (int y = 0; y < window.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        std::copy(row, row + window.width(), out.begin() + qsizetype(y) * window.width());
    }
    return out;
}

// The strokes less the cuts, and each cut's part of them. Set operations on painter paths
// now and then lose a hole of the strokes (as at one size of 負); the result is therefore
// checked against the mask, pixel for pixel, and an empty result is handed back when it is
// wrong.
std::optional<std::pair<QPainterPath, std::vector<QPainterPath>>>
cut_out(const QPainterPath& strokes, const std::vector<QPainterPath>& cuts, const Mask& mask)
{
    const QTransform to_text = mask.to_mask.inverted();
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    std::vector<QPainterPath> parts(cuts.size());
    for (size_t n = 0; n < cuts.size(); ++n)
        if (!cuts[n].isEmpty()) {
            parts[n] = strokes.intersected(to_text.map(cuts[n]));
            all.addPath(cuts[n]);
        }
    const QPainterPath rest = strokes.subtracted(to_text.map(all));
    QPainterPath all_parts;
    for (const QPainterPath& part : parts)
        all_parts.addPath(part);
    // Over the strokes and the cuts, where anything may have changed.
    const QRect window = (mask.to_mask.mapRect(strokes.boundingRect()).toAlignedRect() | all.boundingRect().toAlignedRect())
                             .adjusted(-1, -1, 1, 1);
    const std::vector<char> made = coverage(window, mask.to_mask, rest, all_parts);
    const std::vector<char> cut = coverage(window, QTransform(), all);
    const std::vector<char> whole = coverage(window, mask.to_mask, strokes);
    // A pixel's centre near a curve may fall on the other side once the operations have
    // flattened it (up to 2 % of the strokes' pixels over the kanji of years 1-3); a lost hole
    // is a third of them.
    int wrong = 0, ink = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        ink += whole[i] != 0;
        wrong += made[i] != (whole[i] ? (cut[i] ? 2 : 1) : 0);
    }
    if (wrong > 16 + ink / 20)
        return std::nullopt;
    return std::pair{rest, parts};
}

} // namespace

StrokeOrderPaths split_stroke_numbers(const QString& text, const QFont& font)
{
    StrokeOrderPaths out;
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    glyphs.addText(0, 0, font, text);
    out.kanji = glyphs;
    const qreal em = QFontInfo(font).pixelSize();
    if (glyphs.isEmpty() || em <= 0)
        return out;

    // The pieces that the opening takes away.
    const qreal radius = kOpeningRadius * kMaskEm;
    const int margin = int(std::ceil(radius)) + 2;
    const Mask mask = mask_of(glyphs, em, margin);
    const int w = mask.w, h = mask.h;
    std::vector<char> background(mask.ink.size());
    for (size_t i = 0; i < mask.ink.size(); ++i)
        background[i] = !mask.ink[i];
    const int within = int(std::ceil(radius));
    const std::vector<int> depth = near_distances(background, mask.ink, w, h, within);
    std::vector<char> core(mask.ink.size());
    for (size_t i = 0; i < core.size(); ++i)
        core[i] = mask.ink[i] && depth[i] > radius * radius;
    const std::vector<int> from_core = near_distances(core, mask.ink, w, h, within);

    std::vector<int> labels(mask.ink.size(), -1);
    std::vector<Piece> pieces;
    std::vector<size_t> stack;
    const int side = int(kDigitSide * kMaskEm);
    for (size_t start = 0; start < labels.size(); ++start) {
        if (!mask.ink[start] || from_core[start] <= radius * radius || labels[start] >= 0)
            continue;
        Piece piece;
        piece.label = int(pieces.size());
        labels[start] = piece.label;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const int x = int(i % size_t(w)), y = int(i / size_t(w));
            ++piece.pixels;
            piece.box |= QRect(x, y, 1, 1);
            if (depth[i] > piece.depth) {
                piece.depth = depth[i];
                piece.deepest = QPoint(x, y);
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const size_t n = size_t(ny) * w + nx;
                    if (mask.ink[n] && from_core[n] > radius * radius && labels[n] < 0) {
                        labels[n] = piece.label;
                        stack.push_back(n);
                    }
                }
        }
        pieces.push_back(piece);
    }
    std::vector<Piece> kept;
    for (const Piece& p : pieces)
        if (p.pixels >= kCrumbArea * kMaskEm * kMaskEm && p.box.width() <= side && p.box.height() <= side)
            kept.push_back(p);
    const std::vector<Cluster> clusters = gather(kept);
    if (clusters.empty())
        return out;

    // The outlines: each digit that the face draws on its own, with its holes, goes to the
    // number whose piece lies in it; a piece in a stroke's outline is cut out of it.
    const QTransform to_text = mask.to_mask.inverted();
    std::vector<Contour> contours = contours_of(glyphs);
    const qreal digit_side = kDigitSide * em;
    std::vector<int> owner(contours.size(), -1);  // the number an outline goes to
    const auto is_digit = [&](const Contour& c) {
        return c.area > 0 && c.bounds.width() < digit_side && c.bounds.height() < digit_side;
    };
    std::vector<std::vector<int>> cut(clusters.size());  // the labels cut out of strokes
    for (int n = 0; n < int(clusters.size()); ++n) {
        for (int index : clusters[n].pieces) {
            const Piece& piece = kept[index];
            const QPointF at = to_text.map(QPointF(piece.deepest) + QPointF(0.5, 0.5));
            int in = -1;
            for (int c = 0; c < int(contours.size()); ++c)
                if (is_digit(contours[c]) && contours[c].bounds.contains(at) && contours[c].path.contains(at))
                    in = c;
            if (in >= 0)
                owner[in] = n;
            else
                cut[n].push_back(piece.label);
        }
    }
    // A hole goes with the smallest outer outline around it.
    std::vector<int> around(contours.size(), -1);
    for (int c = 0; c < int(contours.size()); ++c) {
        if (contours[c].area >= 0)
            continue;
        const QPointF on = contours[c].path.elementAt(0);
        for (int d = 0; d < int(contours.size()); ++d)
            if (contours[d].area > 0 && contours[d].bounds.contains(contours[c].bounds)
                && contours[d].path.contains(on) && (around[c] < 0 || contours[d].area < contours[around[c]].area))
                around[c] = d;
        if (around[c] >= 0)
            owner[c] = owner[around[c]];
    }

    out.kanji = QPainterPath();
    out.kanji.setFillRule(Qt::WindingFill);
    out.numbers.resize(qsizetype(clusters.size()));
    for (QPainterPath& number : out.numbers)
        number.setFillRule(Qt::WindingFill);
    for (int c = 0; c < int(contours.size()); ++c)
        if (owner[c] >= 0)
            out.numbers[owner[c]].addPath(contours[c].path);

    // The strokes that digits are joined to, each outer outline with its holes: those that
    // reach where a cut may go.
    std::vector<QRectF> reach(clusters.size());
    for (int n = 0; n < int(clusters.size()); ++n)
        if (!cut[n].empty()) {
            const int g = kMostCutGrowth + 1;
            reach[n] = to_text.mapRect(QRectF(clusters[n].box.adjusted(-g, -g, g, g)));
        }
    std::vector<char> joined(contours.size(), 0);
    for (int c = 0; c < int(contours.size()); ++c)
        if (owner[c] < 0 && contours[c].area > 0)
            for (const QRectF& r : reach)
                if (!r.isNull() && contours[c].bounds.intersects(r))
                    joined[c] = 1;
    for (int c = 0; c < int(contours.size()); ++c)
        if (owner[c] < 0 && contours[c].area < 0 && around[c] >= 0)
            joined[c] = joined[around[c]];
    QPainterPath strokes;
    strokes.setFillRule(Qt::WindingFill);
    for (int c = 0; c < int(contours.size()); ++c) {
        if (owner[c] >= 0)
            continue;
        if (joined[c])
            strokes.addPath(contours[c].path);
        else
            out.kanji.addPath(contours[c].path);
    }
    std::vector<QPainterPath> cuts(clusters.size());
    if (!strokes.isEmpty()) {
        // Cut a pixel wider, the operations meet the outlines elsewhere (負 at one size needs
        // three); when none does, the digits stay in the strokes, drawn there small under
        // their grown copies.
        std::optional<std::pair<QPainterPath, std::vector<QPainterPath>>> done;
        for (int grow = 1; !done && grow <= kMostCutGrowth; ++grow) {
            for (int n = 0; n < int(clusters.size()); ++n)
                if (!cut[n].empty())
                    cuts[n] = outline_of(labels, w, clusters[n].box, cut[n], grow);
            done = cut_out(strokes, cuts, mask);
        }
        if (done) {
            out.kanji.addPath(done->first);
            for (int n = 0; n < int(clusters.size()); ++n)
                out.numbers[n].addPath(done->second[n]);
        } else {
            out.kanji.addPath(strokes);
            for (int n = 0; n < int(clusters.size()); ++n)
                if (!cuts[n].isEmpty())
                    out.numbers[n].addPath(strokes.intersected(to_text.map(cuts[n])));
        }
    }
    out.numbers.removeIf([](const QPainterPath& number) { return number.isEmpty(); });
    return out;
}

QPointF text_origin(const QRectF& box, Qt::Alignment align, const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    const qreal height = metrics.height();
    qreal x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - width;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    qreal y = box.top();
    if (align & Qt::AlignBottom)
        y = box.bottom() - height;
    else if (align & Qt::AlignVCenter)
        y = box.top() + (box.height() - height) / 2;
    return {x, y + metrics.ascent()};
}

namespace {

// `number` scaled about the centre of its bounds so that it is at least `min_height` high;
// as it is when it is already as high.
QPainterPath enlarged_number(const QPainterPath& number, qreal min_height)
{
    const QRectF bounds = number.boundingRect();
    if (bounds.height() <= 0 || bounds.height() >= min_height)
        return number;
    const qreal factor = min_height / bounds.height();
    const QPointF centre = bounds.center();
    const QTransform grow = QTransform::fromTranslate(-centre.x(), -centre.y())
        * QTransform::fromScale(factor, factor) * QTransform::fromTranslate(centre.x(), centre.y());
    return grow.map(number);
}

// Where the grown numbers go. Grown about their centres, numbers that the face sets close
// together (one above the other inside a small box of a kanji) come to lie over each other;
// each two that do are pushed apart, along the way in which they overlap least, until none
// does: a column of numbers stays a column, in its order, as near as it can be to where the
// face put it. Numbers side by side stay farther apart than the digits of one number, so that
// "1" beside "2" never reads as "12". A number that was not grown stays where it is.
QList<QPointF> placed(const QList<QRectF>& boxes, const QList<bool>& movable, const QRectF& line)
{
    constexpr qreal kApartAcross = 0.6, kApartDown = 0.15;  // of the numbers' height
    constexpr int kRounds = 100;
    QList<QRectF> at = boxes;
    const auto room = [&](qsizetype i) {
        const qreal across = kApartAcross * at[i].height() / 2, down = kApartDown * at[i].height() / 2;
        return at[i].adjusted(-across, -down, across, down);
    };
    const auto keep_in_line = [&](qsizetype i) {
        QRectF& r = at[i];
        r.moveLeft(std::clamp(r.left(), line.left(), std::max(line.left(), line.right() - r.width())));
        r.moveTop(std::clamp(r.top(), line.top(), std::max(line.top(), line.bottom() - r.height())));
    };
    for (int round = 0; round < kRounds; ++round) {
        bool moved = false;
        for (qsizetype i = 0; i < at.size(); ++i)
            for (qsizetype j = i + 1; j < at.size(); ++j) {
                if (!movable[i] && !movable[j])
                    continue;
                const QRectF a = room(i), b = room(j);
                const QRectF both = a & b;
                if (both.isEmpty())
                    continue;
                // Apart by the smaller overlap, each moving half of it (or the one that may
                // move all of it), the one above (or to the left) one way.
                QPointF push;
                if (both.height() <= both.width())
                    push = QPointF(0, a.center().y() <= b.center().y() ? both.height() : -both.height());
                else
                    push = QPointF(a.center().x() <= b.center().x() ? both.width() : -both.width(), 0);
                const qreal share_i = movable[i] ? (movable[j] ? 0.5 : 1.0) : 0.0;
                at[i].translate(-push * share_i);
                at[j].translate(push * (1 - share_i));
                keep_in_line(i);
                keep_in_line(j);
                moved = true;
            }
        if (!moved)
            break;
    }
    QList<QPointF> offsets;
    for (qsizetype i = 0; i < at.size(); ++i)
        offsets.append(at[i].topLeft() - boxes[i].topLeft());
    return offsets;
}

} // namespace

ReadableNumbers readable_numbers(const StrokeOrderPaths& paths, const QString& text, const QFont& font,
                                 qreal min_height)
{
    ReadableNumbers out;
    QList<QRectF> boxes;
    bool any_grown = false;
    for (const QPainterPath& number : paths.numbers) {
        const bool grown = number.boundingRect().height() < min_height;
        any_grown |= grown;
        out.grown.append(grown);
        out.numbers.append(enlarged_number(number, min_height));
        boxes.append(out.numbers.last().boundingRect());
    }
    if (!any_grown)
        return out;
    const QFontMetricsF metrics(font);
    QRectF line(0, -metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
    for (const QRectF& box : boxes)
        line |= box;
    const QList<QPointF> offsets = placed(boxes, out.grown, line);
    for (qsizetype i = 0; i < out.numbers.size(); ++i)
        out.numbers[i].translate(offsets[i]);
    return out;
}

StrokeOrderText::StrokeOrderText(const QString& text, const QFont& font, qreal min_number_height)
    : m_text(text), m_font(font), m_min_height(min_number_height)
{
    const StrokeOrderPaths paths = split_stroke_numbers(text, font);
    m_kanji = paths.kanji;
    ReadableNumbers readable = readable_numbers(paths, text, font, min_number_height);
    m_numbers = std::move(readable.numbers);
    // The halos are outlined once: stroking a path costs more than filling it.
    for (qsizetype i = 0; i < m_numbers.size(); ++i) {
        if (!readable.grown[i]) {
            m_halos.append(QPainterPath());
            continue;
        }
        QPainterPathStroker halo;
        halo.setWidth(kHaloWidth * m_numbers[i].boundingRect().height());
        halo.setJoinStyle(Qt::RoundJoin);
        m_halos.append(halo.createStroke(m_numbers[i]));
    }
}

bool StrokeOrderText::made_for(const QString& text, const QFont& font, qreal min_number_height) const
{
    return text == m_text && font == m_font && min_number_height == m_min_height;
}

void StrokeOrderText::draw(QPainter& painter, QPointF origin, const QColor& ink, const QColor& halo) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.fillPath(m_kanji, ink);
    for (qsizetype i = 0; i < m_numbers.size(); ++i) {
        painter.fillPath(m_halos[i], halo);
        painter.fillPath(m_numbers[i], ink);
    }
    painter.restore();
}

void draw_stroke_order_text(QPainter& painter, const QRectF& box, Qt::Alignment align, const QString& text,
                            const QFont& font, const QColor& ink, const QColor& halo, qreal min_number_height)
{
    const StrokeOrderText made(text, font, min_number_height);
    made.draw(painter, text_origin(box, align, text, font), ink, halo);
}

} // namespace widgets

/*
 * Turns the straight strokes of the stroke-order table into pointer points on a board and packs
 * them with an answer as trials. reference_trials chooses seed, area and partner kanji, and
 * written_reference draws one character into the area it is given. The two list readers only
 * supply kanji names to callers. Each random draw advances a shared generator, so adding, removing
 * or moving a draw changes the writings that follow from the same seed.
 */
#include "reference_writing.h"

#include <QFile>
#include <QLineF>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

using namespace handwriting;

namespace {

QPointF along(QPointF a, QPointF b, qreal t)
{
    return a + (b - a) * t;
}

// A unit vector at `degrees` from `direction`.
QPointF turned(QPointF direction, qreal degrees)
{
    const qreal r = degrees * std::numbers::pi / 180;
    return QPointF(direction.x() * std::cos(r) - direction.y() * std::sin(r),
                   direction.x() * std::sin(r) + direction.y() * std::cos(r));
}

} // namespace

Strokes written_reference(const Reference& reference, QRectF area, quint32 seed,
                          const PenStyle& style)
{
    QRandomGenerator random(seed);
    const auto uniform = [&](qreal lo, qreal hi) { return lo + (hi - lo) * random.generateDouble(); };
    const qreal size = std::min(area.width(), area.height());
    const qreal scale = size / kReferenceBox;
    // For an area of 210 x 260 at (20, 60) the size is 210 and the centre (125, 190), so the
    // origin is (20, 85).
    const QPointF origin = area.center() - QPointF(size, size) / 2;
    const auto on_board = [&](QPointF p) {
        // Each end gets its own offset, so strokes that meet in the table may miss each other
        // slightly here. At size 210 the default jitter is at most 4.2 pixels on each axis.
        return origin + p * scale + QPointF(uniform(-1, 1), uniform(-1, 1)) * style.jitter * size;
    };

    Strokes out;
    for (const ReferenceStroke& r : reference) {
        const QPointF a = on_board(r.start);
        const QPointF b = on_board(r.end);
        const qreal length = QLineF(a, b).length();
        // A stroke without length has no direction; pointing it right avoids dividing by zero and
        // still gives the bend and hooks an axis.
        const QPointF unit = length > 0 ? (b - a) / length : QPointF(1, 0);
        const QPointF normal(-unit.y(), unit.x());
        // A length of 52 at spacing 5 gives 10 steps, so 11 points; even a dot gets three.
        const int steps = std::max(2, int(std::lround(length / style.spacing)));
        // One slow bend along the stroke, of a random size and phase.
        const qreal bend = uniform(-1, 1) * style.wobble * size;
        const qreal phase = uniform(0, std::numbers::pi);

        Stroke s;
        if (style.hook > 0) {
            // The pen lands a little off and comes into the start, turning there by 60 to
            // 150 degrees.
            const qreal turn = uniform(60, 150);
            // The vector points from the start back to where the pen lands, hence 180 - turn: for
            // a turn of 60 it lies 120 degrees from the stroke's direction.
            const QPointF in = turned(unit, (180 - turn) * (random.bounded(2) ? 1 : -1));
            const qreal reach = style.hook * size * uniform(0.7, 1.3);
            s << a + in * reach << a + in * reach / 2;
        }
        for (int i = 0; i <= steps; ++i) {
            const qreal t = qreal(i) / steps;
            // The second sine is 0 at t = 0 and t = 1, so the bend leaves both ends in place,
            // whatever the phase.
            const qreal sway = bend * std::sin(std::numbers::pi * t + phase) * std::sin(std::numbers::pi * t);
            s << along(a, b, t) + normal * (sway + uniform(-0.3, 0.3));
        }
        if (style.hook > 0) {
            // And flicks off as it lifts, turning as much.
            const QPointF off = turned(unit, uniform(60, 150) * (random.bounded(2) ? 1 : -1));
            const qreal reach = style.hook * size * uniform(0.7, 1.3);
            s << b + off * reach / 2 << b + off * reach;
        }
        out.append(s);
    }
    return out;
}

QStringList characters_in_section(const QString& characters_txt, const QString& section)
{
    QFile f(characters_txt);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    bool in_section = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(u'#')) {
            // The colon ends the name, and any other line starting with # closes the section.
            in_section = line.startsWith(QStringLiteral("# ") + section + u':');
        } else if (in_section && !line.isEmpty()) {
            out.append(line);
        }
    }
    return out;
}

QStringList characters_in_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            out.append(line);
    }
    return out;
}

QList<ReferenceTrial> reference_trials(const StrokeOrder& table, const QStringList& kanji,
                                       int writings, bool halves,
                                       const PenStyle& style)
{
    const QSizeF board(500, 380);
    QList<ReferenceTrial> out;
    for (qsizetype k = 0; k < kanji.size(); ++k) {
        // A kanji the table lacks gets no trials, so the result can be shorter than kanji times
        // writings.
        const std::optional<Reference> reference = table.of(kanji[k]);
        if (!reference)
            continue;
        const quint32 code = kanji[k].toUcs4().value(0);
        for (int w = 0; w < writings; ++w) {
            // Code points lie 64 seeds apart, enough for 32 writings in both modes. For 一 (19968),
            // the second writing as a half gets 1277952 + 2 + 1 = 1277955.
            const quint32 seed = code * 64 + quint32(w) * 2 + (halves ? 1 : 0);
            QRandomGenerator random(seed ^ 0x5eedu);
            const auto uniform = [&](qreal lo, qreal hi) {
                return lo + (hi - lo) * random.generateDouble();
            };
            ReferenceTrial t;
            t.kanji = kanji[k];
            t.board = board;
            if (!halves) {
                const qreal side = board.height() * uniform(0.75, 0.95);
                const QPointF centre(board.width() / 2 + uniform(-40, 40),
                                     board.height() / 2 + uniform(-15, 15));
                t.answer = kanji[k];
                t.strokes = written_reference(*reference,
                                              QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)),
                                              seed, style);
            } else {
                // The random step is 0 to size - 2, so the index comes round to any place but k:
                // with five kanji and k = 3 it gives 4, 0, 1 or 2.
                const QString other = kanji[(k + 1 + qsizetype(random.bounded(quint32(kanji.size() - 1)))) % kanji.size()];
                t.index = int(random.bounded(2));
                t.answer = t.index == 0 ? kanji[k] + other : other + kanji[k];
                for (int half = 0; half < 2; ++half) {
                    const std::optional<Reference> written =
                        half == t.index ? reference : table.of(other);
                    const qreal side = board.width() / 2 * uniform(0.8, 0.92);
                    // The halves are centred near x = 125 and 375. With a side of at most 230 and
                    // a shift below 8, the left area ends by 248 and the right begins after 252.
                    const QPointF centre(board.width() / 4 * (1 + 2 * half) + uniform(-8, 8),
                                         board.height() / 2 + uniform(-20, 20));
                    t.strokes += written_reference(
                        written.value_or(Reference{}),
                        QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)), seed + 1 + half, style);
                }
            }
            out.append(t);
        }
    }
    return out;
}

/*
 * Holds reference strokes by code point, converts them to and from a checksummed binary form, and
 * compares written strokes with them. from_bytes() checks each entry as it parses and hands out a
 * table only after the last byte is accounted for; to_bytes() writes the same layout and relies on
 * the limits that insert() and from_bytes() enforce. For a comparison, check_answer_order()
 * assigns strokes to characters, and check_order() tests count, order and direction in turn. It
 * returns at the first mismatch, because each test relies on the one before.
 */
#include "handwriting/stroke_order.h"

#include "handwriting/hooks.h"
#include "handwriting/script.h"
#include "handwriting/split.h"

#include <QFile>
#include <QLineF>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace handwriting {

namespace {

constexpr char kMagic[4] = {'K', 'J', 'S', 'O'};
// Magic 4 bytes, version 2, box 2 and number of kanji 4.
constexpr qsizetype kHeaderSize = 12;
constexpr qsizetype kChecksumSize = 2;

// ---- the file ------------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    // The reads below do not check bounds themselves, so a caller must know that the bytes are
    // there, from has() or from an earlier size check.
    bool has(qsizetype n) const { return m_at + n <= m_bytes.size(); }
    quint8 u8() { return quint8(m_bytes[m_at++]); }
    quint16 u16()
    {
        const auto v = qFromLittleEndian<quint16>(m_bytes.data() + m_at);
        m_at += 2;
        return v;
    }
    quint32 u32()
    {
        const auto v = qFromLittleEndian<quint32>(m_bytes.data() + m_at);
        m_at += 4;
        return v;
    }
    qsizetype at() const { return m_at; }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// Writes as many bytes as T has, so the argument's type fixes the width of the field; callers cast
// to the width the format gives.
template <typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

// Lets a failing loader store its reason and return nullopt in one statement; a null error drops
// the reason.
std::optional<StrokeOrder> refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// ---- the look ------------------------------------------------------------------------------

struct Ends {
    QPointF start;
    QPointF end;
};

// The ends scaled into a unit box centred on 0: each side by the reciprocal of its extent,
// the thinner side by at most twice the scale of the wider one.
QList<Ends> normalised(QList<Ends> ends)
{
    // The limits start inverted so that the first point replaces all four.
    qreal left = std::numeric_limits<qreal>::max(), top = left;
    qreal right = std::numeric_limits<qreal>::lowest(), bottom = right;
    for (const Ends& e : ends) {
        for (QPointF p : {e.start, e.end}) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    }
    const qreal wider = std::max(right - left, bottom - top);
    // When all ends coincide, the scale would be 1/0 and the result NaN, so the points are
    // returned as they came. An empty list leaves here too, its extents still being negative.
    if (wider <= 0)
        return ends;
    // Ends spanning 200 by 20 give sx = 1/200 and sy = 1/100, so they fill -0.5 to 0.5 across but
    // only -0.1 to 0.1 down. Dividing by 20 instead would turn a slight slope into a full
    // diagonal.
    const qreal sx = 1 / std::max(right - left, wider / 2);
    const qreal sy = 1 / std::max(bottom - top, wider / 2);
    const QPointF centre((left + right) / 2, (top + bottom) / 2);
    for (Ends& e : ends) {
        for (QPointF* p : {&e.start, &e.end})
            *p = QPointF((p->x() - centre.x()) * sx, (p->y() - centre.y()) * sy);
    }
    return ends;
}

qreal distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

qreal pairing_cost(const Ends& w, const Ends& r)
{
    // Taking the cheaper way round keeps a reversed stroke paired with its own reference: written
    // from (0.5, 0) to (-0.5, 0) against the opposite, it costs 0 instead of 2. Its direction is
    // left to angle_between().
    return std::min(distance(w.start, r.start) + distance(w.end, r.end),
                    distance(w.start, r.end) + distance(w.end, r.start));
}

// The pairing of rows to columns of a square cost matrix with the smallest sum: the
// Hungarian method with potentials, O(n^3). Neither Qt nor the libraries the program already
// uses have one, and a character has at most a few dozen strokes. Returns the column of
// each row.
std::vector<int> cheapest_pairing(const std::vector<std::vector<qreal>>& cost)
{
    const int n = int(cost.size());
    const qreal inf = std::numeric_limits<qreal>::infinity();
    // 1-based, as the method is usually written: row_of[j] is the row paired with column j,
    // row 0 and column 0 are the method's free row and column.
    std::vector<qreal> u(n + 1, 0), v(n + 1, 0);
    std::vector<int> row_of(n + 1, 0), way(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        // Each round adds one row to the pairing. Column 0 holds that row for the time being, and
        // the search grows from there until it reaches a column without a row.
        row_of[0] = i;
        int j0 = 0;
        std::vector<qreal> least(n + 1, inf);
        std::vector<bool> used(n + 1, false);
        do {
            used[j0] = true;
            const int i0 = row_of[j0];
            qreal delta = inf;
            int j1 = 0;
            for (int j = 1; j <= n; ++j) {
                if (used[j])
                    continue;
                // u and v are the potentials of rows and columns. They are kept so that this
                // reduced cost is never negative, apart from rounding, and is 0 for pairs already
                // made. least[j] is the smallest value seen for column j, and way[j] the column it
                // was reached from.
                const qreal reduced = cost[i0 - 1][j - 1] - u[i0] - v[j];
                if (reduced < least[j]) {
                    least[j] = reduced;
                    way[j] = j0;
                }
                if (least[j] < delta) {
                    delta = least[j];
                    j1 = j;
                }
            }
            // Shifting the potentials by delta keeps the existing pairs at reduced cost 0 and
            // brings column j1 down to 0 as well, so the search can step to it. The columns not
            // yet visited have their stored minimum lowered to match.
            for (int j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[row_of[j]] += delta;
                    v[j] -= delta;
                } else {
                    least[j] -= delta;
                }
            }
            j0 = j1;
        } while (row_of[j0] != 0);
        // Walks back from the free column to column 0, moving each row on the path one column
        // along. The last step gives row i, parked in column 0, its column.
        do {
            const int j1 = way[j0];
            row_of[j0] = row_of[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    std::vector<int> column_of(n, 0);
    // Turns the result round to be looked up by row, and back to indices from 0.
    for (int j = 1; j <= n; ++j)
        column_of[row_of[j] - 1] = j - 1;
    return column_of;
}

// The angle in degrees between the directions of two strokes; 0 when either has none.
qreal angle_between(const Ends& a, const Ends& b)
{
    const QPointF u = a.end - a.start;
    const QPointF v = b.end - b.start;
    const qreal lu = std::hypot(u.x(), u.y());
    const qreal lv = std::hypot(v.x(), v.y());
    // A dot or very short stroke has no dependable direction, and a length of 0 would divide by
    // zero below. The lengths are fractions of the unit box only if the ends went through
    // normalised() first.
    if (lu < kShortestDirected || lv < kShortestDirected)
        return 0;
    // Rounding can push the quotient slightly past 1 or -1, where acos gives NaN.
    const qreal cosine = std::clamp(QPointF::dotProduct(u, v) / (lu * lv), -1.0, 1.0);
    return std::acos(cosine) * 180 / std::numbers::pi;
}

OrderCheck check_character(const StrokeOrder& table, const QString& character,
                           const Strokes& strokes)
{
    const std::optional<Reference> reference = table.of(character);
    // A missing reference is passed on as an empty one, which check_order() reports as Unknown, or
    // as NoStrokes if nothing was written.
    OrderCheck c = check_order(reference.value_or(Reference{}), strokes);
    c.character = character;
    return c;
}

} // namespace

std::optional<StrokeOrder> StrokeOrder::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(error, QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    if (f.size() > kMaxBytes)
        return refuse(error, QStringLiteral("%1: larger than a stroke-order table").arg(path));
    const QByteArray bytes = f.read(kMaxBytes + 1);
    QString why;
    std::optional<StrokeOrder> table = from_bytes(bytes, &why);
    // from_bytes() does not know the path, so it is put in front of the reason here.
    if (!table)
        return refuse(error, path + QStringLiteral(": ") + why);
    return table;
}

std::optional<StrokeOrder> StrokeOrder::from_bytes(QByteArrayView bytes, QString* error)
{
    // The minimum of 14 bytes also covers the checksum read and the four header reads below, which
    // do not ask has().
    if (bytes.size() < kHeaderSize + kChecksumSize || !bytes.startsWith(QByteArrayView(kMagic, 4)))
        return refuse(error, QStringLiteral("not a stroke-order table"));
    const qsizetype body = bytes.size() - kChecksumSize;
    if (qChecksum(bytes.first(body)) != qFromLittleEndian<quint16>(bytes.data() + body))
        return refuse(error, QStringLiteral("damaged (its checksum does not match)"));
    Reader in(bytes.first(body));
    in.u32();  // the magic
    if (const quint16 version = in.u16(); version != kVersion)
        return refuse(error, QStringLiteral("format version %1, not %2").arg(version).arg(kVersion));
    if (const quint16 box = in.u16(); box != kReferenceBox)
        return refuse(error, QStringLiteral("a box of %1, not %2").arg(box).arg(kReferenceBox));
    const quint32 count = in.u32();
    StrokeOrder table;
    char32_t previous = 0;
    for (quint32 i = 0; i < count; ++i) {
        // The code point takes 4 bytes and the number of strokes 1.
        if (!in.has(5))
            return refuse(error, QStringLiteral("cut short in entry %1").arg(i));
        const char32_t code = in.u32();
        const int strokes = in.u8();
        // Strictly rising code points rule out duplicates, which would otherwise replace each
        // other in the map. The first entry has no predecessor to compare with. The has() test
        // covers the 4 bytes of each stroke, so the loop below reads without checking.
        if ((i > 0 && code <= previous) || code > 0x10ffff || strokes == 0 || !in.has(4 * strokes))
            return refuse(error, QStringLiteral("entry %1 is damaged").arg(i));
        previous = code;
        Reference reference;
        for (int s = 0; s < strokes; ++s) {
            QPointF ends[2];
            for (QPointF& p : ends) {
                const int x = in.u8();
                const int y = in.u8();
                if (x > kReferenceBox || y > kReferenceBox)
                    return refuse(error, QStringLiteral("entry %1 is damaged").arg(i));
                p = QPointF(x, y);
            }
            reference.append({ends[0], ends[1]});
        }
        table.m_references.insert(code, reference);
    }
    // The count in the header must use up the body exactly.
    if (in.at() != body)
        return refuse(error, QStringLiteral("data after the last entry"));
    return table;
}

QByteArray StrokeOrder::to_bytes() const
{
    QByteArray out(kMagic, 4);
    put(out, kVersion);
    put(out, quint16(kReferenceBox));
    put(out, quint32(m_references.size()));
    // QMap iterates in ascending key order, the order from_bytes() demands.
    for (auto it = m_references.cbegin(); it != m_references.cend(); ++it) {
        put(out, quint32(it.key()));
        put(out, quint8(it->size()));
        for (const ReferenceStroke& s : *it) {
            for (QPointF p : {s.start, s.end}) {
                // Nothing is lost in the cast, because the stored points are whole numbers from 0
                // to 255.
                put(out, quint8(p.x()));
                put(out, quint8(p.y()));
            }
        }
    }
    // The checksum is computed before put() appends it, so it covers everything but itself.
    put(out, quint16(qChecksum(out)));
    return out;
}

bool StrokeOrder::insert(QStringView kanji, const Reference& reference)
{
    const QList<uint> code = kanji.toUcs4();
    if (code.size() != 1 || reference.isEmpty() || reference.size() > 255)
        return false;
    // The reference is checked in a copy, so that a bad point in a late stroke leaves the table
    // untouched.
    Reference rounded;
    for (const ReferenceStroke& s : reference) {
        ReferenceStroke r{QPointF(std::round(s.start.x()), std::round(s.start.y())),
                          QPointF(std::round(s.end.x()), std::round(s.end.y()))};
        // The range applies after rounding: 255.4 becomes 255 and is accepted, 255.5 becomes 256
        // and is refused.
        for (QPointF p : {r.start, r.end}) {
            if (p.x() < 0 || p.y() < 0 || p.x() > kReferenceBox || p.y() > kReferenceBox)
                return false;
        }
        rounded.append(r);
    }
    m_references.insert(code[0], rounded);
    return true;
}

std::optional<Reference> StrokeOrder::of(QStringView kanji) const
{
    const QList<uint> code = kanji.toUcs4();
    if (code.size() != 1)
        return std::nullopt;
    const auto it = m_references.constFind(code[0]);
    if (it == m_references.cend())
        return std::nullopt;
    return *it;
}

OrderCheck check_order(const Reference& reference, const Strokes& written)
{
    OrderCheck c;
    QList<Ends> child;
    for (const Stroke& s : without_hooks(written)) {
        if (!s.isEmpty())
            child.append({s.first(), s.last()});
    }
    c.written = int(child.size());
    c.expected = int(reference.size());
    // Tested before the missing reference, so an empty board gives NoStrokes even for an unknown
    // character.
    if (child.isEmpty()) {
        c.verdict = OrderVerdict::NoStrokes;
        return c;
    }
    if (reference.isEmpty()) {
        c.verdict = OrderVerdict::Unknown;
        return c;
    }
    // The pairing below needs a square cost matrix, hence equal numbers.
    if (c.written != c.expected) {
        c.verdict = c.written < c.expected ? OrderVerdict::TooFew : OrderVerdict::TooMany;
        return c;
    }

    QList<Ends> school;
    for (const ReferenceStroke& s : reference)
        school.append({s.start, s.end});
    child = normalised(child);
    school = normalised(school);

    const int n = c.written;
    std::vector<std::vector<qreal>> cost(n, std::vector<qreal>(n));
    for (int i = 0; i < n; ++i) {
        // Swapping two strokes carries the extra cost twice, so the swap has to save more than
        // 0.30 in distance to beat leaving both in place.
        for (int j = 0; j < n; ++j)
            cost[i][j] = pairing_cost(child[i], school[j]) + (i == j ? 0 : kOutOfPlaceCost);
    }
    const std::vector<int> paired = cheapest_pairing(cost);
    for (int i = 0; i < n; ++i) {
        if (paired[i] != i) {
            c.verdict = OrderVerdict::OutOfOrder;
            c.stroke = i + 1;
            return c;
        }
    }
    // Every stroke is now paired with the reference of its own index, so i serves both lists. A
    // horizontal stroke written right to left is 180 degrees off and is reported; one 90 degrees
    // off is not.
    for (int i = 0; i < n; ++i) {
        if (angle_between(child[i], school[i]) > kReversedAngle) {
            c.verdict = OrderVerdict::Reversed;
            c.stroke = i + 1;
            return c;
        }
    }
    c.verdict = OrderVerdict::Right;
    return c;
}

QList<OrderCheck> check_answer_order(const StrokeOrder& table, const QString& answer,
                                     const Strokes& strokes, QSizeF board)
{
    const QStringList characters = characters_of(answer);
    if (characters.size() == 1)
        return {check_character(table, characters[0], strokes)};
    if (characters.size() != 2)
        return {};
    // Both halves are checked even if one received no strokes, so the list still has one entry per
    // character.
    const SplitStrokes halves = split_strokes(strokes, board.width());
    return {check_character(table, characters[0], halves.left),
            check_character(table, characters[1], halves.right)};
}

} // namespace handwriting

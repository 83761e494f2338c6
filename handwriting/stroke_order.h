#pragma once
// The school stroke order of the kanji of years 1-3, and a look at whether a child wrote a
// kanji with its number of strokes, in its order and each stroke the right way. The look
// advises only: it never marks an answer.

#include "handwriting/strokes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>

namespace handwriting {

// The table built next to this library from the stroke data of the kanji of years 1-3; the
// program keeps it in its own folder.
inline constexpr char kStrokeOrderFileName[] = "stroke-order-grade1to3.dat";

// A reference stroke's first and last point, in the reference's own box: x to the right,
// y downwards, both from 0 to kReferenceBox.
inline constexpr int kReferenceBox = 255;
struct ReferenceStroke {
    QPointF start;
    QPointF end;
};
// A kanji's strokes in school stroke order.
using Reference = QList<ReferenceStroke>;

// The table of references, read once from its file.
//
// The file, all numbers little-endian:
//   header   the 4 bytes "KJSO", the format version (uint16, 1), the side of the box the
//            points lie in (uint16, kReferenceBox), the number of kanji (uint32)
//   entries  per kanji, in ascending code point order: its code point (uint32), its number
//            of strokes (uint8, at least 1), then per stroke its start x, start y, end x and
//            end y (uint8 each, at most the box's side)
//   end      the CRC-16 (qChecksum, ISO 3309) of every byte before it (uint16)
class StrokeOrder {
public:
    static constexpr quint16 kVersion = 1;
    // The most bytes a table may have; a larger file is not read.
    static constexpr qint64 kMaxBytes = 1 << 20;

    // The table in a file; nullopt (and *error set, when given) when it cannot be read or is
    // not such a table, whole and undamaged.
    static std::optional<StrokeOrder> load(const QString& path, QString* error = nullptr);
    static std::optional<StrokeOrder> from_bytes(QByteArrayView bytes, QString* error = nullptr);
    QByteArray to_bytes() const;

    // Adds or replaces the reference of one kanji. False, leaving the table as it was, when
    // `kanji` is not one character, or the reference has no strokes, more than 255, or a
    // point outside the box (points are kept rounded to whole units).
    bool insert(QStringView kanji, const Reference& reference);

    // The reference of one character; nullopt for a character not in the table (a kana,
    // a kanji of a later year) or a text that is not one character.
    std::optional<Reference> of(QStringView kanji) const;
    qsizetype size() const { return m_references.size(); }

private:
    QMap<char32_t, Reference> m_references;
};

enum class OrderVerdict {
    Right,       // as many strokes as the reference, in its order, each the right way
    TooFew,      // fewer strokes than the reference
    TooMany,     // more strokes than the reference
    OutOfOrder,  // `stroke` is written where another of the reference's strokes comes
    Reversed,    // `stroke` is in its place but written the wrong way round
    Unknown,     // no reference for the character (a kana, a kanji not in the table)
    NoStrokes,   // nothing was written for the character
};

struct OrderCheck {
    QString character;
    OrderVerdict verdict = OrderVerdict::Unknown;
    int expected = 0;  // the reference's number of strokes; 0 without a reference
    int written = 0;   // the strokes written (those with points)
    int stroke = 0;    // OutOfOrder, Reversed: the first stroke at fault, from 1; else 0
};

// Looks at the strokes written for one character against its reference. Strokes without
// points do not count. The number of strokes is looked at first, then their order, then
// each stroke's direction. `character` is left empty.
//
// Both drawings are reduced to their strokes' first and last points (after without_hooks()),
// and each is scaled into a unit box around those points, the thinner side stretched to at
// most twice the scale of the wider one, so that 一 is not blown up while a child's squat 日
// still meets the reference's tall one. Every written stroke is then matched to one reference
// stroke by the pairing with the smallest sum of distances between their ends (either way
// round), where pairing a stroke with a reference stroke of another place costs
// kOutOfPlaceCost more: a small wobble never reorders strokes, while two strokes swapped pair
// with each other and the first of them is the one reported. A stroke paired with its own
// reference stroke is reversed when its direction is more than kReversedAngle degrees from
// the reference's; strokes shorter than kShortestDirected of the box have no direction.
OrderCheck check_order(const Reference& reference, const Strokes& written);

inline constexpr double kOutOfPlaceCost = 0.15;
inline constexpr double kReversedAngle = 120;
inline constexpr double kShortestDirected = 0.1;

// Looks at the strokes written for an answer of one or two characters on a board of the
// given size, a two-character answer half by half as split_strokes() divides the strokes (as
// check_answer() does). One check per character of the answer, in order, each with its
// character set; an empty list for an answer that is empty or longer than two characters.
QList<OrderCheck> check_answer_order(const StrokeOrder& table, const QString& answer,
                                     const Strokes& strokes, QSizeF board);

} // namespace handwriting

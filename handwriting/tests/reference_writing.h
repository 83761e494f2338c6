#pragma once
// Handwriting made from the stroke-order table: each reference stroke drawn as a pen stroke
// on a board, as the board records a child's writing.

#include "handwriting/stroke_order.h"
#include "handwriting/strokes.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct PenStyle {
    qreal spacing = 5;      // board pixels between the pointer's points, about
    qreal wobble = 0.012;   // how far the path strays from the straight line, of the size
    qreal hook = 0.045;     // each end's hook, of the size; 0 for none
    qreal jitter = 0.02;    // how far each end lands from the reference's, of the size
};

// The reference drawn in `area` of a board (the reference's box scaled to the area's
// smaller side and centred in it), stroke by stroke in its order. Each stroke runs from
// its start to its end through points about `spacing` apart, with a small smooth wobble,
// and, unless style.hook is 0, a short hook into its start and out of its end in a
// direction of its own, as a child's pen lands and lifts. Everything that varies comes
// from a generator seeded with `seed`, so the same seed draws the same strokes.
handwriting::Strokes written_reference(const handwriting::Reference& reference, QRectF area,
                                       quint32 seed, const PenStyle& style = {});

// The characters of one of characters.txt's sections ("grade 1", "grade 2", "grade 3",
// "hiragana", "katakana"), or of a file of one character a line (# starts a comment).
QStringList characters_in_section(const QString& characters_txt, const QString& section);
QStringList characters_in_file(const QString& path);

// One answer written for the measurements of the second look: `kanji` written on a board,
// alone or as one half of a two-character answer.
struct ReferenceTrial {
    QString kanji;    // the character looked at
    QString answer;   // kanji, or kanji with another kanji before or after it
    int index = 0;    // kanji's place in answer
    QSizeF board;
    handwriting::Strokes strokes;
};

// `writings` answers for each of `kanji` that the table holds, each written with its own
// seed on a 500 x 380 board as a child fills it: a square of 75 to 95 % of the board's
// height a little off its middle. With `halves`, each is written instead as the left or
// the right half of a two-character answer, beside another kanji of the list.
QList<ReferenceTrial> reference_trials(const handwriting::StrokeOrder& table,
                                       const QStringList& kanji, int writings, bool halves,
                                       const PenStyle& style = {});

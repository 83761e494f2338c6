#pragma once
// The computer's opinion of a written answer, shown beside the child's own marking.

#include "handwriting/recognizer.h"
#include "handwriting/strokes.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace handwriting {

// How many of the computer's best candidates count as "the computer saw it too".
inline constexpr int kCandidatesLooked = 5;

enum class Verdict {
    Seen,         // the character is among the first kCandidatesLooked candidates
    NotSeen,      // recognised, but the character is not among them
    NoStrokes,    // nothing was written for this character
    Unavailable,  // the model could not be loaded (Recognizer::error_string() says why)
};

struct CharacterCheck {
    QString character;        // the answer's character
    Verdict verdict = Verdict::Unavailable;
    // The computer's best guess for this character alone and its first kCandidatesLooked
    // guesses, best first; empty unless Seen or NotSeen.
    QString first_candidate;
    QStringList candidates;
};

// The area each character is recognised in.
enum class RecognitionBox {
    Area,           // the area of the board it was written in
    SquareArea,     // the smallest square holding that area, the area in its middle
    AroundStrokes,  // a square centred on the strokes' bounding box, a quarter of its
                    // larger side left free on each side, at least as large as the area's
                    // smaller side
};

// How the strokes are looked at. The defaults are what the drill uses (measured by
// kanji_hw_measure_reference, which turns each off to see what it brings).
struct LookOptions {
    bool drop_hooks = true;  // without_hooks() before recognising
    // Only candidates of the answer's script: no kana for a kanji, no kanji for a hiragana.
    bool answer_script_only = true;
    RecognitionBox box = RecognitionBox::AroundStrokes;
};

// Checks the strokes written for an answer of one or two characters on a board of the
// given size: a one-character answer against the whole board, a two-character answer half
// by half as split_strokes() divides the strokes, each half recognised in its own part of
// the board. Returns one check per character of the answer, in order, each judged on its
// own; an empty list for an answer that is empty or longer than two characters.
QList<CharacterCheck> check_answer(Recognizer& recognizer, const QString& answer,
                                   const Strokes& strokes, QSizeF board,
                                   const LookOptions& options = {});

} // namespace handwriting

#pragma once
// The computer's opinion of a written answer, shown beside the child's own marking.

#include "handwriting/recognizer.h"
#include "handwriting/strokes.h"

#include <QList>
#include <QSizeF>
#include <QString>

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
    QString character;       // the answer's character
    Verdict verdict = Verdict::Unavailable;
    QString first_candidate;  // the computer's best guess; empty unless Seen or NotSeen
};

// Checks the strokes written for an answer of one or two characters on a board of the
// given size: a one-character answer against the whole board, a two-character answer half
// by half as split_strokes() divides the strokes, each half recognised in its own part of
// the board. Returns one check per character of the answer, in order; an empty list for an
// answer that is empty or longer than two characters.
QList<CharacterCheck> check_answer(Recognizer& recognizer, const QString& answer,
                                  const Strokes& strokes, QSizeF board);

} // namespace handwriting

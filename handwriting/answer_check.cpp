#include "handwriting/answer_check.h"

#include "handwriting/script.h"
#include "handwriting/split.h"

namespace handwriting {

namespace {

bool has_points(const Strokes& strokes)
{
    for (const Stroke& s : strokes) {
        if (!s.isEmpty())
            return true;
    }
    return false;
}

CharacterCheck check(Recognizer& recognizer, const QString& character, const Strokes& strokes,
                     QSizeF area)
{
    CharacterCheck c;
    c.character = character;
    if (!has_points(strokes)) {
        c.verdict = Verdict::NoStrokes;
        return c;
    }
    const QStringList candidates = recognizer.recognize(strokes, area, kCandidatesLooked);
    if (candidates.isEmpty()) {
        c.verdict = Verdict::Unavailable;
        return c;
    }
    c.first_candidate = candidates.first();
    c.verdict = candidates.contains(character) ? Verdict::Seen : Verdict::NotSeen;
    return c;
}

Strokes shifted(const Strokes& strokes, qreal dx)
{
    Strokes out = strokes;
    for (Stroke& s : out) {
        for (QPointF& p : s)
            p.rx() -= dx;
    }
    return out;
}

} // namespace

QList<CharacterCheck> check_answer(Recognizer& recognizer, const QString& answer,
                                  const Strokes& strokes, QSizeF board)
{
    const QStringList characters = characters_of(answer);
    if (characters.size() == 1)
        return {check(recognizer, characters[0], strokes, board)};
    if (characters.size() != 2)
        return {};
    // Each half is recognised as if it were a board of its own: the left from the board's
    // left edge to the split line, the right from the split line to the right edge.
    const SplitStrokes halves = split_strokes(strokes, board.width());
    const qreal split = halves.split_x;
    return {check(recognizer, characters[0], halves.left, QSizeF(split, board.height())),
            check(recognizer, characters[1], shifted(halves.right, split),
                  QSizeF(board.width() - split, board.height()))};
}

} // namespace handwriting

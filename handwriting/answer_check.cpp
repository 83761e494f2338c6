#include "handwriting/answer_check.h"

#include "handwriting/hooks.h"
#include "handwriting/script.h"
#include "handwriting/split.h"

#include <algorithm>
#include <limits>

namespace handwriting {

namespace {

// How many candidates the script filter picks from. The model holds 440 kanji and 52 kana:
// for a kanji answer, kCandidatesLooked more than the kana always leave five kanji; for a
// hiragana answer every candidate is asked for, since all kanji may rank above it (asking for
// all costs about 0.15 ms more, spent only there).
constexpr int kCandidatesForKanji = kCandidatesLooked + 60;
constexpr int kCandidatesForKana = 1000;

// Around the strokes' bounding box, this share of its larger side on each side.
constexpr qreal kMargin = 0.25;

bool has_points(const Strokes& strokes)
{
    for (const Stroke& s : strokes) {
        if (!s.isEmpty())
            return true;
    }
    return false;
}

Strokes shifted(const Strokes& strokes, QPointF by)
{
    Strokes out = strokes;
    for (Stroke& s : out) {
        for (QPointF& p : s)
            p += by;
    }
    return out;
}

// The strokes moved into the box they are recognised in, and that box's size.
std::pair<Strokes, QSizeF> in_box(const Strokes& strokes, QSizeF area, RecognitionBox box)
{
    switch (box) {
    case RecognitionBox::Area:
        return {strokes, area};
    case RecognitionBox::SquareArea: {
        const qreal side = std::max(area.width(), area.height());
        return {shifted(strokes, QPointF(side - area.width(), side - area.height()) / 2),
                QSizeF(side, side)};
    }
    case RecognitionBox::AroundStrokes: {
        qreal left = std::numeric_limits<qreal>::max(), top = left;
        qreal right = std::numeric_limits<qreal>::lowest(), bottom = right;
        for (const Stroke& s : strokes) {
            for (QPointF p : s) {
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
        }
        // Never smaller than the area's smaller side, so that a character written small
        // (口 beside 回) stays small.
        const qreal extent = std::max({right - left, bottom - top, qreal(1)});
        const qreal side = std::max(extent * (1 + 2 * kMargin), std::min(area.width(), area.height()));
        const QPointF centre((left + right) / 2, (top + bottom) / 2);
        return {shifted(strokes, QPointF(side, side) / 2 - centre), QSizeF(side, side)};
    }
    }
    return {strokes, area};
}

CharacterCheck check(Recognizer& recognizer, const QString& character, const Strokes& strokes,
                     QSizeF area, const LookOptions& options)
{
    CharacterCheck c;
    c.character = character;
    if (!has_points(strokes)) {
        c.verdict = Verdict::NoStrokes;
        return c;
    }
    const auto [looked_at, box] =
        in_box(options.drop_hooks ? without_hooks(strokes) : strokes, area, options.box);
    // The model holds every kanji of the list and every hiragana, but only six katakana:
    // a katakana answer is offered whatever looks like it.
    const Script script = script_of(character);
    const bool filter = options.answer_script_only &&
                        (script == Script::Kanji || script == Script::Hiragana);
    const int asked = !filter                  ? kCandidatesLooked
                      : script == Script::Kanji ? kCandidatesForKanji
                                                : kCandidatesForKana;
    const QStringList all = recognizer.recognize(looked_at, box, asked);
    if (all.isEmpty()) {
        c.verdict = Verdict::Unavailable;
        return c;
    }
    for (const QString& candidate : all) {
        if (c.candidates.size() == kCandidatesLooked)
            break;
        if (!filter || script_of(candidate) == script)
            c.candidates.append(candidate);
    }
    // A model without a character of that script still has its say.
    if (c.candidates.isEmpty())
        c.candidates = all.mid(0, kCandidatesLooked);
    c.first_candidate = c.candidates.value(0);
    c.verdict = c.candidates.contains(character) ? Verdict::Seen : Verdict::NotSeen;
    return c;
}

} // namespace

QList<CharacterCheck> check_answer(Recognizer& recognizer, const QString& answer,
                                   const Strokes& strokes, QSizeF board,
                                   const LookOptions& options)
{
    const QStringList characters = characters_of(answer);
    if (characters.size() == 1)
        return {check(recognizer, characters[0], strokes, board, options)};
    if (characters.size() != 2)
        return {};
    // Each half is recognised as if it were a board of its own: the left from the board's
    // left edge to the split line, the right from the split line to the right edge.
    const SplitStrokes halves = split_strokes(strokes, board.width());
    const qreal split = halves.split_x;
    return {check(recognizer, characters[0], halves.left, QSizeF(split, board.height()), options),
            check(recognizer, characters[1], shifted(halves.right, QPointF(-split, 0)),
                  QSizeF(board.width() - split, board.height()), options)};
}

} // namespace handwriting

/*
 * Drives a drill over a list of problems that is never reordered: ransu draws a permutation of
 * positions, and both runs step an index through it. Scores and misses are kept as positions, so
 * two equal problems stay distinct until result() turns them into problems. A writing run goes
 * reveal, mark, next; a reading run goes check, then pause_over, with redo possible between
 * pauses. Calls that come out of turn are refused and change nothing. retry_plan turns a result
 * into the plan of a further run.
 */
#include "data/drill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace data {

QList<int> ransu(int count, const RandomSource& random)
{
    QList<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // With count 4 and every draw 0.5, n = 3 swaps with slot 2 and n = 2 with slot 1, giving 0 3 1
    // 2; the last step then gives 1 3 0 2. The clamp keeps the slot in range should a source
    // return 1.0.
    for (int n = count - 1; n >= 2; --n) {
        const int a = 1 + static_cast<int>(std::floor((n - 1) * random()));
        std::swap(order[n], order[std::clamp(a, 1, n - 1)]);
    }
    if (count > 0) {
        // The loop never touches slot 0, so it still holds 0 here, and writing 0 into slot a
        // completes the swap, even when a is 0.
        const int a = std::clamp(static_cast<int>(std::floor(count * random())), 0, count - 1);
        order[0] = order[a];
        order[a] = 0;
    }
    return order;
}

QString span_of(const QString& text, int pos, int len)
{
    if (pos < 1 || len <= 0 || pos > text.size())
        return QString();
    return text.mid(pos - 1, len);
}

QString with_span_replaced(const QString& text, int pos, int len, const QString& kanji)
{
    // A length of 0 or less removes nothing and inserts the kanji before character pos. In
    // "abcde", pos 2 and len 2 keep "a" and "de" around it.
    const int start = std::max(pos - 1, 0);
    return text.left(start) + kanji
        + text.mid(std::min<qsizetype>(start + std::max(len, 0), text.size()));
}

RunPlan RunPlan::whole_set(DrillKind kind, const ProblemSet& set, const QString& file_name)
{
    const QString name = file_name.endsWith(u".ka3", Qt::CaseInsensitive)
        ? file_name.left(file_name.size() - 4)
        : file_name;
    return {kind, set.problems, false,
            (kind == DrillKind::Writing ? QStringLiteral("かく,") : QStringLiteral("よむ,")) + name, false};
}

RunPlan RunPlan::practice_over(DrillKind kind, const QList<Problem>& problems)
{
    return {kind, problems, true, {}, false};
}

RunPlan RunResult::retry_plan() const
{
    // Each problem missed or unscored takes its first place among those asked not yet taken,
    // so that a problem a set holds twice is asked as often as it went wrong.
    QList<Problem> left = missed + unscored;
    // Walking the asked list, rather than missed followed by unscored, keeps the asking order.
    QList<Problem> problems;
    for (const Problem& problem : asked)
        if (left.removeOne(problem))
            problems.append(problem);
    RunPlan once_more = RunPlan::practice_over(plan.kind, problems);
    once_more.retry = true;
    return once_more;
}

namespace {

QList<Problem> at_positions(const QList<Problem>& problems, const QList<int>& positions)
{
    QList<Problem> out;
    out.reserve(positions.size());
    for (const int k : positions)
        out.append(problems[k]);
    return out;
}

} // namespace

WritingRun::WritingRun(const RunPlan& plan, const RandomSource& random)
    : m_plan(plan), m_jyunban(ransu(int(plan.problems.size()), random))
{
}

RunResult WritingRun::result() const
{
    // Stops at the current problem: those not yet reached appear among the asked but not as
    // unscored, so a retry leaves them out.
    QList<int> unscored;
    for (int no = 0; no <= m_mondai_no && no < count(); ++no) {
        const int k = m_jyunban[no];
        if (!m_scored.contains(k) && !m_missed.contains(k))
            unscored.append(k);
    }
    return {m_plan, at_positions(m_plan.problems, m_jyunban), at_positions(m_plan.problems, m_missed),
            m_score, at_positions(m_plan.problems, unscored)};
}

void WritingRun::reveal()
{
    if (m_stage == Stage::Writing)
        m_stage = Stage::Revealed;
}

bool WritingRun::mark_right()
{
    if (m_stage != Stage::Revealed)
        return false;
    m_stage = Stage::Marked;
    // After practice the problem is marked but enters neither list, which is how result() finds it
    // unscored.
    if (m_rensyu_chu)
        return false;
    ++m_score;
    m_scored.append(m_jyunban[m_mondai_no]);
    return true;
}

void WritingRun::mark_wrong()
{
    if (m_stage != Stage::Revealed)
        return;
    m_stage = Stage::Marked;
    m_missed.append(m_jyunban[m_mondai_no]);
}

bool WritingRun::next()
{
    if (at_last())
        return false;
    ++m_mondai_no;
    m_stage = Stage::Writing;
    m_rensyu_chu = false;
    return true;
}

ReadingRun::ReadingRun(const RunPlan& plan, const RandomSource& random)
    : m_plan(plan), m_jyunban(ransu(int(plan.problems.size()), random))
{
}

// Every problem asked has its first check scored, right or missed: none is unscored.
RunResult ReadingRun::result() const
{
    return {m_plan, at_positions(m_plan.problems, m_jyunban), at_positions(m_plan.problems, m_missed),
            m_score, {}};
}

bool ReadingRun::usable() const
{
    const int p = pos();
    const int l = len();
    // In a sentence of 5 characters, pos 4 with len 2 fits and len 3 does not; pos 6 with len 0
    // still fits, at the very end.
    return p >= 1 && l >= 0 && p + l - 1 <= problem().sentence.size();
}

QString ReadingRun::reading() const
{
    return span_of(problem().sentence, pos(), len());
}

QString ReadingRun::shown_sentence() const
{
    return with_span_replaced(problem().sentence, pos(), len(), kanji());
}

std::optional<ReadingRun::Check> ReadingRun::check(const QString& entry)
{
    if (m_tasikame_chu)
        return std::nullopt;
    m_tasikame_chu = true;
    // Exact, character for character: no trimming and no folding of kana or width. A problem
    // whose span lies outside its sentence has no reading of its own: nothing matches it.
    Check result;
    // Without usable(), an empty entry would match the empty reading of a span that starts outside
    // the sentence.
    result.right = usable() && entry == reading();
    result.scored = !m_naosi;
    if (result.scored) {
        // The mark is the score before this point, so the first right answer gets 0.
        if (result.right)
            result.mark = m_score++;
        else
            m_missed.append(m_jyunban[m_mondai_no]);
    }
    return result;
}

bool ReadingRun::pause_over()
{
    // Outside a pause nothing moves, so a repeated call cannot skip a problem.
    if (!m_tasikame_chu)
        return true;
    if (m_mondai_no + 1 >= count())
        return false;  // the run is over; the pause never ends for the last problem
    ++m_mondai_no;
    m_tasikame_chu = false;
    m_naosi = false;
    m_can_redo = true;
    return true;
}

bool ReadingRun::redo()
{
    // Refused during a pause because the current problem has then been checked, and coming back to
    // it after the redo would score it a second time. From index 3, a redo goes to 2, and
    // pause_over returns to 3 with its first check still to come.
    if (m_tasikame_chu || !m_can_redo || m_mondai_no == 0)
        return false;
    m_can_redo = false;
    m_naosi = true;
    --m_mondai_no;
    return true;
}

} // namespace data

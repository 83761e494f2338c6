#include "data/tally.h"

#include "data/cp932.h"
#include "data/text_record.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

namespace data {
namespace {

// A count that the next run could still raise by ten without overflowing.
constexpr qint64 kMaxCount = std::numeric_limits<int>::max() - 100;

bool keepable(const QString& answer)
{
    return !answer.isEmpty() && text_fault(answer) == TextFault::None;
}

// A date field: "" for none, else a day in the results file's form.
bool read_date(QStringView text, QDate& date)
{
    if (text.isEmpty())
        return true;
    const auto day = parse_record_date(text);
    if (!day)
        return false;
    date = *day;
    return true;
}

// The askings, review day and step of a line of the full form hang together as tallied
// leaves them.
bool consistent(const TallyEntry& entry)
{
    if (entry.askings.isEmpty())
        return entry.review.isNull() && entry.step == 0;
    for (qsizetype i = 1; i < entry.askings.size(); ++i)
        if (entry.askings[i].date > entry.askings[i - 1].date)
            return false;
    const auto misses = std::count_if(entry.askings.begin(), entry.askings.end(),
                                      [](const Asking& asking) { return !asking.right; });
    if (entry.askings.size() > entry.asked() || misses > entry.missed())
        return false;
    if (entry.review.isNull() || entry.review <= entry.askings.front().date)
        return false;
    return entry.askings.front().right ? entry.step > 0 : entry.step == 0;
}

// One line of the tally exactly as it is written: a quoted answer and four counts, each
// without leading zeros; in the full form then three askings, the review day and the step.
std::optional<TallyEntry> parse_line(const QString& line)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        "\"([^\"]*)\",(0|[1-9]\\d*),(0|[1-9]\\d*),(0|[1-9]\\d*),(0|[1-9]\\d*)"
        "(?:,\"([^\"]*)\",(#TRUE#|#FALSE#),\"([^\"]*)\",(#TRUE#|#FALSE#),\"([^\"]*)\",(#TRUE#|#FALSE#)"
        ",\"([^\"]*)\",(0|[1-9]\\d*))?")));
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch() || !keepable(match.captured(1)))
        return std::nullopt;
    TallyEntry entry{match.captured(1)};
    int* counts[] = {&entry.kaki_asked, &entry.kaki_missed, &entry.yomi_asked, &entry.yomi_missed};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const qint64 value = match.capturedView(i + 2).toLongLong(&ok);
        if (!ok || value > kMaxCount)
            return std::nullopt;
        *counts[i] = static_cast<int>(value);
    }
    if (entry.kaki_missed > entry.kaki_asked || entry.yomi_missed > entry.yomi_asked)
        return std::nullopt;
    if (match.capturedLength(13) == 0)
        return entry;  // the first form: nothing dated yet

    bool unused = false;
    for (int i = 0; i < kKeptAskings; ++i) {
        Asking asking;
        const bool right = match.capturedView(7 + 2 * i) == u"#TRUE#";
        if (!read_date(match.capturedView(6 + 2 * i), asking.date))
            return std::nullopt;
        if (asking.date.isNull()) {
            // An unused place is "",#FALSE#, and only unused ones follow it.
            if (right)
                return std::nullopt;
            unused = true;
            continue;
        }
        if (unused)
            return std::nullopt;
        asking.right = right;
        entry.askings.append(asking);
    }
    if (!read_date(match.capturedView(12), entry.review))
        return std::nullopt;
    const QStringView step = match.capturedView(13);
    if (step.size() > 2 || step.toInt() > kTopStep)
        return std::nullopt;
    entry.step = step.toInt();
    if (!consistent(entry))
        return std::nullopt;
    return entry;
}

// The day `days` after `date` when the file can write it.
std::optional<QDate> writable_after(QDate date, int days)
{
    const QDate after = date.addDays(days);
    return writable_date(date) && writable_date(after) ? std::optional(after) : std::nullopt;
}

// One run's asking of `entry` on `date`: among the askings at its day's place, and when it is
// the newest, a step on the ladder.
void dated(TallyEntry& entry, QDate date, bool right)
{
    const int step = right ? std::min(entry.step + 1, kTopStep) : 0;
    const auto due = writable_after(date, right ? kReviewLadder[step - 1] : 1);
    if (!due)
        return;
    // Before the first asking dated on or before this day: the newest when none is later.
    const auto place = std::find_if(entry.askings.begin(), entry.askings.end(),
                                    [date](const Asking& asking) { return asking.date <= date; });
    const qsizetype at = place - entry.askings.begin();
    if (at >= kKeptAskings)
        return;
    entry.askings.insert(at, {date, right});
    if (entry.askings.size() > kKeptAskings)
        entry.askings.resize(kKeptAskings);
    if (at == 0) {
        entry.step = step;
        entry.review = *due;
    }
}

} // namespace

QString tally_file_name(const Learner& learner)
{
    return learner ? QStringLiteral("k3") + *learner + QStringLiteral(".kan")
                   : QString::fromLatin1(kSharedTallyFile);
}

TallyRead parse_tally(const ReadResult& file)
{
    if (!file)
        return {state_of(file), {}};
    QStringList lines = file.text.split(QStringLiteral("\r\n"));
    // Every line, the last one too, ends with CR LF.
    if (lines.size() < 2 || !lines.back().isEmpty())
        return {FileState::Damaged, {}};
    lines.removeLast();
    if (lines.isEmpty())
        return {FileState::Damaged, {}};
    static const QRegularExpression count_form(QRegularExpression::anchoredPattern(QStringLiteral("0|[1-9]\\d*")));
    bool counted = false;
    const qint64 count = count_form.match(lines.front()).hasMatch() ? lines.front().toLongLong(&counted) : -1;
    if (!counted || count != lines.size() - 1)
        return {FileState::Damaged, {}};
    TallyRead result{FileState::Ok, {}};
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto entry = parse_line(lines[i]);
        if (!entry || seen.contains(entry->answer))
            return {FileState::Damaged, {}};
        seen.insert(entry->answer);
        result.entries.append(*entry);
    }
    return result;
}

QString tally_text(const QList<TallyEntry>& entries)
{
    RecordWriter writer;
    writer.integer(entries.size());
    writer.end_line();
    for (const TallyEntry& entry : entries) {
        writer.text(entry.answer);
        writer.integer(entry.kaki_asked);
        writer.integer(entry.kaki_missed);
        writer.integer(entry.yomi_asked);
        writer.integer(entry.yomi_missed);
        for (qsizetype i = 0; i < kKeptAskings; ++i) {
            const bool used = i < entry.askings.size();
            writer.text(used ? record_date(entry.askings[i].date) : QString());
            writer.flag(used && entry.askings[i].right);
        }
        writer.text(entry.review.isNull() ? QString() : record_date(entry.review));
        writer.integer(entry.step);
        writer.end_line();
    }
    return writer.contents();
}

LearningState learning_state(const TallyEntry& entry)
{
    if (entry.askings.isEmpty()) {
        if (entry.asked() == 0)
            return LearningState::Mada;
        return entry.missed() > 0 ? LearningState::Nigate : LearningState::RensyuChu;
    }
    if (!entry.askings.front().right)
        return LearningState::Nigate;
    const bool three_right = entry.askings.size() == kKeptAskings
        && std::all_of(entry.askings.begin(), entry.askings.end(), [](const Asking& a) { return a.right; });
    // Newest first, so the three span two days or more when the first and the last differ.
    if (three_right && entry.askings.front().date != entry.askings.back().date)
        return LearningState::Oboeta;
    return LearningState::RensyuChu;
}

QList<TallyEntry> tallied(QList<TallyEntry> entries, const TallyRun& run, const QStringList& asked,
                          const QStringList& missed)
{
    // Answers are compared, and kept, in their file form.
    const auto entry_of = [&entries](const QString& answer) -> TallyEntry& {
        for (TallyEntry& entry : entries)
            if (entry.answer == answer)
                return entry;
        entries.append({answer});
        return entries.back();
    };
    QStringList asked_answers;  // each answer of the run once, in asking order
    QSet<QString> missed_answers;
    for (const QString& given : asked)
        if (const QString answer = file_form(given); keepable(answer)) {
            ++(run.kaki ? entry_of(answer).kaki_asked : entry_of(answer).yomi_asked);
            if (!asked_answers.contains(answer))
                asked_answers << answer;
        }
    for (const QString& given : missed)
        if (const QString answer = file_form(given); keepable(answer)) {
            TallyEntry& entry = entry_of(answer);
            ++(run.kaki ? entry.kaki_missed : entry.yomi_missed);
            if (!asked_answers.contains(answer)) {
                ++(run.kaki ? entry.kaki_asked : entry.yomi_asked);
                asked_answers << answer;
            }
            missed_answers.insert(answer);
        }
    // A missed answer is an asked one; the counts keep to that whatever the caller gave.
    for (TallyEntry& entry : entries) {
        entry.kaki_asked = std::max(entry.kaki_asked, entry.kaki_missed);
        entry.yomi_asked = std::max(entry.yomi_asked, entry.yomi_missed);
    }
    for (const QString& answer : asked_answers)
        dated(entry_of(answer), run.date, !missed_answers.contains(answer));
    return entries;
}

QList<TallyEntry> weak_kanji(const QList<TallyEntry>& entries)
{
    QList<TallyEntry> weak;
    for (const TallyEntry& entry : entries)
        if (learning_state(entry) == LearningState::Nigate)
            weak.append(entry);
    std::stable_sort(weak.begin(), weak.end(), [](const TallyEntry& a, const TallyEntry& b) {
        if (a.missed() != b.missed())
            return a.missed() > b.missed();
        // a.missed / a.asked > b.missed / b.asked, in integers.
        return qint64(a.missed()) * b.asked() > qint64(b.missed()) * a.asked();
    });
    return weak;
}

QList<TallyEntry> due_for_review(const QList<TallyEntry>& entries, QDate day, int limit)
{
    QList<TallyEntry> due;
    for (const TallyEntry& entry : entries)
        if (!entry.review.isNull() && entry.review <= day)
            due.append(entry);
    std::stable_sort(due.begin(), due.end(),
                     [](const TallyEntry& a, const TallyEntry& b) { return a.review < b.review; });
    if (due.size() > limit)
        due.resize(std::max(limit, 0));
    return due;
}

} // namespace data

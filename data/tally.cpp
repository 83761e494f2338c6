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

// One line of the tally exactly as it is written: a quoted answer and four counts, each
// without leading zeros.
std::optional<TallyEntry> parse_line(const QString& line)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("\"([^\"]*)\",(0|[1-9]\\d*),(0|[1-9]\\d*),(0|[1-9]\\d*),(0|[1-9]\\d*)")));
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
    return entry;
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
        writer.end_line();
    }
    return writer.contents();
}

QList<TallyEntry> tallied(QList<TallyEntry> entries, bool kaki, const QStringList& asked,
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
    for (const QString& given : asked)
        if (const QString answer = file_form(given); keepable(answer))
            ++(kaki ? entry_of(answer).kaki_asked : entry_of(answer).yomi_asked);
    for (const QString& given : missed)
        if (const QString answer = file_form(given); keepable(answer))
            ++(kaki ? entry_of(answer).kaki_missed : entry_of(answer).yomi_missed);
    // A missed answer is an asked one; the counts keep to that whatever the caller gave.
    for (TallyEntry& entry : entries) {
        entry.kaki_asked = std::max(entry.kaki_asked, entry.kaki_missed);
        entry.yomi_asked = std::max(entry.yomi_asked, entry.yomi_missed);
    }
    return entries;
}

QList<TallyEntry> weak_kanji(const QList<TallyEntry>& entries)
{
    QList<TallyEntry> weak;
    for (const TallyEntry& entry : entries)
        if (entry.missed() > 0)
            weak.append(entry);
    std::stable_sort(weak.begin(), weak.end(), [](const TallyEntry& a, const TallyEntry& b) {
        if (a.missed() != b.missed())
            return a.missed() > b.missed();
        // a.missed / a.asked > b.missed / b.asked, in integers.
        return qint64(a.missed()) * b.asked() > qint64(b.missed()) * a.asked();
    });
    return weak;
}

} // namespace data

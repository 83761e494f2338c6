/*
 * Converts the list of waiting runs to text and back, and makes and recognises the name of the
 * file that holds it. parse_pending and pending_text mirror each other field by field, so a change
 * of order or type in one needs the same change in the other. Reading is all or nothing: one bad
 * count, field or text, or anything left over, gives Damaged and no runs. Both directions put the
 * texts through keepable, and neither touches the disk.
 */
#include "data/pending.h"

#include "data/text_record.h"

#include <QRandomGenerator>

namespace data {
namespace {

constexpr auto kPrefix = "kanji3.";
// A few runs of a day at most wait at a time; the bound keeps a damaged file from being
// taken for thousands of runs.
constexpr qint64 kMaxPendingRuns = 1000;
// When a file is read, this bounds the score as well as the length of each answer list.
constexpr qint64 kMaxAnswers = 100;

std::optional<QStringList> read_answers(RecordReader& reader)
{
    const auto count = reader.integer();
    if (!count || *count < 0 || *count > kMaxAnswers)
        return std::nullopt;
    QStringList answers;
    for (qint64 i = 0; i < *count; ++i) {
        const auto answer = reader.text();
        if (!answer)
            return std::nullopt;
        answers << *answer;
    }
    return answers;
}

bool keepable(const RunRecord& run)
{
    QStringList texts{run.learner.value_or(QString()), run.date, run.study};
    texts << run.asked << run.missed;
    for (const QString& text : texts)
        if (text_fault(text) != TextFault::None)
            return false;
    return true;
}

} // namespace

QString pending_file_name(const QString& host)
{
    QString safe;
    // Letters and digits outside ASCII are replaced too, one underscore per QChar: "PC.室1" becomes
    // "PC__1".
    for (const QChar c : host)
        safe += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_' ? c : QChar(u'_');
    if (safe.isEmpty())
        safe = QStringLiteral("localhost");
    return QString::fromLatin1(kPrefix) + safe + QString::fromLatin1(kPendingSuffix);
}

bool is_pending_file(QStringView name)
{
    // The length test demands at least one character between prefix and suffix. It also turns away
    // "kanji3.pending", where both tests above match by sharing one dot: 14 characters against the
    // 15 of the two together.
    return name.startsWith(QLatin1StringView(kPrefix))
        && name.endsWith(QLatin1StringView(kPendingSuffix))
        && name.size() > qsizetype(qstrlen(kPrefix) + qstrlen(kPendingSuffix));
}

PendingRead parse_pending(const ReadResult& file)
{
    if (!file)
        return {state_of(file), {}};
    RecordReader reader(file.text);
    const auto count = reader.integer();
    if (!count || *count < 0 || *count > kMaxPendingRuns)
        return {FileState::Damaged, {}};
    QList<PendingRun> runs;
    for (qint64 i = 0; i < *count; ++i) {
        PendingRun pending;
        // Each field is read only if the one before it was, so the first failure empties all that
        // follow. Testing the last one, missed, therefore vouches for id and score, which are
        // dereferenced after it in the same condition.
        const auto id = reader.text();
        const auto named = id ? reader.flag() : std::nullopt;
        const auto learner = named ? reader.text() : std::nullopt;
        const auto date = learner ? reader.text() : std::nullopt;
        const auto study = date ? reader.text() : std::nullopt;
        const auto score = study ? reader.integer() : std::nullopt;
        const auto kaki = score ? reader.flag() : std::nullopt;
        const auto asked = kaki ? read_answers(reader) : std::nullopt;
        const auto missed = asked ? read_answers(reader) : std::nullopt;
        if (!missed || id->isEmpty() || *score < 0 || *score > kMaxAnswers)
            return {FileState::Damaged, {}};
        pending.id = *id;
        // The flag tells a run without a learner from one whose learner text is empty; when it is
        // false the text is read but dropped.
        pending.run = {*named ? Learner(*learner) : std::nullopt, *date, *study, int(*score), *kaki,
                       *asked, *missed};
        // A text that runs over a double quote (an unquoted field) could not be written back.
        if (!keepable(pending.run) || text_fault(pending.id) != TextFault::None)
            return {FileState::Damaged, {}};
        runs.append(pending);
    }
    // Content beyond the announced runs means the count and the lines disagree, so the runs
    // already read are discarded too.
    if (!reader.at_end())
        return {FileState::Damaged, {}};
    return {FileState::Ok, runs};
}

std::optional<QString> pending_text(const QList<PendingRun>& runs)
{
    RecordWriter writer;
    writer.integer(runs.size());
    writer.end_line();
    for (const PendingRun& pending : runs) {
        const RunRecord& run = pending.run;
        // One text that cannot be kept refuses the whole list, so the caller never gets text with
        // a run silently left out.
        if (!keepable(run) || text_fault(pending.id) != TextFault::None)
            return std::nullopt;
        writer.text(pending.id);
        writer.flag(run.learner.has_value());
        writer.text(run.learner.value_or(QString()));
        writer.text(run.date);
        writer.text(run.study);
        writer.integer(run.score);
        writer.flag(run.kaki);
        for (const QStringList* answers : {&run.asked, &run.missed}) {
            writer.integer(answers->size());
            for (const QString& answer : *answers)
                writer.text(answer);
        }
        writer.end_line();
    }
    return writer.contents();
}

QString new_pending_id()
{
    const quint64 high = QRandomGenerator::system()->generate64();
    const quint64 low = QRandomGenerator::system()->generate64();
    // Padding each half to 16 digits keeps the id at 32 and the halves apart: unpadded, 1 and 23
    // would join to the same "123" as 12 and 3.
    return QString::number(high, 16).rightJustified(16, u'0')
        + QString::number(low, 16).rightJustified(16, u'0');
}

} // namespace data

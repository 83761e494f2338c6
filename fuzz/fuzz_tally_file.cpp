// The kanji tally.
// - Reading never changes the file; a read that is not Ok gives no entries; an Ok read gives
//   answers the file can keep, each once, never more missed than asked.
// - The reader is strict: a file that reads is exactly what the writer writes for what was
//   read, character for character, but that a line of the first form (the answer and its four
//   counts) is written with the fields that form lacks, unused. (Byte for byte but for the
//   characters that code page 932 holds under two codes, the NEC-selected IBM extensions,
//   which the writer writes in their IBM form.)
// - Counting a run keeps those rules, and what it gives is written and read back unchanged.

#include "fuzz/fuzz_target.h"

#include "data/cp932.h"
#include "data/tally.h"
#include "data/text_record.h"

#include <QSet>

namespace {

QString entries_fault(const QList<data::TallyEntry>& entries)
{
    QSet<QString> seen;
    for (const data::TallyEntry& e : entries) {
        if (e.answer.isEmpty() || data::text_fault(e.answer) != data::TextFault::None)
            return QStringLiteral("an answer the file cannot keep: ") + e.answer;
        if (seen.contains(e.answer))
            return QStringLiteral("an answer twice: ") + e.answer;
        seen.insert(e.answer);
        if (e.kaki_missed < 0 || e.yomi_missed < 0 || e.kaki_missed > e.kaki_asked
            || e.yomi_missed > e.yomi_asked)
            return QStringLiteral("counts out of their rule for ") + e.answer;
        if (e.askings.size() > data::kKeptAskings || e.askings.size() > e.asked())
            return QStringLiteral("more askings than kept or counted for ") + e.answer;
        for (qsizetype i = 0; i < e.askings.size(); ++i)
            if (!data::writable_date(e.askings[i].date) || (i > 0 && e.askings[i].date > e.askings[i - 1].date))
                return QStringLiteral("askings not dated newest first for ") + e.answer;
        if (e.step < 0 || e.step > data::kTopStep)
            return QStringLiteral("a step off the ladder for ") + e.answer;
        if (e.askings.isEmpty() ? !e.review.isNull() || e.step != 0
                                : !data::writable_date(e.review) || e.review <= e.askings.front().date
                                      || (e.step > 0) != e.askings.front().right)
            return QStringLiteral("review day and step out of their rule for ") + e.answer;
    }
    return {};
}

// Whether `written` is what the writer writes for `given`: the same lines, a line of the
// first form with the unused fields of the full one after it.
bool written_for(const QString& written, const QString& given)
{
    static const QString unused = QStringLiteral(",\"\",#FALSE#,\"\",#FALSE#,\"\",#FALSE#,\"\",0");
    const QStringList out = written.split(QStringLiteral("\r\n"));
    const QStringList in = given.split(QStringLiteral("\r\n"));
    if (out.size() != in.size())
        return false;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i] != in[i] && (i == 0 || out[i] != in[i] + unused))
            return false;
    return true;
}

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("kanji23.kan"));
    fuzz::write_bytes(path, data);

    const data::TallyRead read =
        data::parse_tally(data::read_text_file(path, data::kMaxTallyFileBytes));
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");
    if (read.state != data::FileState::Ok) {
        if (read.state == data::FileState::Missing)
            return QStringLiteral("a file that is there read as missing");
        if (!read.entries.isEmpty())
            return QStringLiteral("a damaged file gave entries");
    } else {
        if (const QString fault = entries_fault(read.entries); !fault.isEmpty())
            return fault;
        if (data::write_text_file(path, data::tally_text(read.entries)) != data::WriteError::None)
            return QStringLiteral("writing entries that were read failed");
        const auto written = data::from_cp932(fuzz::read_bytes(path));
        const auto given = data::from_cp932(QByteArray(data.data(), data.size()));
        if (!written || !given || !written_for(*written, *given))
            return QStringLiteral("the file read is not what the writer writes for it");
        if (data::parse_tally(data::read_text_file(path, data::kMaxTallyFileBytes)).entries != read.entries)
            return QStringLiteral("the file written reads back different");
    }

    // A run over answers taken from the input's own text, missing every other one.
    QStringList asked;
    QStringList missed;
    const QString text = fuzz::as_utf16(data);
    for (qsizetype i = 0; i + 1 < text.size() && asked.size() < 20; i += 2) {
        asked << text.mid(i, 1 + text[i + 1].unicode() % 2);
        if (asked.size() % 2)
            missed << asked.back();
    }
    // On a day taken from the input too, from 2000 to past the last day the file can write.
    const QDate day = QDate(2000, 1, 1).addDays(qChecksum(data) % (101 * 366));
    const QList<data::TallyEntry> counted =
        data::tallied(read.entries, {day, data.size() % 2 == 1}, asked, missed);
    if (const QString fault = entries_fault(counted); !fault.isEmpty())
        return QStringLiteral("after a run, ") + fault;
    if (data::write_text_file(path, data::tally_text(counted)) != data::WriteError::None)
        return QStringLiteral("writing a counted tally failed");
    const data::TallyRead back =
        data::parse_tally(data::read_text_file(path, data::kMaxTallyFileBytes));
    if (back.state != data::FileState::Ok || back.entries != counted)
        return QStringLiteral("a counted tally reads back different");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(tally_file, check)

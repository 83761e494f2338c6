// The kanji tally.
// - Reading never changes the file; a read that is not Ok gives no entries; an Ok read gives
//   answers the file can keep, each once, never more missed than asked.
// - The reader is strict: a file that reads is exactly what the writer writes for what was
//   read, character for character. (Byte for byte but for the characters that code page 932
//   holds under two codes, the NEC-selected IBM extensions, which the writer writes in their
//   IBM form.)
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
    }
    return {};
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
        if (!written || !given || *written != *given)
            return QStringLiteral("the file read is not what the writer writes for it");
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
    const QList<data::TallyEntry> counted = data::tallied(read.entries, data.size() % 2, asked, missed);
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

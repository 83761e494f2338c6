// The results file.
// - Reading never changes the file; a read that is not Ok gives no records, an Ok read at
//   most 100, each field one the file can keep.
// - A file that reads and is written again over itself reads back to the same records, and
//   writing those records once more gives the same bytes.

#include "fuzz/fuzz_target.h"

#include "data/results.h"

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("kanji23.dat"));
    fuzz::write_bytes(path, data);

    const data::ResultsRead read =
        data::parse_results(data::read_text_file(path, data::kMaxResultsFileBytes));
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");
    if (read.state != data::FileState::Ok) {
        if (read.state == data::FileState::Missing)
            return QStringLiteral("a file that is there read as missing");
        if (!read.records.isEmpty())
            return QStringLiteral("a damaged file gave records");
        return {};
    }
    if (read.records.size() > data::kMaxRecords)
        return QStringLiteral("a file read with %1 records").arg(read.records.size());
    for (const data::Record& record : read.records)
        for (const QString& field : record)
            if (data::field_fault(field))
                return QStringLiteral("a field read that cannot be written back: ") + field;

    if (data::write_text_file(path, data::results_text(read.records)) != data::WriteError::None)
        return QStringLiteral("writing records that were read failed");
    const QByteArray written = fuzz::read_bytes(path);
    const data::ResultsRead back =
        data::parse_results(data::read_text_file(path, data::kMaxResultsFileBytes));
    if (back.state != data::FileState::Ok || back.records != read.records)
        return QStringLiteral("the written file reads back different");
    if (data::write_text_file(path, data::results_text(back.records)) != data::WriteError::None
        || fuzz::read_bytes(path) != written)
        return QStringLiteral("writing the same records twice gives different bytes");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(results_file, check)

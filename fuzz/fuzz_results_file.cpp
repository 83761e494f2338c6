// The results file.
// - Reading never changes the file; a read that is not Ok gives no records, an Ok read at
//   most 100, each field one the file can keep.
// - A file that reads and is written again over itself reads back to the same records, and
//   writing those records once more gives the same bytes.

#include "fuzz/fuzz_target.h"

#include "records/results_file.h"

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("kanji23.dat"));
    fuzz::write_bytes(path, data);

    const records::ResultsRead read = records::read_results(path);
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");
    if (read.status != records::ReadStatus::Ok) {
        if (read.status == records::ReadStatus::Missing)
            return QStringLiteral("a file that is there read as missing");
        if (!read.records.isEmpty())
            return QStringLiteral("a damaged file gave records");
        return {};
    }
    if (read.records.size() > records::kMaxRecords)
        return QStringLiteral("a file read with %1 records").arg(read.records.size());
    for (const records::Record& record : read.records)
        for (const QString& field : record)
            if (!records::field_problem(field).isEmpty())
                return QStringLiteral("a field read that cannot be written back: ") + field;

    if (records::write_results(path, read.records) != core::WriteError::None)
        return QStringLiteral("writing records that were read failed");
    const QByteArray written = fuzz::read_bytes(path);
    const records::ResultsRead back = records::read_results(path);
    if (back.status != records::ReadStatus::Ok || back.records != read.records)
        return QStringLiteral("the written file reads back different");
    if (records::write_results(path, back.records) != core::WriteError::None
        || fuzz::read_bytes(path) != written)
        return QStringLiteral("writing the same records twice gives different bytes");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(results_file, check)

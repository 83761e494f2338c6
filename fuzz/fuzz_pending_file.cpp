// The runs that wait to be recorded.
// - Reading never changes the file; a read that is not Ok gives no runs.
// - An Ok read gives runs the file can keep, each with an id, and writing them gives a file
//   that reads back to the same runs.

#include "fuzz/fuzz_target.h"

#include "data/pending.h"

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("kanji3.fuzz.pending"));
    fuzz::write_bytes(path, data);
    const data::PendingRead read = data::parse_pending(data::read_text_file(path, data::kMaxPendingFileBytes));
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");
    if (read.state != data::FileState::Ok) {
        if (read.state == data::FileState::Missing)
            return QStringLiteral("a file that is there read as missing");
        if (!read.runs.isEmpty())
            return QStringLiteral("a damaged file gave runs");
        return {};
    }
    for (const data::PendingRun& run : read.runs)
        if (run.id.isEmpty())
            return QStringLiteral("a run without an id");
    const auto text = data::pending_text(read.runs);
    if (!text)
        return QStringLiteral("runs that were read cannot be written");
    if (data::write_text_file(path, *text) != data::WriteError::None)
        return QStringLiteral("writing runs that were read failed");
    const data::PendingRead back = data::parse_pending(data::read_text_file(path, data::kMaxPendingFileBytes));
    if (back.state != data::FileState::Ok || back.runs != read.runs)
        return QStringLiteral("written runs read back different");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(pending_file, check)

// The learner list.
// - Reading never changes the file.
// - A list that is read and written again over itself reads back to the same names in the
//   same order (a name is never split, trimmed or lost), and writing those names once more
//   gives the same bytes. When it cannot be written, the file stays as it was and a name
//   of the list is one the file cannot keep.

#include "fuzz/fuzz_target.h"

#include "core/text_record.h"
#include "learners/learner_list.h"

#include <algorithm>

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("k3siyou.dat"));
    fuzz::write_bytes(path, data);

    const QStringList names = learners::read_learner_list(path);
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");

    if (learners::write_learner_list(path, names) != core::WriteError::None) {
        if (fuzz::read_bytes(path) != data)
            return QStringLiteral("a failed write changed the file");
        const bool unkeepable = std::any_of(names.begin(), names.end(), [](const QString& n) {
            return core::text_fault(n) != core::TextFault::None;
        });
        if (!unkeepable)
            return QStringLiteral("writing names that can be kept failed");
        return {};
    }
    const QByteArray written = fuzz::read_bytes(path);
    const QStringList back = learners::read_learner_list(path);
    if (back != names)
        return QStringLiteral("the written list reads back different: [%1] became [%2]")
            .arg(names.join(u'|'), back.join(u'|'));
    if (learners::write_learner_list(path, back) != core::WriteError::None
        || fuzz::read_bytes(path) != written)
        return QStringLiteral("writing the same names twice gives different bytes");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(learner_list, check)

// The learner list.
// - Reading never changes the file; a list that is not read whole gives no names.
// - A list read whole holds only names that some installation can have written: none
//   longer than kMaxListedNameLength, none with a control character.
// - A list that is read and written again over itself reads back to the same names in the
//   same order (a name is never split, trimmed or lost), and writing those names once more
//   gives the same bytes. When it cannot be written, the file stays as it was and a name
//   of the list is one the file cannot keep.

#include "fuzz/fuzz_target.h"

#include "data/roster.h"
#include "data/text_record.h"

#include <algorithm>

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QStringLiteral("k3siyou.dat"));
    fuzz::write_bytes(path, data);

    const data::RosterRead read =
        data::parse_roster(data::read_text_file(path, data::kMaxLearnerListBytes));
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");
    if (read.state != data::FileState::Ok) {
        if (!read.names.isEmpty())
            return QStringLiteral("a damaged list gave names");
        return {};
    }
    const QStringList& names = read.names;
    for (const QString& name : names) {
        if (name.size() > data::kMaxListedNameLength)
            return QStringLiteral("a name of %1 characters was listed").arg(name.size());
        for (const QChar c : name)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
                return QStringLiteral("a name with the control character U+%1 was listed")
                    .arg(c.unicode(), 4, 16, QChar(u'0'));
    }
    const auto text = data::roster_text(names);
    if (!text || data::write_text_file(path, *text) != data::WriteError::None) {
        if (fuzz::read_bytes(path) != data)
            return QStringLiteral("a failed write changed the file");
        const bool unkeepable = std::any_of(names.begin(), names.end(), [](const QString& n) {
            return data::text_fault(n) != data::TextFault::None;
        });
        if (!unkeepable)
            return QStringLiteral("writing names that can be kept failed");
        return {};
    }
    const QByteArray written = fuzz::read_bytes(path);
    const QStringList back =
        data::parse_roster(data::read_text_file(path, data::kMaxLearnerListBytes)).names;
    if (back != names)
        return QStringLiteral("the written list reads back different: [%1] became [%2]")
            .arg(names.join(u'|'), back.join(u'|'));
    if (data::write_text_file(path, *data::roster_text(back)) != data::WriteError::None
        || fuzz::read_bytes(path) != written)
        return QStringLiteral("writing the same names twice gives different bytes");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(learner_list, check)

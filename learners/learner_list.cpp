#include "learners/learner_list.h"

#include "core/text_record.h"

namespace learners {

QStringList read_learner_list(const QString& path)
{
    const core::ReadResult file = core::read_text_file(path);
    if (!file)
        return {};
    core::RecordReader reader(file.text);
    const auto count = reader.integer();
    if (!count || *count < 0)
        return {};
    QStringList names;
    for (qint64 i = 0; i < *count; ++i) {
        auto name = reader.text();
        if (!name)
            break;
        names.append(*name);
    }
    return names;
}

core::WriteError write_learner_list(const QString& path, const QStringList& names)
{
    core::RecordWriter writer;
    writer.print_number(names.size());
    for (const QString& name : names)
        writer.print_text(name);
    return core::write_text_file(path, writer.contents());
}

} // namespace learners

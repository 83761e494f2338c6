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

namespace {

// Whether a name written unquoted reads back as itself: the reader would split it at a
// comma, trim its blanks, and take a leading double quote for the start of a quoted field.
bool reads_back_unquoted(const QString& name)
{
    return !name.contains(u',') && name.trimmed() == name && !name.startsWith(u'"');
}

} // namespace

core::WriteError write_learner_list(const QString& path, const QStringList& names)
{
    core::RecordWriter writer;
    writer.print_number(names.size());
    for (const QString& name : names) {
        // A list copied from elsewhere may hold such a name in quotes; it is written the same
        // way, so that it is neither split nor trimmed nor pushes a later name off the list.
        // A line break can be kept by neither form.
        if (reads_back_unquoted(name)) {
            writer.print_text(name);
        } else if (core::text_fault(name) == core::TextFault::None) {
            writer.text(name);
            writer.end_line();
        } else {
            // Neither way would read back as this name: the list is left as it is.
            return core::WriteError::NotCp932;
        }
    }
    return core::write_text_file(path, writer.contents());
}

} // namespace learners

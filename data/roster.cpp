#include "data/roster.h"

#include "data/cp932.h"
#include "data/results.h"
#include "data/text_record.h"

#include <algorithm>

namespace data {

namespace {

bool is_control(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
}

// A field of the list that no installation can have written as a name.
bool no_name_can_be(const QString& field)
{
    return field.size() > kMaxListedNameLength || std::any_of(field.begin(), field.end(), is_control);
}

} // namespace

RosterRead parse_roster(const ReadResult& file)
{
    if (!file)
        return {state_of(file), {}};
    RecordReader reader(file.text);
    const auto count = reader.integer();
    if (!count || *count < 0)
        return {FileState::Damaged, {}};
    RosterRead result{FileState::Ok, {}};
    while (!reader.at_end()) {
        const auto name = reader.text();
        if (!name || no_name_can_be(*name))
            return {FileState::Damaged, {}};
        if (!name->isEmpty())
            result.names.append(*name);
    }
    if (result.names.size() < *count)
        return {FileState::Damaged, {}};
    return result;
}

namespace {

// Whether a name written unquoted reads back as itself: the reader would split it at a
// comma, trim its blanks, and take a leading double quote for the start of a quoted field.
bool reads_back_unquoted(const QString& name)
{
    return !name.contains(u',') && name.trimmed() == name && !name.startsWith(u'"');
}

// Characters that no file name may hold on one system or another, and the comma, which
// would split the name in two when the learner list is read back.
constexpr QStringView kForbidden = u"/\\:*?\"<>|,";

} // namespace

std::optional<QString> roster_text(const QStringList& names)
{
    RecordWriter writer;
    writer.print_number(names.size());
    for (const QString& name : names) {
        if (reads_back_unquoted(name) && text_fault(name) == TextFault::None) {
            writer.print_text(name);
        } else if (text_fault(name) == TextFault::None) {
            writer.text(name);
            writer.end_line();
        } else {
            return std::nullopt;
        }
    }
    return writer.contents();
}

std::optional<NameProblem> learner_name_fault(QStringView name)
{
    if (name.isEmpty())
        return NameProblem{NameFault::Empty, {}};
    for (const QChar c : name) {
        if (kForbidden.contains(c))
            return NameProblem{NameFault::Forbidden, {}};
        if (is_control(c))
            return NameProblem{NameFault::Invisible, {}};
    }
    const bool dots_or_blanks = std::all_of(name.begin(), name.end(), [](QChar c) {
        return c == u'.' || c.isSpace();
    });
    if (dots_or_blanks)
        return NameProblem{NameFault::DotsOrBlanks, {}};
    if (name.front().isSpace() || name.back().isSpace())
        return NameProblem{NameFault::EdgeBlank, {}};
    if (const qsizetype at = first_non_cp932(name); at >= 0) {
        const qsizetype length = name[at].isHighSurrogate() && at + 1 < name.size() ? 2 : 1;
        return NameProblem{NameFault::NotCp932, name.mid(at, length).toString()};
    }
    const QString file = results_file_name(name.toString());
    if (file.compare(QString::fromLatin1(kLearnerListFile), Qt::CaseInsensitive) == 0)
        return NameProblem{NameFault::ListFileName, {}};
    if (file.toUtf8().size() > kMaxFileNameBytes - kTemporarySuffixBytes)
        return NameProblem{NameFault::TooLong, {}};
    return std::nullopt;
}

} // namespace data

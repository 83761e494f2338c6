#include "records/results_file.h"

#include "core/cp932.h"
#include "core/text_record.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace records {

QString learner_results_file(const QString& name)
{
    return QStringLiteral("k3") + name + QStringLiteral(".dat");
}

QString results_file(bool learner_chosen, const QString& learner_name)
{
    return learner_chosen ? learner_results_file(learner_name)
                          : QString::fromLatin1(kSharedResultsFile);
}

namespace {

// Longest file name that common file systems hold, in bytes of UTF-8.
constexpr qsizetype kMaxFileNameBytes = 255;

// Characters that no file name may hold on one system or another, and the comma, which
// would split the name in two when the learner list is read back.
constexpr QStringView kForbidden = u"/\\:*?\"<>|,";

QString character_problem(QStringView text)
{
    const qsizetype at = core::first_non_cp932(text);
    if (at < 0)
        return {};
    const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return QStringLiteral("「") + text.mid(at, length).toString()
        + QStringLiteral("」の字は使えません。");
}

} // namespace

QString learner_name_problem(QStringView name)
{
    if (name.isEmpty())
        return QStringLiteral("名前がありません。");
    for (const QChar c : name) {
        if (kForbidden.contains(c))
            return QStringLiteral("/ \\ : * ? \" < > | , の字は名前に使えません。");
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return QStringLiteral("名前に見えない字がはいっています。");
    }
    const bool dots_or_blanks = std::all_of(name.begin(), name.end(), [](QChar c) {
        return c == u'.' || c.isSpace();
    });
    if (dots_or_blanks)
        return QStringLiteral("「.」や空白だけの名前は使えません。");
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("名前の前や後ろに空白は入れられません。");
    if (QString problem = character_problem(name); !problem.isEmpty())
        return problem;
    if (learner_results_file(name.toString()).toUtf8().size() > kMaxFileNameBytes)
        return QStringLiteral("名前が長すぎます。");
    return {};
}

QString field_problem(QStringView text)
{
    switch (core::text_fault(text)) {
    case core::TextFault::None:
        return {};
    case core::TextFault::DoubleQuote:
        return QStringLiteral("「\"」の字は使えません。");
    case core::TextFault::LineBreak:
        return QStringLiteral("改行は使えません。");
    case core::TextFault::NotCp932:
        break;
    }
    return character_problem(text);
}

ResultsRead read_results(const QString& path)
{
    const core::ReadResult file = core::read_text_file(path);
    if (file.error == core::ReadError::Missing)
        return {ReadStatus::Missing, {}};
    if (!file)
        return {ReadStatus::Damaged, {}};
    core::RecordReader reader(file.text);
    const auto count = reader.integer();
    if (!count || *count < 0 || *count > kMaxRecords)
        return {ReadStatus::Damaged, {}};
    ResultsRead result;
    for (qint64 r = 0; r < *count; ++r) {
        Record record;
        for (QString& field : record) {
            auto value = reader.text();
            // An unquoted field may hold a double quote, which the next write could not
            // keep: the table would change under the user's eyes.
            if (!value || core::text_fault(*value) != core::TextFault::None)
                return {ReadStatus::Damaged, {}};
            field = std::move(*value);
        }
        result.records.append(std::move(record));
    }
    // Lines after the last counted record would be lost by the next write.
    if (!reader.at_end())
        return {ReadStatus::Damaged, {}};
    return result;
}

core::WriteError write_results(const QString& path, const QList<Record>& records)
{
    Q_ASSERT(records.size() <= kMaxRecords);
    core::RecordWriter writer;
    writer.integer(records.size());
    writer.end_line();
    for (const Record& record : records) {
        for (const QString& field : record) {
            writer.text(field);
            writer.end_line();
        }
    }
    return core::write_text_file(path, writer.contents());
}

core::WriteError write_empty_results(const QString& path)
{
    core::RecordWriter writer;
    writer.print_number(0);
    return core::write_text_file(path, writer.contents());
}

QString move_aside(const QString& path)
{
    // A folder in the file's place is not ours to move.
    if (!QFileInfo(path).isFile())
        return {};
    for (int n = 1; n < 1000; ++n) {
        const QString target = path + QStringLiteral(".old") + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(target))
            continue;
        return QFile::rename(path, target) ? QFileInfo(target).fileName() : QString();
    }
    return {};
}

} // namespace records

/*
 * Converts between the text of a results file and a list of records, and supplies the values a new
 * record is made of. parse_results draws the count and then the fields from one RecordReader, in
 * file order, and returns no records at the first fault; results_text writes the same order back.
 * make_record and record_date take their input as it comes, so field_fault and writable_date are
 * there to be asked first.
 */
#include "data/results.h"

#include "data/cp932.h"
#include "data/text_record.h"

namespace data {

QString results_file_name(const Learner& learner)
{
    return learner ? QStringLiteral("k3") + *learner + QStringLiteral(".dat")
                   : QString::fromLatin1(kSharedResultsFile);
}

bool writable_date(QDate date)
{
    return date.isValid() && date.year() >= 2000 && date.year() <= 2099;
}

QString record_date(QDate date)
{
    // The century is dropped: a day in 1999 would be written "99/…" and read back by
    // parse_record_date as 2099, so the date must pass writable_date beforehand.
    return date.toString(QStringLiteral("yy/MM/dd"));
}

std::optional<QDate> parse_record_date(QStringView text)
{
    // The length is tested first, which makes the fixed indexes here and in the loop valid.
    if (text.size() != 8 || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    int parts[3] = {};
    for (int part = 0; part < 3; ++part) {
        // Parts start three characters apart, at 0, 3 and 6: "24/02/29" gives 24, 2 and 29.
        // Comparing with '0' and '9' also refuses full-width digits.
        const QChar tens = text[part * 3];
        const QChar ones = text[part * 3 + 1];
        if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
            return std::nullopt;
        parts[part] = (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
    }
    const QDate date(2000 + parts[0], parts[1], parts[2]);
    // Two digits can still name no day: "23/02/29" gets this far and is refused, as 2023 has no 29
    // February.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

Record make_record(const QString& name, const QString& date, const QString& grade,
                   const QString& study, int score)
{
    return {name, date, grade, study, QString::number(score * 10) + QStringLiteral("点")};
}

QString grade_after(const QList<Record>& records)
{
    if (!records.isEmpty())
        for (const char16_t* grade : kGrades)
            if (records.back()[kGrade] == QStringView(grade))
                return QString::fromUtf16(grade);
    return QString::fromUtf16(kGrades[0]);
}

std::optional<FieldProblem> field_fault(QStringView text)
{
    const TextFault fault = text_fault(text);
    if (fault == TextFault::None)
        return std::nullopt;
    if (fault != TextFault::NotCp932)
        return FieldProblem{fault, {}};
    const qsizetype at = first_non_cp932(text);
    // A character stored as a surrogate pair is reported whole, as half of it could not be shown.
    // The bound keeps a lone high surrogate at the end of the text to one unit.
    const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return FieldProblem{fault, text.mid(at, length).toString()};
}

ResultsRead parse_results(const ReadResult& file)
{
    if (!file)
        return {state_of(file), {}};
    RecordReader reader(file.text);
    const auto count = reader.integer();
    if (!count || *count < 0 || *count > kMaxRecords)
        return {FileState::Damaged, {}};
    ResultsRead result{FileState::Ok, {}};
    for (qint64 r = 0; r < *count; ++r) {
        Record record;
        for (QString& field : record) {
            auto value = reader.text();
            // An unquoted field may hold a double quote, which the next write could not
            // keep: the table would change under the user's eyes. (A text read from the file
            // is in the code page already.)
            if (!value || value->contains(u'"'))
                return {FileState::Damaged, {}};
            field = std::move(*value);
        }
        result.records.append(std::move(record));
    }
    // Lines after the last counted record would be lost by the next write.
    if (!reader.at_end())
        return {FileState::Damaged, {}};
    return result;
}

QString results_text(const QList<Record>& records)
{
    // Checked in debug builds only. A table of 101 records would be written in full, and
    // parse_results would then call it Damaged.
    Q_ASSERT(records.size() <= kMaxRecords);
    RecordWriter writer;
    writer.integer(records.size());
    writer.end_line();
    for (const Record& record : records) {
        for (const QString& field : record) {
            writer.text(field);
            // One line per field: two records give 1 + 2 × 5 = 11 lines, count included.
            writer.end_line();
        }
    }
    return writer.contents();
}

QString empty_results_text()
{
    RecordWriter writer;
    writer.print_number(0);
    return writer.contents();
}

} // namespace data

#pragma once
// The results files: the table of past runs for everyone ("kanji23.dat") or for one named
// learner ("k3" + name + ".dat").
//
// Layout, in the text record form: the count of records (0 to 100) on the first line, then
// five lines per record, one quoted text each: name, date, grade, study content, points.
// A learner's file made when the learner is added holds only the count 0 in print form.

#include "data/data_file.h"
#include "data/text_record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace data {

inline constexpr int kMaxRecords = 100;
// A record of a run takes about 60 bytes, a full table 6 KB. The name box of the results
// window takes up to 32,767 characters, though: 100 records of the longest name (65,534
// bytes in code page 932), the longest set name and the other fields take 6.6 MB, so 8 MiB
// is never reached by a table that the program wrote.
inline constexpr qint64 kMaxResultsFileBytes = 8 * 1024 * 1024;
inline constexpr int kRecordFields = 5;
inline constexpr auto kSharedResultsFile = "kanji23.dat";

// The fields of a record, in file order.
enum RecordField { kName, kDate, kGrade, kStudy, kPoints };
using Record = std::array<QString, kRecordFields>;

// The school years a record can name, "１年" to "６年".
inline constexpr const char16_t* kGrades[] = {u"１年", u"２年", u"３年", u"４年", u"５年", u"６年"};
// The grade a new record takes after `records`: that of the last one when it is a school
// year, else "１年".
QString grade_after(const QList<Record>& records);

// Whose results: a named learner, or everyone together (no name).
using Learner = std::optional<QString>;

// "k3" + name + ".dat" for a learner, "kanji23.dat" for everyone.
QString results_file_name(const Learner& learner);

// The date of a record, "yy/MM/dd": two digits each, the year 2000 + yy. The kanji tally
// writes its dates the same way.
QString record_date(QDate date);
// The date `text` names in that form exactly; nullopt for any other text (a blank, one digit
// short, a day the calendar has not).
std::optional<QDate> parse_record_date(QStringView text);
// Whether record_date can write `date`: a valid day of the years 2000 to 2099.
bool writable_date(QDate date);

// The record of a finished run: the points are score × 10 followed by "点".
Record make_record(const QString& name, const QString& date, const QString& grade,
                   const QString& study, int score);

// Why a text cannot be kept in a record field; nullopt when it can.
struct FieldProblem {
    TextFault fault = TextFault::None;
    QString character;  // NotCp932: the character the file cannot hold
};
std::optional<FieldProblem> field_fault(QStringView text);

struct ResultsRead {
    FileState state = FileState::Missing;
    QList<Record> records;  // none unless the file was read whole
};

// A missing file is an empty table. A file that cannot be read whole (a count that is not a
// number or above 100, fewer records than its count, anything after the last record, a
// field that the file could not keep when written again) is Damaged.
ResultsRead parse_results(const ReadResult& file);

// The file's contents for `records` (at most 100, each field one the file can keep).
QString results_text(const QList<Record>& records);
// The results file of a new learner: the count 0 alone, in print form.
QString empty_results_text();

} // namespace data

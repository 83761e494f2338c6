#pragma once
// The results files: the table of past runs for everyone ("kanji23.dat") or for one named
// learner ("k3" + name + ".dat"), in the program's own folder.
//
// Layout, in the text record form: the count of records (0 to 100) on the first line, then
// five lines per record, one quoted text each: name, date, grade, study content, points.

#include "core/data_file.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace records {

inline constexpr int kMaxRecords = 100;
inline constexpr int kRecordFields = 5;
inline constexpr auto kSharedResultsFile = "kanji23.dat";

using Record = std::array<QString, kRecordFields>;

// The file name of a learner's results: "k3" + name + ".dat".
QString learner_results_file(const QString& name);
// The results file of the table on show: the learner's when one is chosen, else everyone's.
QString results_file(bool learner_chosen, const QString& learner_name);

// Why a learner name cannot be used, as a sentence to show; empty when the name is fine.
// The name becomes part of a file name in the program's folder and a line of the learner
// list, so it must stay a plain file name there and read back unchanged.
QString learner_name_problem(QStringView name);

// Why a text cannot be kept in a record field, as a sentence to show; empty when it can.
QString field_problem(QStringView text);

enum class ReadStatus { Ok, Missing, Damaged };

struct ResultsRead {
    ReadStatus status = ReadStatus::Ok;
    QList<Record> records;
};

// A missing file reads as an empty table. A file that cannot be read whole (a count that is
// not a number or above 100, fewer records than its count, anything after the last record,
// a field the file could not keep when written again, bytes that are not code page 932) is
// Damaged and gives no records.
ResultsRead read_results(const QString& path);

// Replaces the file atomically with `records` (at most 100).
core::WriteError write_results(const QString& path, const QList<Record>& records);

// The empty results file of a new learner: the count 0 alone, in print form.
core::WriteError write_empty_results(const QString& path);

// Moves a file that could not be read aside, under a name not yet taken beside it
// ("kanji23.dat.old", "kanji23.dat.old2", …). Returns the new file name, or an empty
// text when the file could not be moved or is not a file.
QString move_aside(const QString& path);

} // namespace records

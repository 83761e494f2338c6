#pragma once
// Finished runs that wait to be recorded. A run whose record could not be written at once
// (another copy of the program held the data folder's lock) is kept in a file of this
// computer's own in the data folder, "kanji3." + host name + ".pending", until a copy of the
// program holds the lock and records it: this copy as soon as the lock frees, or, when it
// ended first, the next copy to start on any computer.
//
// Layout, in the text record form: the number of runs on the first line, then one line per
// run: "id",#named#,"learner","date","study",score,#kaki#,asked count,"answer"…,missed
// count,"answer"…

#include "data/data_file.h"
#include "data/results.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace data {

// A finished run as the results table and the kanji tally keep it.
struct RunRecord {
    Learner learner;
    QString date;   // yy/MM/dd
    QString study;  // "かく,name" or "よむ,name"
    int score = 0;  // right answers
    bool kaki = false;
    QStringList asked;   // the answers asked, in asking order
    QStringList missed;  // the answers missed
    bool operator==(const RunRecord&) const = default;
};

struct PendingRun {
    QString id;  // unique to this run, so that it is recorded once and removed once
    RunRecord run;
    bool operator==(const PendingRun&) const = default;
};

struct PendingRead {
    FileState state = FileState::Missing;
    QList<PendingRun> runs;  // none unless the file was read whole
};

inline constexpr auto kPendingSuffix = ".pending";
// A few runs wait at a time; a thousand runs of a hundred answers each stay well within.
inline constexpr qint64 kMaxPendingFileBytes = 4 * 1024 * 1024;

// "kanji3." + `host` + ".pending", the host name kept to the letters, digits, '-' and '_'
// that any file system holds.
QString pending_file_name(const QString& host);
bool is_pending_file(QStringView name);

PendingRead parse_pending(const ReadResult& file);
// nullopt when a text of a run cannot be kept.
std::optional<QString> pending_text(const QList<PendingRun>& runs);

// A new run id: random, never repeated in practice.
QString new_pending_id();

} // namespace data

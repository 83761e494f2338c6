#pragma once
// What the user is told of the data folder, in Japanese, in one place: each note of an
// operation's outcome as a sentence naming the file, what happened, what it means and, where
// the user can do something, what to do.

#include "data/data_folder.h"
#include "data/outcome.h"
#include "data/results.h"
#include "data/roster.h"

#include <QString>
#include <QStringList>

namespace platform {

// The sentences for the notes of `outcome`, in order; several notes of one kind that belong
// together (files a deletion left) are told in one sentence.
QStringList told(const data::Outcome& outcome);

// Why a learner's name cannot be used, and why a text cannot be kept in a record.
QString name_fault_text(const data::NameProblem& problem);
QString field_fault_text(const data::FieldProblem& problem);

// Said once at start-up when nothing can be kept: the reason, the folders it concerns, and
// what to do.
QString nothing_kept_text(data::FolderProblem problem, const QString& program_folder,
                          const QString& user_folder);

// Told when a problem set cannot be read, or cannot start a run.
inline const QString kLoadErrorText = QStringLiteral("この問題は読み込めません。");
inline const QString kLoadErrorTitle = QStringLiteral("エラー");

// The line a window shows while a run waits to be recorded.
inline const QString kRecordingLine = QStringLiteral("きろくしています…");

// The line a drill shows through a run over the problems not right in the run before: the
// problem being asked, of how many ("まちがえたもんだい 2/3").
inline QString retry_line(int no, int count)
{
    return QStringLiteral("まちがえたもんだい %1/%2").arg(no).arg(count);
}

} // namespace platform

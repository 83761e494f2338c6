#pragma once
// Which folder holds the data files, and the first start's copy of them into the user's own.
//
// When the program's own folder can be written, the data files stay there beside the
// program. When it cannot, they live in the user's data folder, $XDG_DATA_HOME/kanji3 (else
// <home>/.local/share/kanji3), made on the first start holding a copy of the program
// folder's data files. That copy is whole or absent: it is made in a staging folder
// "kanji3.seed-XXXXXX" beside it and renamed into place only once every file in it is
// written and synced, so that a full disk, a failing sync or a start killed halfway leaves
// no data folder, and the next start copies again. A staging folder left by a killed start
// is removed at the next one.

#include <QString>
#include <QStringView>

namespace data {

inline constexpr auto kUserFolderName = "kanji3";

// Why the data files cannot be kept.
enum class FolderProblem {
    None,         // the data folder can be written
    NotWritable,  // neither the program's folder nor the user's data folder can be written
    NoHome,       // no $XDG_DATA_HOME and no home folder: there is no user's data folder
    SeedFailed,   // copying the data files into the user's folder failed; none was put in place
};

struct DataFolder {
    QString folder;  // where the data files are read, and written when `writable`
    bool writable = false;
    FolderProblem problem = FolderProblem::None;
    QString user_folder;  // the user's data folder looked for; empty without a home
};

// Chooses the data folder for the program folder `program_folder`, making and seeding the
// user's data folder below `user_data_root` (empty: default_user_data_root()) when it is
// needed and not there yet. `copied` names the files of the program folder that the copy
// takes; symbolic links and anything but regular files are never copied.
DataFolder choose_data_folder(const QString& program_folder, const QString& user_data_root,
                              bool (*copied)(QStringView name));

// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share; empty without a home.
QString default_user_data_root();

// The user's home folder: $HOME when it is an absolute path, else the home that the password
// database gives this user; empty when there is none.
QString home_folder();

// Removes the staging folders beside `user_folder` that no starting copy of the program is
// filling; returns how many.
int remove_abandoned_seeds(const QString& user_folder);

} // namespace data

#pragma once
// The two folders the program works in, kept as explicit paths: the program's own folder
// (that of the executable, where the settings, learner list, results and sounds live) and
// the problem folder (where problem sets are listed, read and saved).

#include <QString>

namespace core {

inline constexpr auto kAppPathToken = "app_path";

QString program_folder();
// Tests and tools point the program at another folder.
void set_program_folder(const QString& folder);

// A file in the program's own folder.
QString program_file(const QString& name);

// `mondai_folder` resolved: the program's folder for "app_path", else the stored path.
QString stored_problem_folder();

// True when `path` names an existing folder that can be listed.
bool folder_usable(const QString& path);

} // namespace core

/*
 * Resolves the program's folder and the problem folder afresh on each call, so a changed override
 * also moves a problem folder stored as the token.
 */
#include "core/folders.h"

#include "core/app_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {
namespace {
QString& override_folder()
{
    static QString folder;
    return folder;
}
} // namespace

QString program_folder()
{
    // An empty override means none is set, so setting an empty folder returns to the executable's.
    if (!override_folder().isEmpty())
        return override_folder();
    return QCoreApplication::applicationDirPath();
}

void set_program_folder(const QString& folder)
{
    override_folder() = folder;
}

QString program_file(const QString& name)
{
    return QDir(program_folder()).filePath(name);
}

QString stored_problem_folder()
{
    const QString& folder = app_state().mondai_folder;
    return folder == QLatin1String(kAppPathToken) ? program_folder() : folder;
}

bool folder_usable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // On Unix a folder needs execute permission before the files in it can be reached.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace core

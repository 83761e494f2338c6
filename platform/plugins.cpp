/*
 * Builds the paths of plugin files from one shared folder setting, which stands for the
 * executable's own folder as long as it is empty.
 */
#include "platform/plugins.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {
namespace {

QString& plugin_folder()
{
    static QString folder;
    return folder;
}

} // namespace

void set_plugin_folder(const QString& folder)
{
    plugin_folder() = folder;
}

QString plugin_path(const char* file_name)
{
    const QString folder =
        plugin_folder().isEmpty() ? QCoreApplication::applicationDirPath() : plugin_folder();
    return QDir(folder).filePath(QString::fromLatin1(file_name));
}

} // namespace platform

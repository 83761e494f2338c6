// The per-user settings file.
// - Whatever bytes stand there, reading at start-up either takes them (Ok: the file is left
//   as it was) or moves them aside whole as "pikorinsoft.ini.old" (Damaged: the defaults,
//   and a message to tell); nothing is lost either way.
// - The values read from a file taken as Ok are written back and read back the same, and
//   the file is still Ok.

#include "fuzz/fuzz_target.h"

#include "data/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

QString check(QByteArrayView data)
{
    const QString folder = fuzz::work_file(QStringLiteral("config"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    const QString path = data::user_settings_path();
    if (path != folder + QStringLiteral("/pikorinsoft.ini"))
        return QStringLiteral("the file is looked for at %1").arg(path);
    fuzz::write_bytes(path, data);

    const data::UserSettingsRead read = data::read_user_settings();
    switch (read.state) {
    case data::UserSettingsState::Missing:
        return QStringLiteral("a file that is there read as missing");
    case data::UserSettingsState::Damaged:
        if (QFile::exists(path) || fuzz::read_bytes(path + QStringLiteral(".old")) != data)
            return QStringLiteral("a damaged file was not moved aside whole");
        if (read.values != data::UserSettings{} || read.outcome.notes.isEmpty())
            return QStringLiteral("a damaged file gave values, or nothing to tell");
        return {};
    case data::UserSettingsState::Ok:
        break;
    }
    if (fuzz::read_bytes(path) != data || !read.outcome.notes.isEmpty())
        return QStringLiteral("reading a whole file changed it, or had something to tell");
    const data::Outcome records = data::write_records_flag(read.values.use_records);
    const data::Outcome helps = data::write_writing_helps(read.values.helps);
    if (!records.done || !helps.done || !records.notes.isEmpty() || !helps.notes.isEmpty())
        return QStringLiteral("the values of a whole file could not be written back");
    const data::UserSettingsRead back = data::read_user_settings();
    if (back.state != data::UserSettingsState::Ok || back.values != read.values)
        return QStringLiteral("the values written back read back different");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(user_settings, check)

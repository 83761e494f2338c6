#include "data/settings.h"

#include "data/text_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace data {
namespace {
constexpr auto kRecordsKey = "password/seiseki_siyou";

// The helps' keys, each with its member.
struct HelpKey {
    const char* key;
    bool WritingHelps::*flag;
};
constexpr HelpKey kHelpKeys[] = {
    {"kanjik/kakijyun_rensyu", &WritingHelps::kakijyun_rensyu},
    {"kanjik/konpyuta", &WritingHelps::konpyuta},
    {"kanjik/kakijyun_mite", &WritingHelps::kakijyun_mite},
    {"kanjik/masume", &WritingHelps::masume},
};
constexpr auto kReadingMistakesKey = "kanjiy/matigai_miru";

QSettings user_settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kUserSettingsApplication));
}

// "True" or "False" in any case; anything else gives `otherwise`.
bool read_flag(const QSettings& settings, const char* key, bool otherwise)
{
    const QString value = settings.value(QString::fromLatin1(key)).toString().trimmed();
    if (value.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return otherwise;
}

QString flag_text(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

struct Parsed {
    UserSettingsState state = UserSettingsState::Missing;
    UserSettings values;
};

// What stands at `path`: Missing, Damaged, or Ok for a regular file to read (or a link to one).
UserSettingsState look_at(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT ? UserSettingsState::Missing : UserSettingsState::Damaged;
    if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? UserSettingsState::Missing : UserSettingsState::Damaged;
    return S_ISREG(st.st_mode) ? UserSettingsState::Ok : UserSettingsState::Damaged;
}

// Reads the file at `path`. Its bytes are read first, within the bound and never from a
// FIFO, and QSettings parses a private copy of them: QSettings keeps one parse of each file
// for the whole process and tells a format error only to the first object that parses it,
// so a second look at an unchanged damaged file, or a look back at a file just written,
// would be answered from memory. A copy under a name of its own is parsed from its bytes
// every time, with its own status.
Parsed parse_user_settings(const QString& path)
{
    const UserSettingsState standing = look_at(path);
    if (standing != UserSettingsState::Ok)
        return {standing, {}};
    const BytesRead file = read_bytes_file(path, kMaxUserSettingsBytes, LinkPolicy::any());
    if (file.error == ReadError::Missing)
        return {};
    // A NUL byte belongs in no line of a text file; QSettings takes it into a key that it
    // then cannot write back.
    if (!file || file.bytes.contains('\0'))
        return {UserSettingsState::Damaged, {}};
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    QFile out(copy);
    // Without a temporary folder to copy into, the file itself is parsed.
    const bool copied = dir.isValid() && out.open(QIODevice::WriteOnly)
        && out.write(file.bytes) == file.bytes.size() && out.flush();
    out.close();
    const QSettings parsed(copied ? copy : path, QSettings::IniFormat);
    const UserSettings defaults;
    UserSettings values;
    values.use_records = read_flag(parsed, kRecordsKey, defaults.use_records);
    for (const HelpKey& help : kHelpKeys)
        values.helps.*help.flag = read_flag(parsed, help.key, defaults.helps.*help.flag);
    values.reading.matigai_miru = read_flag(parsed, kReadingMistakesKey, defaults.reading.matigai_miru);
    // Sections are parsed as they are first asked for: every key is, before the status counts.
    // A key without a name ("=value") is no setting, and QSettings cannot write one back in a
    // section whose name holds a slash.
    const QStringList keys = parsed.allKeys();
    const bool nameless = std::any_of(keys.begin(), keys.end(),
                                      [](const QString& key) { return key.isEmpty() || key.endsWith(u'/'); });
    if (parsed.status() != QSettings::NoError || nameless)
        return {UserSettingsState::Damaged, {}};
    return {UserSettingsState::Ok, values};
}

// Writes `values` (key, flag) over the file as it is now, and reads them back from the disk.
Outcome write_flags(const QList<std::pair<const char*, bool>>& values, Change change)
{
    Outcome result;
    result.change = change;
    const QString path = user_settings_path();
    // QSettings writes back only what it could read of a damaged file: it is kept aside first.
    if (parse_user_settings(path).state == UserSettingsState::Damaged) {
        const QString moved = move_aside(path);
        if (moved.isEmpty()) {
            result.fail({Event::Unmovable, FileKind::UserSettings, path});
            return result;
        }
        result.note({Event::MovedAside, FileKind::UserSettings, path, moved});
    }
    QSettings settings = user_settings();
    for (const auto& [key, on] : values)
        settings.setValue(QString::fromLatin1(key), flag_text(on));
    settings.sync();
    bool ok = settings.status() == QSettings::NoError;
    if (ok) {
        const Parsed back = parse_user_settings(path);
        const auto held = [&](const char* key) {
            if (key == kRecordsKey)
                return back.values.use_records;
            if (key == kReadingMistakesKey)
                return back.values.reading.matigai_miru;
            const auto help = std::find_if(std::begin(kHelpKeys), std::end(kHelpKeys),
                                           [key](const HelpKey& h) { return h.key == key; });
            return back.values.helps.*help->flag;
        };
        ok = back.state == UserSettingsState::Ok;
        for (const auto& [key, on] : values)
            ok = ok && held(key) == on;
    }
    if (!ok)
        result.fail({Event::WriteFailed, FileKind::UserSettings, path});
    return result;
}

} // namespace

SettingsRead parse_settings(const ReadResult& file)
{
    if (!file)
        return {state_of(file), {}};
    RecordReader reader(file.text);
    const auto folder = reader.text();
    const auto name = reader.text();
    const auto bold = reader.flag();
    const auto italic = reader.flag();
    if (!folder || !name || !bold || !italic || folder->isEmpty() || name->isEmpty())
        return {FileState::Damaged, {}};
    return {FileState::Ok, {*folder, *name, *bold, *italic}};
}

std::optional<QString> settings_text(const Settings& settings)
{
    if (text_fault(settings.mondai_folder) != TextFault::None
        || text_fault(settings.font_name) != TextFault::None)
        return std::nullopt;
    RecordWriter writer;
    writer.text(settings.mondai_folder);
    writer.text(settings.font_name);
    writer.flag(settings.font_bold);
    writer.flag(settings.font_italic);
    writer.end_line();
    return writer.contents();
}

QString user_settings_path()
{
    // A QSettings object reads its file as it is made, and would hang on a FIFO in its place:
    // the folder is asked of one made for a name that no file has.
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope,
                          QStringLiteral(".kanji3-settings-folder"));
    return QFileInfo(probe.fileName()).absolutePath() + u'/'
        + QString::fromLatin1(kUserSettingsApplication) + QStringLiteral(".ini");
}

UserSettingsRead read_user_settings()
{
    const QString path = user_settings_path();
    const Parsed parsed = parse_user_settings(path);
    UserSettingsRead read{parsed.state, parsed.values, {}};
    read.outcome.change = Change::ReadUserSettings;
    if (parsed.state != UserSettingsState::Damaged)
        return read;
    const QString moved = move_aside(path);
    if (moved.isEmpty())
        read.outcome.fail({Event::Unmovable, FileKind::UserSettings, path});
    else
        read.outcome.note({Event::MovedAside, FileKind::UserSettings, path, moved});
    return read;
}

bool read_records_flag()
{
    return parse_user_settings(user_settings_path()).values.use_records;
}

WritingHelps read_writing_helps()
{
    return parse_user_settings(user_settings_path()).values.helps;
}

ReadingHelps read_reading_helps()
{
    return parse_user_settings(user_settings_path()).values.reading;
}

Outcome write_records_flag(bool on)
{
    return write_flags({{kRecordsKey, on}}, Change::KeepRecordsFlag);
}

Outcome write_writing_helps(const WritingHelps& helps)
{
    QList<std::pair<const char*, bool>> values;
    for (const HelpKey& help : kHelpKeys)
        values.append({help.key, helps.*help.flag});
    return write_flags(values, Change::KeepHelps);
}

Outcome write_reading_helps(const ReadingHelps& helps)
{
    return write_flags({{kReadingMistakesKey, helps.matigai_miru}}, Change::KeepHelps);
}

} // namespace data

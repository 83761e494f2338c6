#include "data/settings.h"

#include "data/text_record.h"

#include <QSettings>

namespace data {
namespace {
constexpr auto kRecordsApp = "pikorinsoft";
constexpr auto kRecordsKey = "password/seiseki_siyou";
constexpr auto kStrokeOrderPracticeKey = "kanjik/kakijyun_rensyu";
constexpr auto kSecondLookKey = "kanjik/konpyuta";

QSettings user_settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kRecordsApp));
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

bool read_records_flag()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QString::fromLatin1(kRecordsApp));
    return settings.value(QString::fromLatin1(kRecordsKey), QStringLiteral("False"))
               .toString()
               .trimmed()
               .compare(u"True", Qt::CaseInsensitive)
        == 0;
}

void write_records_flag(bool on)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kRecordsApp));
    settings.setValue(QString::fromLatin1(kRecordsKey),
                      on ? QStringLiteral("True") : QStringLiteral("False"));
    settings.sync();
}

WritingHelps read_writing_helps()
{
    const QSettings settings = user_settings();
    const WritingHelps defaults;
    return {read_flag(settings, kStrokeOrderPracticeKey, defaults.kakijyun_rensyu),
            read_flag(settings, kSecondLookKey, defaults.konpyuta)};
}

void write_writing_helps(const WritingHelps& helps)
{
    QSettings settings = user_settings();
    settings.setValue(QString::fromLatin1(kStrokeOrderPracticeKey), flag_text(helps.kakijyun_rensyu));
    settings.setValue(QString::fromLatin1(kSecondLookKey), flag_text(helps.konpyuta));
    settings.sync();
}

} // namespace data

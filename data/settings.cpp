#include "data/settings.h"

#include "data/text_record.h"

#include <QSettings>

namespace data {
namespace {
constexpr auto kRecordsApp = "pikorinsoft";
constexpr auto kRecordsKey = "password/seiseki_siyou";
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

} // namespace data

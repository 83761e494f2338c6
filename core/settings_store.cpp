/*
 * Moves settings between the shared AppState and two stores: folder and typeface in a text file,
 * the records flag through the platform's settings. Loading the file overwrites the state's folder
 * and typeface, with defaults if it fails; saving takes the folder from the caller and the
 * typeface from the state.
 */
#include "core/settings_store.h"

#include "core/app_state.h"
#include "core/data_file.h"
#include "core/folders.h"
#include "core/text_record.h"
#include "platform/platform.h"

namespace core {
namespace {
constexpr auto kRecordsApp = "pikorinsoft";
constexpr auto kRecordsSection = "password";
constexpr auto kRecordsKey = "seiseki_siyou";
} // namespace

bool load_settings_file()
{
    AppState& s = app_state();
    // Defaults go in first, so each failing return below leaves usable values.
    s.mondai_folder = QString::fromLatin1(kAppPathToken);
    s.font_name = kDefaultFontName;
    s.font_bold = false;
    s.font_italic = false;

    const ReadResult file = read_text_file(program_file(QString::fromLatin1(kSettingsFileName)));
    if (!file)
        return false;
    RecordReader reader(file.text);
    const auto folder = reader.text();
    const auto name = reader.text();
    const auto bold = reader.flag();
    const auto italic = reader.flag();
    // All four fields are checked before any is stored, so a damaged file never leaves a mixture
    // of its values and the defaults.
    if (!folder || !name || !bold || !italic || folder->isEmpty() || name->isEmpty())
        return false;
    s.mondai_folder = *folder;
    s.font_name = *name;
    s.font_bold = *bold;
    s.font_italic = *italic;
    return true;
}

bool store_settings_file(const QString& folder_value)
{
    const AppState& s = app_state();
    // Checked before anything is written, so a refused text leaves the existing file as it was.
    if (text_fault(folder_value) != TextFault::None || text_fault(s.font_name) != TextFault::None)
        return false;
    RecordWriter writer;
    // The fields carry no names: this order must match the reads in load_settings_file.
    writer.text(folder_value);
    writer.text(s.font_name);
    writer.flag(s.font_bold);
    writer.flag(s.font_italic);
    writer.end_line();
    return write_text_file(program_file(QString::fromLatin1(kSettingsFileName)), writer.contents())
        == WriteError::None;
}

void load_records_flag()
{
    const QString value = platform::get_setting(QString::fromLatin1(kRecordsApp),
                                                QString::fromLatin1(kRecordsSection),
                                                QString::fromLatin1(kRecordsKey),
                                                QStringLiteral("False"));
    // Case and surrounding spaces are ignored, so " TRUE " turns the records on; any other text,
    // such as "1", turns them off.
    app_state().use_records = value.trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
}

void store_records_flag()
{
    platform::save_setting(QString::fromLatin1(kRecordsApp), QString::fromLatin1(kRecordsSection),
                           QString::fromLatin1(kRecordsKey),
                           app_state().use_records ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace core

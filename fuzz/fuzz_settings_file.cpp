// The settings file.
// - Reading never changes the file; a file that does not read whole gives the defaults.
// - A file that reads and is stored again reads back to the same four settings; when it
//   cannot be stored, the old file stays as it was and a setting holds a text the file
//   cannot keep.

#include "fuzz/fuzz_target.h"

#include "data/settings.h"
#include "data/text_record.h"

namespace {

QString check(QByteArrayView data)
{
    const QString path = fuzz::work_file(QString::fromLatin1(data::kSettingsFileName));
    fuzz::write_bytes(path, data);
    const data::SettingsRead read =
        data::parse_settings(data::read_text_file(path, data::kMaxSettingsFileBytes));
    if (fuzz::read_bytes(path) != data)
        return QStringLiteral("reading changed the file");
    if (read.state != data::FileState::Ok) {
        if (!(read.settings == data::Settings{}))
            return QStringLiteral("a file that did not read gave other settings than the defaults");
        return {};
    }
    const auto text = data::settings_text(read.settings);
    if (!text) {
        if (data::text_fault(read.settings.mondai_folder) == data::TextFault::None
            && data::text_fault(read.settings.font_name) == data::TextFault::None)
            return QStringLiteral("storing settings that can be kept failed");
        return {};
    }
    if (data::write_text_file(path, *text) != data::WriteError::None)
        return QStringLiteral("writing settings that were read failed");
    const data::SettingsRead back =
        data::parse_settings(data::read_text_file(path, data::kMaxSettingsFileBytes));
    if (back.state != data::FileState::Ok)
        return QStringLiteral("a stored settings file does not read");
    if (!(back.settings == read.settings))
        return QStringLiteral("a stored settings file reads different");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(settings_file, check)

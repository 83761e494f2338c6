// The settings file.
// - A file that does not load leaves the defaults.
// - A file that loads and is stored again loads back to the same four settings; when it
//   cannot be stored, the old file stays as it was.

#include "fuzz/fuzz_target.h"

#include "core/app_state.h"
#include "core/folders.h"
#include "core/settings_store.h"
#include "core/text_record.h"

namespace {

struct Settings {
    QString folder, font;
    bool bold, italic;
    bool operator==(const Settings&) const = default;
};

Settings current()
{
    const core::AppState& s = core::app_state();
    return {s.mondai_folder, s.font_name, s.font_bold, s.font_italic};
}

QString check(QByteArrayView data)
{
    core::set_program_folder(fuzz::work_folder());
    const QString path = core::program_file(QString::fromLatin1(core::kSettingsFileName));
    fuzz::write_bytes(path, data);
    core::app_state() = core::AppState{};
    core::app_state().font_bold = core::app_state().font_italic = true;
    if (!core::load_settings_file()) {
        const Settings defaults{QStringLiteral("app_path"), core::kDefaultFontName, false, false};
        if (!(current() == defaults))
            return QStringLiteral("a file that did not load changed the settings");
        return {};
    }
    const Settings loaded = current();
    if (!core::store_settings_file(loaded.folder)) {
        if (fuzz::read_bytes(path) != data)
            return QStringLiteral("a refused store changed the file");
        if (core::text_fault(loaded.folder) == core::TextFault::None
            && core::text_fault(loaded.font) == core::TextFault::None)
            return QStringLiteral("storing settings that can be kept failed");
        return {};
    }
    core::app_state() = core::AppState{};
    if (!core::load_settings_file())
        return QStringLiteral("a stored settings file does not load");
    if (!(current() == loaded))
        return QStringLiteral("a stored settings file loads different");
    return {};
}

} // namespace

KANJI_FUZZ_TARGET(settings_file, check)

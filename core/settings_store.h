#pragma once
// The settings kept across starts: the settings file "yomisettei.dat" in the program's own
// folder (problem folder and the drills' typeface) and the per-user flag of the results table.

#include <QString>

namespace core {

inline constexpr auto kSettingsFileName = "yomisettei.dat";
inline const QString kDefaultFontName = QStringLiteral("ＭＳ 明朝");

// Reads the four settings into AppState. A missing or damaged file leaves the defaults
// ("app_path", "ＭＳ 明朝", upright, normal weight) and returns false.
bool load_settings_file();

// Rewrites the settings file whole from `folder_value` and the font fields of AppState.
// False when the file could not be written (the old file is then left whole).
bool store_settings_file(const QString& folder_value);

// The per-user flag "seiseki_siyou": "True" or "False"; absent or anything else reads false.
void load_records_flag();
void store_records_flag();

} // namespace core

#pragma once
// The settings kept across starts: the settings file "yomisettei.dat" (the problem folder
// and the drills' typeface, one line in the text record form) and the per-user flag of the
// results table.

#include "data/data_file.h"

#include <QString>

namespace data {

inline constexpr auto kSettingsFileName = "yomisettei.dat";
// The settings file is one line: a folder (a path holds at most 4,096 bytes on Linux, and
// no more in code page 932), a typeface's name and two flags. 16 KiB is several times the
// longest line the program writes.
inline constexpr qint64 kMaxSettingsFileBytes = 16 * 1024;
// The problem folder's token for the program's own sets (and the user's, see Store).
inline constexpr auto kAppPathToken = "app_path";
inline const QString kDefaultFontName = QStringLiteral("ＭＳ 明朝");

struct Settings {
    QString mondai_folder = QString::fromLatin1(kAppPathToken);
    QString font_name = kDefaultFontName;
    bool font_bold = false;
    bool font_italic = false;
    bool operator==(const Settings&) const = default;
};

struct SettingsRead {
    FileState state = FileState::Missing;
    Settings settings;  // the defaults unless the file was read whole
};

// `"folder","face",#bold#,#italic#` and CR LF. An empty folder or face is damage.
SettingsRead parse_settings(const ReadResult& file);
// nullopt when a text cannot be kept (a double quote, a line break, outside code page 932).
std::optional<QString> settings_text(const Settings& settings);

// The per-user flag "seiseki_siyou" (application "pikorinsoft", section "password"):
// "True" or "False"; absent, or anything but "True" in any case, reads false.
bool read_records_flag();
void write_records_flag(bool on);

// The writing drill's two helps, kept per user beside the results flag (section "kanjik"):
// "kakijyun_rensyu", the practice model in the stroke-order face (off unless "True"), and
// "konpyuta", the computer's second look at what the child wrote (on unless "False").
struct WritingHelps {
    bool kakijyun_rensyu = false;
    bool konpyuta = true;
    bool operator==(const WritingHelps&) const = default;
};
WritingHelps read_writing_helps();
void write_writing_helps(const WritingHelps& helps);

} // namespace data

#pragma once
// The settings kept across starts: the settings file "yomisettei.dat" (the problem folder
// and the drills' typeface, one line in the text record form) and the per-user settings
// file (the flag of the results table and the writing drill's helps).

#include "data/data_file.h"
#include "data/outcome.h"

#include <QString>
#include <QStringList>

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

// The per-user settings file, ~/.config/pikorinsoft.ini (QSettings, IniFormat, UserScope,
// application "pikorinsoft"): the flag of the results table, "seiseki_siyou" in section
// "password", the writing drill's helps in section "kanjik" and the reading drill's in
// section "kanjiy", each "True" or "False".
// The program writes seven short keys, under 300 bytes; the file is this maker's, and other
// programs of its may keep sections of their own there. 64 KiB is far above both.
inline constexpr auto kUserSettingsApplication = "pikorinsoft";
inline constexpr qint64 kMaxUserSettingsBytes = 64 * 1024;

// The writing drill's helps: "kakijyun_rensyu", the practice model in the stroke-order face
// (off unless "True"); "konpyuta", the computer's second look at what the child wrote (on
// unless "False"); "kakijyun_mite", the look at the child's stroke count, order and
// direction (on unless "False"); "masume", the guide cross on the board (off unless "True").
struct WritingHelps {
    bool kakijyun_rensyu = false;
    bool konpyuta = true;
    bool kakijyun_mite = true;
    bool masume = false;
    bool operator==(const WritingHelps&) const = default;
};

// The reading drill's help, in section "kanjiy": "matigai_miru", a wrong answer shown with
// the sentence, what was typed and the right reading until the child goes on (off unless
// "True", so that the drill's one-second result is the default).
struct ReadingHelps {
    bool matigai_miru = false;
    bool operator==(const ReadingHelps&) const = default;
};

struct UserSettings {
    bool use_records = false;  // the results table: off unless "True"
    WritingHelps helps;
    ReadingHelps reading;
    bool operator==(const UserSettings&) const = default;
};

// How the file stood. Damaged: something else than a regular file in its place (a folder, a
// FIFO, a link to one), a file that cannot be read or is larger than kMaxUserSettingsBytes,
// or one that QSettings reads with a format error (a section header left open, a line of a
// section without "=", NUL bytes). QSettings takes what keys it can out of such a file
// ("[password" then "seiseki_siyou=True" still gives True), but what it passed over may be
// the key that counts or the end of a line cut short: none of its values is trusted. A key
// whose value is neither True nor False, in any case, is no damage: it reads as its default.
// A link that leads nowhere is Missing: the first write makes the file it names.
enum class UserSettingsState { Ok, Missing, Damaged };

struct UserSettingsRead {
    UserSettingsState state = UserSettingsState::Missing;
    UserSettings values;  // the defaults unless the file was read whole
    // What became of a damaged file, to tell once: the results table's setting went with it.
    Outcome outcome;
};

// Where the file is.
QString user_settings_path();

// Reads the file at start-up. A damaged one is moved aside ("pikorinsoft.ini.old", …) and
// its values are the defaults; when it cannot be moved, it is left as it is, and no write
// replaces it.
UserSettingsRead read_user_settings();

// The values alone, as the file holds them now: the defaults when it is missing or damaged.
// Nothing is moved or told (read_user_settings does that once at start-up).
bool read_records_flag();
WritingHelps read_writing_helps();
ReadingHelps read_reading_helps();

// Writes the values, the other keys of the file staying as they are, and checks that they
// reached the disk: QSettings' sync and status, then the file read back. A damaged file is
// moved aside first, as read_user_settings would. `done` when the file holds the values; the
// notes tell a damaged file kept aside and why a write failed.
Outcome write_records_flag(bool on);
Outcome write_writing_helps(const WritingHelps& helps);
Outcome write_reading_helps(const ReadingHelps& helps);

} // namespace data

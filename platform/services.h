#pragma once
// The services that the windows take from the desktop: message boxes, the common dialogs,
// the two sounds, the date, random numbers and ending the program. Windows call the free
// functions below; tests install a scripted double with set_services().

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace platform {

// YesNoDefaultNo: a question that deletes something, where Enter alone must not delete.
enum class Buttons { Ok, YesNo, YesNoDefaultNo };
enum class Answer { Ok, Yes, No };
enum class Sound { Right, Wrong };

struct FontChoice {
    QString name;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontChoice&) const = default;
};

class Services {
public:
    virtual ~Services() = default;

    // `text` uses a carriage return as its line break.
    virtual Answer message_box(QWidget* parent, const QString& text, const QString& title,
                               Buttons buttons) = 0;
    // Starts on `initial` (see FontDialog); nullopt when the user cancels. When the chosen
    // face is the one that `initial.name` is drawn with on this system (a substitute for a
    // face the system does not have), the choice keeps `initial.name`.
    virtual std::optional<FontChoice> font_dialog(QWidget* parent, const FontChoice& initial) = 0;
    virtual std::optional<QColor> color_dialog(QWidget* parent, const QColor& initial) = 0;
    // `filter` is a list of description|pattern pairs joined by '|'. An empty result means
    // that no file was chosen.
    virtual QString open_file_dialog(QWidget* parent, const QString& folder,
                                     const QString& filter) = 0;
    // Appends `default_ext` to a name typed without one and asks before replacing a file.
    virtual QString save_file_dialog(QWidget* parent, const QString& folder,
                                     const QString& filter, const QString& default_ext) = 0;
    // Starts the sound and returns at once; a missing file or device is ignored.
    virtual void play_sound(Sound sound) = 0;
    virtual QDate today() = 0;
    // Uniform in [0, 1), seeded from the clock.
    virtual double uniform_random() = 0;
    // Ends the program at once, saving nothing further.
    virtual void end_program() = 0;
};

// The services in use: the real ones unless a test installed others.
Services& services();
// Installs `replacement` (not owned); nullptr puts the real services back.
void set_services(Services* replacement);

// The folder that holds the sound files "seikai.wav" (right) and "matigai.wav" (wrong), for
// the desktop's own services.
void set_sound_folder(const QString& folder);
inline constexpr auto kSoundRightFile = "seikai.wav";
inline constexpr auto kSoundWrongFile = "matigai.wav";

inline Answer message_box(QWidget* parent, const QString& text, const QString& title,
                          Buttons buttons = Buttons::Ok)
{
    return services().message_box(parent, text, title, buttons);
}
// A question with Yes and No: true when the answer is Yes.
inline bool ask(QWidget* parent, const QString& text, const QString& title)
{
    return message_box(parent, text, title, Buttons::YesNo) == Answer::Yes;
}
// A question before something is deleted: いいえ is the default button, so that Enter
// alone never deletes.
inline bool ask_before_deleting(QWidget* parent, const QString& text, const QString& title)
{
    return message_box(parent, text, title, Buttons::YesNoDefaultNo) == Answer::Yes;
}
// Each message in turn, all with the same title.
void show_messages(QWidget* parent, const QStringList& texts, const QString& title);
inline void play_sound(Sound sound) { services().play_sound(sound); }
inline double uniform_random() { return services().uniform_random(); }
inline void end_program() { services().end_program(); }

// The date as two-digit year, month and day between slashes, e.g. "26/12/20".
QString short_date();

// "desc|*.a|desc2|*.b" as a file dialog filter: "desc (*.a);;desc2 (*.b)".
QString dialog_filter(const QString& pairs);

} // namespace platform

#pragma once
// The two sounds are played by a plugin of their own beside the program ("kanji3_sound.so"
// in the program's folder), the one library that talks to the sound server. It is loaded and
// run in a thread of its own, so that neither start-up nor a window change waits for the
// sound libraries or the sound server, and a slow sound device never holds up drawing.

#include "platform/plugins.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

namespace platform {

// What the plugin does. prepare() and play() run in the sound thread, one after the other.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Readies the sound files so that their first play starts at once.
    virtual void prepare(const QStringList& paths) = 0;
    // Plays the sound file at `path` from its beginning to its end, or until interrupt() is
    // called; a missing file or device is ignored.
    virtual void play(const QString& path) = 0;
    // From any thread, just before another play() is queued: the sound playing now stops,
    // so that the newer one starts at once.
    virtual void interrupt() = 0;
};

inline constexpr auto kSoundPluginFile = "kanji3_sound.so";

// The sound thread, started on the first call; each returns at once. The plugin is loaded
// by the first of them.
void prepare_sound_files(const QStringList& paths);
void play_sound_file(const QString& path);

// Readies the two sounds of the sound folder (services.h) in the sound thread, so that the
// first one to play starts at once; does nothing when a test has put its own services in.
void prepare_sounds();

} // namespace platform

#define KANJI_SOUND_PLAYER_IID "jp.kanji3.SoundPlayer/1"
Q_DECLARE_INTERFACE(platform::SoundPlayer, KANJI_SOUND_PLAYER_IID)

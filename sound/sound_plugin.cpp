// The sound plugin: the one piece of the program that links Qt Multimedia, loaded and run in
// the sound thread (platform/sound.h).

#include "platform/sound.h"

#include <QHash>
#include <QObject>
#include <QSoundEffect>
#include <QUrl>

class SoundPlugin : public QObject, public platform::SoundPlayer {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KANJI_SOUND_PLAYER_IID)
    Q_INTERFACES(platform::SoundPlayer)
public:
    void prepare(const QStringList& paths) override
    {
        for (const QString& path : paths)
            effect(path);
    }

    void play(const QString& path) override
    {
        QSoundEffect* sound = effect(path);
        sound->stop();
        sound->play();
    }

private:
    // The effect for a file, made (and its file read) on first use; a child of the plugin,
    // so it goes when the plugin's object does.
    QSoundEffect* effect(const QString& path)
    {
        QSoundEffect*& sound = m_effects[path];
        if (!sound) {
            sound = new QSoundEffect(this);
            sound->setSource(QUrl::fromLocalFile(path));
        }
        return sound;
    }

    QHash<QString, QSoundEffect*> m_effects;
};

#include "sound_plugin.moc"

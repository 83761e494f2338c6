#include "platform/sound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPluginLoader>
#include <QPointer>
#include <QThread>
#include <QtDebug>

#include <atomic>

namespace platform {
namespace {

// The sound thread with the plugin's player in it. Made on first use and never destroyed:
// the thread is stopped as the application ends, and a thread that does not stop in time
// (a sound server that hangs) is left to end with the process.
class SoundThread {
public:
    static SoundThread& get()
    {
        static SoundThread* thread = new SoundThread;
        return *thread;
    }

    void prepare(const QStringList& paths)
    {
        run([this, paths] {
            if (SoundPlayer* p = player())
                p->prepare(paths);
        });
    }

    void play(const QString& path)
    {
        if (SoundPlayer* playing = m_player.load())
            playing->interrupt();
        run([this, path] {
            if (SoundPlayer* p = player())
                p->play(path);
        });
    }

private:
    SoundThread()
    {
        m_thread.setObjectName(QStringLiteral("sound"));
        m_context.moveToThread(&m_thread);
        // Runs in the sound thread as it ends: the player and its sounds go with it.
        QObject::connect(&m_thread, &QThread::finished, &m_context, [this] {
            m_player = nullptr;
            delete m_root;
            delete m_loader;
            m_loader = nullptr;
        }, Qt::DirectConnection);
        m_thread.start(QThread::LowPriority);
        qAddPostRoutine(&SoundThread::stop);
    }

    static void stop()
    {
        QThread& thread = get().m_thread;
        thread.quit();
        thread.wait(QDeadlineTimer(2000));
    }

    template <typename F>
    void run(F&& work)
    {
        QMetaObject::invokeMethod(&m_context, std::forward<F>(work), Qt::QueuedConnection);
    }

    // The plugin's player, loaded on the first call (in the sound thread); nullptr when the
    // plugin is missing or broken, which leaves the program silent with one warning.
    SoundPlayer* player()
    {
        if (!m_loader) {
            m_loader = new QPluginLoader(plugin_path(kSoundPluginFile));
            m_root = m_loader->instance();
            m_player = qobject_cast<SoundPlayer*>(m_root);
            if (!m_player)
                qWarning("No sounds: %s", qPrintable(m_root ? QStringLiteral("not the sound plugin")
                                                             : m_loader->errorString()));
        }
        return m_player;
    }

    QThread m_thread;
    QObject m_context;
    // Used in the sound thread only. The player (the plugin's root object, with its sounds)
    // is deleted in this thread; the plugin is never unloaded, so the sound libraries
    // stay mapped for whatever of theirs still runs at exit.
    QPluginLoader* m_loader = nullptr;
    QPointer<QObject> m_root;
    // Set in the sound thread; read by play() in the program's thread for interrupt().
    std::atomic<SoundPlayer*> m_player{nullptr};
};

} // namespace

void prepare_sound_files(const QStringList& paths)
{
    SoundThread::get().prepare(paths);
}

void play_sound_file(const QString& path)
{
    SoundThread::get().play(path);
}

} // namespace platform

// The sound plugin: the one piece of the program that talks to the sound server, loaded and
// run in the sound thread (platform/sound.h). It plays the WAVE files through the
// PulseAudio client library, which PipeWire desktops serve as well; a missing file, a file
// it cannot read or no sound server leaves the program silent, never held up.

#include "platform/sound.h"
#include "sound/wave.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QtDebug>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>

namespace {

pa_sample_format_t pulse_format(sound::SampleFormat format)
{
    switch (format) {
    case sound::SampleFormat::U8: return PA_SAMPLE_U8;
    case sound::SampleFormat::S16: return PA_SAMPLE_S16LE;
    case sound::SampleFormat::S24: return PA_SAMPLE_S24LE;
    case sound::SampleFormat::S32: return PA_SAMPLE_S32LE;
    case sound::SampleFormat::Float32: return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_S16LE;
}

} // namespace

class SoundPlugin : public QObject, public platform::SoundPlayer {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KANJI_SOUND_PLAYER_IID)
    Q_INTERFACES(platform::SoundPlayer)
public:
    void prepare(const QStringList& paths) override
    {
        for (const QString& path : paths)
            wave(path);
    }

    void interrupt() override { ++m_waiting; }

    void play(const QString& path) override
    {
        // This request is being served; any counted after it cuts this sound short.
        if (m_waiting > 0)
            --m_waiting;
        const sound::Wave* w = wave(path);
        if (!w || w->samples.isEmpty())
            return;
        pa_simple* stream = open(*w);
        if (!stream)
            return;
        // Written a fiftieth of a second at a time, so that a newer sound starts at once.
        const qsizetype chunk = std::max<qsizetype>(w->bytes_per_frame(),
                                                    qsizetype(w->rate / 50) * w->bytes_per_frame());
        int error = 0;
        bool cut = false;
        for (qsizetype at = 0; at < w->samples.size(); at += chunk) {
            if (m_waiting > 0) {
                pa_simple_flush(stream, &error);
                cut = true;
                break;
            }
            const qsizetype n = std::min(chunk, w->samples.size() - at);
            if (pa_simple_write(stream, w->samples.constData() + at, size_t(n), &error) < 0) {
                warn_once("cannot play", error);
                cut = true;
                break;
            }
        }
        // The end played out before the stream goes, so that the server can idle between
        // sounds.
        if (!cut)
            pa_simple_drain(stream, &error);
        pa_simple_free(stream);
    }

private:
    // The file's samples, read on first use; nullptr when it cannot be played.
    const sound::Wave* wave(const QString& path)
    {
        auto it = m_waves.find(path);
        if (it == m_waves.end()) {
            QFile file(path);
            std::optional<sound::Wave> read;
            if (file.open(QIODevice::ReadOnly))
                read = sound::parse_wave(file.readAll());
            if (!read)
                qWarning("Not a sound file that can be played: %s", qPrintable(path));
            it = m_waves.insert(path, read);
        }
        return it->has_value() ? &**it : nullptr;
    }

    pa_simple* open(const sound::Wave& w)
    {
        pa_sample_spec sample;
        sample.format = pulse_format(w.format);
        sample.rate = w.rate;
        sample.channels = w.channels;
        // A short buffer: the sound starts within about a twentieth of a second.
        const std::uint32_t bytes_per_second = w.rate * std::uint32_t(w.bytes_per_frame());
        pa_buffer_attr buffer;
        buffer.maxlength = std::uint32_t(-1);
        buffer.tlength = bytes_per_second / 20;
        buffer.prebuf = std::uint32_t(-1);
        buffer.minreq = std::uint32_t(-1);
        buffer.fragsize = std::uint32_t(-1);
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "kanji3", PA_STREAM_PLAYBACK, nullptr, "sound",
                                          &sample, nullptr, &buffer, &error);
        if (!stream)
            warn_once("no sound server", error);
        return stream;
    }

    void warn_once(const char* what, int error)
    {
        if (m_warned)
            return;
        m_warned = true;
        qWarning("No sounds (%s): %s", what, pa_strerror(error));
    }

    QHash<QString, std::optional<sound::Wave>> m_waves;
    std::atomic<int> m_waiting{0};
    bool m_warned = false;
};

#include "sound_plugin.moc"

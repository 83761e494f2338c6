// The sounds as the child hears them: played through the program's own sound thread and
// plugin into a private sound server, and recorded back from its speaker's monitor. Skipped
// where the PulseAudio server and its tools are not installed.

#include "platform/services.h"
#include "platform/sound.h"
#include "tests/support/test_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <tuple>

using namespace testing;

Q_DECLARE_METATYPE(platform::Sound)

namespace {

constexpr int kRate = 22050;
constexpr int kLoud = 300;  // above the recording's noise floor, far below the sounds

// What a stretch of 16-bit mono samples sounds like: how many samples are loud, and how
// often the loud part crosses zero (a high chime often, a low buzz seldom).
struct Heard {
    int loud = 0;
    double crossings_per_second = 0;
};

Heard listen(const QByteArray& pcm)
{
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    Heard h;
    // Swings from below -kLoud to above +kLoud and back, over the stretch from the first loud
    // sample to the last: the pitch, whatever the resampling on the way did to the edges.
    int swings = 0;
    int side = 0;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < n; ++i) {
        if (std::abs(s[i]) < kLoud)
            continue;
        ++h.loud;
        if (first < 0)
            first = i;
        last = i;
        const int now = s[i] > 0 ? 1 : -1;
        if (side != 0 && now != side)
            ++swings;
        side = now;
    }
    if (last > first)
        h.crossings_per_second = double(swings) * kRate / double(last - first);
    return h;
}

QByteArray samples_of(const QString& wav)
{
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().mid(44);  // the shipped files: a 44-byte header, then the samples
}

} // namespace

class tst_sound_output : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QByteArray m_recorded;
    TestFolder m_folder;

    QString address() const { return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native")); }

    // Recording from the speaker's monitor, from now on.
    void record()
    {
        m_recorder.kill();
        m_recorder.waitForFinished();
        m_recorded.clear();
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("--server=") + address(), QStringLiteral("--device=out.monitor"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                          QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                          QStringLiteral("--latency-msec=20")});
        QVERIFY(m_recorder.waitForStarted());
        // Recording has begun once the monitor hands over its first (silent) samples.
        QVERIFY(QTest::qWaitFor([this] {
            m_recorded += m_recorder.readAllStandardOutput();
            return !m_recorded.isEmpty();
        }, 5000));
        m_recorded.clear();
    }

    // Waits until `loud` loud samples are in, and a tenth of a second of quiet after them.
    // The caller compares what was heard, so a wait that runs out is reported there.
    Heard heard_until_quiet(int loud)
    {
        std::ignore = QTest::qWaitFor([&] {
            m_recorded += m_recorder.readAllStandardOutput();
            const Heard h = listen(m_recorded);
            const Heard tail = listen(m_recorded.right(kRate / 10 * 2));
            return h.loud >= loud && tail.loud == 0;
        }, 8000);
        return listen(m_recorded);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            QSKIP("SKIP: the sound test needs pulseaudio and parec (pulseaudio-utils)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-level=error"),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=out"),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                            + m_dir.filePath(QStringLiteral("native"))});
        QVERIFY(m_server.waitForStarted());
        QVERIFY2(QTest::qWaitFor([this] { return QFile::exists(m_dir.filePath(QStringLiteral("native"))); }, 10000),
                 "the sound server did not start");
        // The program's sound plugin, talking to this server only.
        qputenv("PULSE_SERVER", address().toLocal8Bit());
        platform::set_plugin_folder(QStringLiteral(KANJI_APP_DIR));
        for (const char* name : {platform::kSoundRightFile, platform::kSoundWrongFile})
            QVERIFY(QFile::copy(QStringLiteral(KANJI_SOURCE_DIR "/resources/") + QString::fromLatin1(name),
                                m_folder.file(QString::fromLatin1(name))));
        platform::set_sound_folder(m_folder.path());
    }

    void cleanupTestCase()
    {
        m_recorder.kill();
        m_recorder.waitForFinished();
        m_server.terminate();
        m_server.waitForFinished();
    }

    // Each sound is heard whole, and is itself: the chime high, the buzz low.
    void each_sound_is_heard_whole_data()
    {
        QTest::addColumn<platform::Sound>("sound");
        QTest::addColumn<QString>("file");
        QTest::newRow("right") << platform::Sound::Right << QString::fromLatin1(platform::kSoundRightFile);
        QTest::newRow("wrong") << platform::Sound::Wrong << QString::fromLatin1(platform::kSoundWrongFile);
    }
    void each_sound_is_heard_whole()
    {
        QFETCH(platform::Sound, sound);
        QFETCH(QString, file);
        const Heard expected = listen(samples_of(m_folder.file(file)));
        record();
        platform::play_sound(sound);
        const Heard h = heard_until_quiet(expected.loud * 9 / 10);
        QVERIFY2(std::abs(h.loud - expected.loud) < expected.loud / 10,
                 qPrintable(QStringLiteral("%1 loud samples heard, %2 in the file").arg(h.loud).arg(expected.loud)));
        QVERIFY2(std::abs(h.crossings_per_second - expected.crossings_per_second) < expected.crossings_per_second / 4,
                 qPrintable(QStringLiteral("%1 crossings a second heard, %2 in the file")
                                .arg(h.crossings_per_second).arg(expected.crossings_per_second)));
    }

    // Marking quickly: the second sound starts at once, and the first is not played over it.
    void a_newer_sound_cuts_the_one_playing()
    {
        const Heard right = listen(samples_of(m_folder.file(QString::fromLatin1(platform::kSoundRightFile))));
        const Heard wrong = listen(samples_of(m_folder.file(QString::fromLatin1(platform::kSoundWrongFile))));
        record();
        platform::play_sound(platform::Sound::Wrong);
        platform::play_sound(platform::Sound::Right);
        const Heard h = heard_until_quiet(right.loud * 9 / 10);
        QVERIFY2(h.loud < right.loud + wrong.loud / 4,
                 qPrintable(QStringLiteral("%1 loud samples: the first sound played on").arg(h.loud)));
        QVERIFY2(h.crossings_per_second > (right.crossings_per_second + wrong.crossings_per_second) / 2,
                 "what was heard is not the second sound");
    }

    // A file that is not a sound file is skipped; the next sound plays as ever.
    void a_damaged_file_is_skipped()
    {
        m_folder.write(QString::fromLatin1(platform::kSoundWrongFile), QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16));
        const Heard right = listen(samples_of(m_folder.file(QString::fromLatin1(platform::kSoundRightFile))));
        record();
        platform::play_sound(platform::Sound::Wrong);
        platform::play_sound(platform::Sound::Right);
        const Heard h = heard_until_quiet(right.loud * 9 / 10);
        QVERIFY(std::abs(h.loud - right.loud) < right.loud / 10);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    tst_sound_output test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_output.moc"

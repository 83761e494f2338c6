// The sound files as the player reads them: the forms a WAVE file of plain samples takes, and
// the files it must skip rather than play as noise.

#include "sound/wave.h"

#include <QFile>
#include <QtTest>

namespace {

// Low byte first, whatever the machine's own byte order: 0xFFFE becomes FE FF.
QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xff)) + char((v >> 8) & 0xff);
}

QByteArray le32(quint32 v)
{
    return le16(int(v & 0xffff)) + le16(int(v >> 16));
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    // The length field counts the body alone, not the padding byte: "abc" is stored with length 3
    // but takes 12 bytes, 8 of header, 3 of body and 1 of padding.
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray format_chunk(int tag, int channels, int rate, int bits, int sub_tag = 0)
{
    // Bytes in one frame, a sample for each channel: 2 channels of 16 bits give 4. The division
    // rounds down, so 12 bits in one channel give 1.
    const int align = channels * bits / 8;
    QByteArray body = le16(tag) + le16(channels) + le32(quint32(rate)) +
                      le32(quint32(rate * align)) + le16(align) + le16(bits);
    // The extensible form carries its real coding in sub_tag. The 22 counts what follows it: 2 + 4
    // + 2 + 14 bytes. The literal holds zero bytes, so its length must be given or it would end at
    // the first.
    if (tag == 0xFFFE)
        body += le16(22) + le16(bits) + le32(0) + le16(sub_tag) +
                QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    return chunk("fmt ", body);
}

QByteArray riff(const QByteArray& chunks)
{
    // The 4 is for the word "WAVE". Bytes a row appends to the result afterwards are not counted
    // in this size.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace

class tst_wave : public QObject {
    Q_OBJECT
private slots:
    void the_shipped_sounds_read();
    // Qt Test pairs the two by name and runs forms() once for each row of forms_data().
    void forms_data();
    void forms();
};

void tst_wave::the_shipped_sounds_read()
{
    for (const char* name : {"seikai.wav", "matigai.wav"}) {
        QFile file(QStringLiteral(KANJI_SOURCE_DIR "/resources/") + QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto wave = sound::parse_wave(file.readAll());
        QVERIFY2(wave, name);
        QCOMPARE(wave->format, sound::SampleFormat::S16);
        QCOMPARE(wave->channels, 1);
        QCOMPARE(wave->rate, 22050u);
        // Half a second or more of sound, in whole frames.
        QVERIFY(wave->samples.size() > 22050);
        QCOMPARE(wave->samples.size() % 2, 0);
    }
}

void tst_wave::forms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bytes");

    // Twelve bytes divide evenly by the frame size of each playing row that uses them (1, 2, 4 or
    // 6), so none is lost to rounding.
    const QByteArray samples(12, '\x11');
    const QByteArray data = chunk("data", samples);
    using F = sound::SampleFormat;
    QTest::newRow("8 bit") << riff(format_chunk(1, 1, 8000, 8) + data) << true << int(F::U8) << 1 << 12;
    QTest::newRow("16 bit stereo") << riff(format_chunk(1, 2, 44100, 16) + data) << true << int(F::S16) << 2 << 12;
    QTest::newRow("24 bit") << riff(format_chunk(1, 2, 48000, 24) + data) << true << int(F::S24) << 2 << 12;
    QTest::newRow("32 bit") << riff(format_chunk(1, 1, 48000, 32) + data) << true << int(F::S32) << 1 << 12;
    QTest::newRow("float") << riff(format_chunk(3, 1, 48000, 32) + data) << true << int(F::Float32) << 1 << 12;
    QTest::newRow("extensible PCM") << riff(format_chunk(0xFFFE, 2, 48000, 16, 1) + data) << true << int(F::S16) << 2 << 12;
    // A reader that forgot the padding after "abc" would look for the format one byte early.
    QTest::newRow("other chunks first, odd-sized") << riff(chunk("LIST", "abc") + format_chunk(1, 1, 22050, 16) + chunk("fact", "1234") + data) << true << int(F::S16) << 1 << 12;
    // The chunk claims 400 bytes but 10 are there; with 4-byte frames, two whole ones remain, 8
    // bytes.
    QTest::newRow("data cut short: whole frames kept") << riff(format_chunk(1, 2, 44100, 16)).append("data").append(le32(400)).append(QByteArray(10, '\x11')) << true << int(F::S16) << 2 << 8;

    // In the refused rows the last three columns are fillers, since forms() returns before
    // fetching them.
    QTest::newRow("not RIFF") << QByteArray("ID3\x03 some mp3 bytes", 20) << false << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0;
    QTest::newRow("compressed (ADPCM)") << riff(format_chunk(2, 1, 22050, 4) + data) << false << 0 << 0 << 0;
    QTest::newRow("extensible, compressed") << riff(format_chunk(0xFFFE, 1, 22050, 16, 2) + data) << false << 0 << 0 << 0;
    QTest::newRow("12 bit") << riff(format_chunk(1, 1, 22050, 12) + data) << false << 0 << 0 << 0;
    QTest::newRow("no channels") << riff(format_chunk(1, 0, 22050, 16) + data) << false << 0 << 0 << 0;
    QTest::newRow("data before its format") << riff(data + format_chunk(1, 1, 22050, 16)) << false << 0 << 0 << 0;
    QTest::newRow("no data") << riff(format_chunk(1, 1, 22050, 16)) << false << 0 << 0 << 0;
    // Thirty bytes leave 12 of RIFF header, 8 of chunk header and 10 of the 16 format bytes.
    QTest::newRow("format cut short") << riff(format_chunk(1, 1, 22050, 16)).left(30) << false << 0 << 0 << 0;
    // The length is near the 32-bit limit: added to the body's offset, 30, in 32 bits it would
    // wrap round to 14, back inside the file.
    QTest::newRow("chunk longer than the file") << riff(chunk("LIST", "ab")).append("fmt ").append(le32(0xFFFFFFF0u)) << false << 0 << 0 << 0;
}

void tst_wave::forms()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, plays);
    const auto wave = sound::parse_wave(file);
    // Compared before anything is read through wave, which holds nothing for a refused file.
    QCOMPARE(bool(wave), plays);
    if (!plays)
        return;
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, bytes);
    QCOMPARE(int(wave->format), format);
    QCOMPARE(int(wave->channels), channels);
    QCOMPARE(int(wave->samples.size()), bytes);
}

QTEST_GUILESS_MAIN(tst_wave)
#include "tst_wave.moc"

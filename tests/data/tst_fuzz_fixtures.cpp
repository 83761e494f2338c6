// What fuzzing the readers found, kept as regular tests: every seed and every input that once
// broke a property (fuzz/fixtures/<target>/) replayed through the fuzz targets' own checks,
// and the faults themselves as plain cases.

#include "data/cp932.h"
#include "data/text_record.h"
#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <limits>

// Replays the kept seeds and fixtures through each fuzz target's own check, then pins single
// faults of the code page conversion and of the record reader and writer as plain cases. Qt Test
// calls a slot's `_data` twin first to fill a table, then runs the slot once per row. The slots
// share no state: each builds the reader, writer or text it needs, so they can be run singly.
class tst_fuzz_fixtures : public QObject {
    Q_OBJECT
private slots:
    void every_kept_input_holds_data();
    void every_kept_input_holds();
    void fixtures_belong_to_a_target();
    void one_way_characters_are_refused_data();
    void one_way_characters_are_refused();
    void look_alikes_are_stored_as_the_code_page_form();
    void integers_at_the_limits_read_back_data();
    void integers_at_the_limits_read_back();
    void integer_beyond_64_bits_is_damage();
    void unclosed_quote_is_passed_over();
};

namespace {

// KANJI_FUZZ_DIR must be a string literal, since it is joined to the "/" at compile time.
QDir fuzz_dir(const char* sub)
{
    return QDir(QStringLiteral(KANJI_FUZZ_DIR "/") + QLatin1String(sub));
}

} // namespace

void tst_fuzz_fixtures::every_kept_input_holds_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");
    QVERIFY(!fuzz::targets().empty());
    for (std::size_t t = 0; t < fuzz::targets().size(); ++t) {
        const QString name = QLatin1String(fuzz::targets()[t].name);
        int seeds = 0;
        for (const char* kind : {"corpus", "fixtures"}) {
            // A target without a fixtures folder is fine: listing a folder that does not exist
            // gives no files.
            const QDir dir = fuzz_dir(kind).filePath(name);
            for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
                QTest::addRow("%s/%s/%s", kind, qPrintable(name), qPrintable(file))
                    << int(t) << dir.filePath(file);
                // Only corpus files count, so a target that has fixtures but no seed still fails
                // below.
                seeds += kind == QLatin1String("corpus");
            }
        }
        QVERIFY2(seeds > 0, qPrintable(name + QStringLiteral(" has no seeds")));
    }
}

void tst_fuzz_fixtures::every_kept_input_holds()
{
    QFETCH(int, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The check returns an empty string when the input holds, otherwise the text to show for the
    // failure.
    const QString failure = fuzz::targets()[std::size_t(target)].check(data);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The replay goes from target names to folders, so a folder under any other name would be skipped
// in silence. This goes the other way and fails on it.
void tst_fuzz_fixtures::fixtures_belong_to_a_target()
{
    QStringList names;
    for (const fuzz::Target& t : fuzz::targets())
        names += QLatin1String(t.name);
    for (const char* kind : {"corpus", "fixtures"})
        for (const QString& dir : fuzz_dir(kind).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY2(names.contains(dir), qPrintable(dir + QStringLiteral(" is no fuzz target")));
}

void tst_fuzz_fixtures::one_way_characters_are_refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first_bad");
    // The converter writes them as a backslash and a tilde, which read back as themselves.
    QTest::addRow("yen sign") << QStringLiteral("みずうみ\u00A5") << 4;
    // The index is that of the refused character itself: 0 here although the あ after it converts,
    // and 4 above, after the four characters of みずうみ.
    QTest::addRow("overline") << QStringLiteral("\u203Eあ") << 0;
}

void tst_fuzz_fixtures::one_way_characters_are_refused()
{
    QFETCH(QString, text);
    QFETCH(int, first_bad);
    QVERIFY(!data::to_cp932(text));
    QCOMPARE(data::first_non_cp932(text), first_bad);
    QCOMPARE(data::text_fault(text), data::TextFault::NotCp932);
}

void tst_fuzz_fixtures::look_alikes_are_stored_as_the_code_page_form()
{
    // The em dash that other systems' input methods give for the code page's horizontal bar.
    const auto bytes = data::to_cp932(QStringLiteral("あ\u2014い"));
    QVERIFY(bytes);
    // Two bytes for each character. The bar's second byte, 5c, is also the ASCII backslash, so
    // reading back has to take the pair together. The trip is not an identity: U+2014 goes in and
    // U+2015 comes out.
    QCOMPARE(*bytes, QByteArray("\x82\xa0\x81\x5c\x82\xa2"));
    QCOMPARE(data::from_cp932(*bytes), QStringLiteral("あ\u2015い"));
    // The plain backslash and tilde still convert; only their look-alikes are refused.
    QCOMPARE(data::to_cp932(QStringLiteral("\\~")), QByteArray("\\~"));
}

void tst_fuzz_fixtures::integers_at_the_limits_read_back_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addRow("largest") << std::numeric_limits<qint64>::max();
    QTest::addRow("smallest") << std::numeric_limits<qint64>::min();
    QTest::addRow("nineteen digits") << qint64(-9012966588146875699);
}

void tst_fuzz_fixtures::integers_at_the_limits_read_back()
{
    QFETCH(qint64, value);
    data::RecordWriter writer;
    // The same value in both written forms, on two lines. `integer()` has to read either, and to
    // pass the line end between them by itself.
    writer.integer(value);
    writer.end_line();
    writer.print_number(value);
    data::RecordReader reader(writer.contents());
    QCOMPARE(reader.integer(), std::optional<qint64>(value));
    QCOMPARE(reader.integer(), std::optional<qint64>(value));
    QVERIFY(reader.at_end());
}

void tst_fuzz_fixtures::integer_beyond_64_bits_is_damage()
{
    // One above the largest value, then one far below the smallest, then a 7 behind more zeros
    // than any 64-bit value has digits: the value decides, not the length. A refused field is
    // still consumed, or the third read would not reach the 7.
    data::RecordReader reader(QStringLiteral("9223372036854775808,-99999999999999999999,0000000000000000000007"));
    QVERIFY(!reader.integer());
    QVERIFY(!reader.integer());
    QCOMPARE(reader.integer(), std::optional<qint64>(7));
}

void tst_fuzz_fixtures::unclosed_quote_is_passed_over()
{
    // The open quote takes the rest of its line with it, so #FALSE# is not left over as a field
    // and the reader is at the end.
    data::RecordReader damaged_last(QStringLiteral("\"app_path\",\"ＭＳ 明朝,#FALSE#\r\n"));
    QCOMPARE(damaged_last.text(), std::optional<QString>(QStringLiteral("app_path")));
    QVERIFY(!damaged_last.text());
    QVERIFY(damaged_last.at_end());

    // The loss stops at the line end: the next read gives "d" from the second line, not the 1
    // behind the damaged text.
    data::RecordReader damaged_first(QStringLiteral("\"abc,1\r\n\"d\",2"));
    QVERIFY(!damaged_first.text());
    QCOMPARE(damaged_first.text(), std::optional<QString>(QStringLiteral("d")));
    QCOMPARE(damaged_first.integer(), std::optional<qint64>(2));
    QVERIFY(damaged_first.at_end());
}

QTEST_GUILESS_MAIN(tst_fuzz_fixtures)
#include "tst_fuzz_fixtures.moc"

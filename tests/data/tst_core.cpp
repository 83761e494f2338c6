// The shared building blocks: code page 932, the text record form and its print form, the
// settings store, proportional layout and the drills' shared arithmetic.

#include "core/app_state.h"
#include "core/cp932.h"
#include "core/data_file.h"
#include "core/drill.h"
#include "core/layout.h"
#include "core/settings_store.h"
#include "core/text_record.h"
#include "platform/platform.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>

using namespace testing;

// Runs core functions on fixed inputs and compares the results with exact bytes, field values or
// numbers. Qt Test runs each private slot as a test; one whose name ends in _data first fills a
// table, and the slot of the same name without that ending then runs once per row, fetching
// columns by name. The settings and records tests also go through the shared core::app_state(), so
// they set it to a known or opposite value before a load and create a TestFolder before touching
// files or stored settings. The drill tests feed fixed random draws through FakeServices, which
// makes a shuffled order predictable.
class CoreTest : public QObject {
    Q_OBJECT
private slots:
    void cp932_round_trip();
    void cp932_refuses_what_it_cannot_hold_data();
    void cp932_refuses_what_it_cannot_hold();
    void cp932_refuses_invalid_bytes_data();
    void cp932_refuses_invalid_bytes();

    void reader_fields_data();
    void reader_fields();
    void reader_numbers_and_flags();
    void reader_damaged_fields_data();
    void reader_damaged_fields();
    void writer_and_print_form();

    void settings_file_bytes_data();
    void settings_file_bytes();
    void settings_file_missing_or_damaged_data();
    void settings_file_missing_or_damaged();
    void settings_write_failure_keeps_old_file();
    void records_flag_data();
    void records_flag();
    void records_flag_round_trip();

    void placed_values_data();
    void placed_values();

    void fit_scale_data();
    void fit_scale();

    void ransu_data();
    void ransu();
    void span_arithmetic_data();
    void span_arithmetic();
};

// Encodes and decodes a mix of hiragana, kanji, full-width and half-width characters and the ASCII
// signs that matter to the record form or differ between Japanese code tables. The first four
// bytes are checked too, because a round trip alone would also pass with a wrong but symmetrical
// encoding: 82 DD is み and 82 B8 is ず.
void CoreTest::cp932_round_trip()
{
    const QString text = QStringLiteral("みずうみでおよぐ湖ＡＢ１２ｱｲｳ,\"\\~");
    const auto bytes = core::to_cp932(text);
    QVERIFY(bytes);
    QCOMPARE(bytes->left(4), QByteArray("\x82\xdd\x82\xb8", 4));
    QCOMPARE(core::from_cp932(*bytes), text);
    // The wave dash of other systems' input methods is the code page's full-width tilde.
    QCOMPARE(*core::to_cp932(QStringLiteral("\u301C")), QByteArray("\x81\x60", 2));
}

// first_bad is the zero-based index of the first character that cannot be encoded: in やま한 the two
// kana at 0 and 1 pass, so it is 2. The emoji and 𠮷 take two UTF-16 units each, and the index is
// that of the first unit.
void CoreTest::cp932_refuses_what_it_cannot_hold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first_bad");
    QTest::addRow("hangul") << QStringLiteral("やま한") << 2;
    QTest::addRow("emoji") << QStringLiteral("😀あ") << 0;
    QTest::addRow("kanji outside the code page") << QStringLiteral("あ𠮷") << 1;
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) << 0;
}

// Three functions must agree on each text: the conversion gives nothing instead of substituting a
// character, the search says where the trouble is, and the fault check names its kind.
void CoreTest::cp932_refuses_what_it_cannot_hold()
{
    QFETCH(QString, text);
    QFETCH(int, first_bad);
    QVERIFY(!core::to_cp932(text));
    QCOMPARE(core::first_non_cp932(text), first_bad);
    QCOMPARE(core::text_fault(text), core::TextFault::NotCp932);
}

void CoreTest::cp932_refuses_invalid_bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each row breaks the encoding in a different place: 80 stands for no character, 82 opens a
    // two-byte character that never gets its second byte, and 20 is below the range of second
    // bytes, which starts at 40.
    QTest::addRow("undefined single byte") << QByteArray("a\x80z", 3);
    QTest::addRow("lead byte at the end") << QByteArray("ab\x82", 3);
    QTest::addRow("bad trail byte") << QByteArray("\x82\x20", 2);
}

void CoreTest::cp932_refuses_invalid_bytes()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!core::from_cp932(bytes));
}

void CoreTest::reader_fields_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QStringList>("fields");
    QTest::addRow("quoted with a comma inside")
        << QStringLiteral("\"あ,い\",\"う\"\r\n") << QStringList{"あ,い", "う"};
    QTest::addRow("blanks before fields skipped, unquoted trimmed")
        << QStringLiteral("  \"a\",  b  ,c\r\n") << QStringList{"a", "b", "c"};
    QTest::addRow("fields run across lines")
        << QStringLiteral("\"a\"\r\n\"b\",\"c\"\r\n") << QStringList{"a", "b", "c"};
    QTest::addRow("LF and CR line ends")
        << QStringLiteral("\"a\"\n\"b\"\r\"c\"") << QStringList{"a", "b", "c"};
    // The line end after the quoted pair closes the first field, so the blank line that follows
    // counts as a second empty field and is not skipped.
    QTest::addRow("empty quoted and empty line")
        << QStringLiteral("\"\"\r\n\r\n\"z\"") << QStringList{"", "", "z"};
    QTest::addRow("text after a closing quote passed over")
        << QStringLiteral("\"a\"junk,\"b\"") << QStringList{"a", "b"};
}

// Reads exactly the expected number of fields, then checks that the reader knows it is at the end
// and that one more read gives no value, which differs from an empty field.
void CoreTest::reader_fields()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, fields);
    core::RecordReader reader(contents);
    for (const QString& expected : fields)
        QCOMPARE(reader.text(), std::optional<QString>(expected));
    QVERIFY(reader.at_end());
    QVERIFY(!reader.text());
}

void CoreTest::reader_numbers_and_flags()
{
    // The blanks around 3 are those of a printed number, and the line ends separate fields just as
    // the commas do. The reads must follow the order of the fields, since each one moves the
    // reader on.
    core::RecordReader reader(QStringLiteral(" 3 \r\n-12,#TRUE#,#FALSE#\r\n 40000\r\n"));
    QCOMPARE(reader.integer(), std::optional<qint64>(3));
    QCOMPARE(reader.integer16(), std::optional<qint16>(-12));
    QCOMPARE(reader.flag(), std::optional<bool>(true));
    QCOMPARE(reader.flag(), std::optional<bool>(false));
    // 40000 is above 32767, the largest 16-bit value, so the read fails and does not wrap to a
    // negative number.
    QVERIFY(!reader.integer16()); // beyond a 16-bit field
}

void CoreTest::reader_damaged_fields_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QString>("kind");
    // The next quote stands on the following line. A reader that searched past the line end would
    // return abc with a line break in it; the field has to fail instead.
    QTest::addRow("unclosed quote") << QStringLiteral("\"abc\r\n\"d\"") << "text";
    QTest::addRow("number with letters") << QStringLiteral("9a\r\n") << "integer";
    QTest::addRow("quoted number") << QStringLiteral("\"9\"\r\n") << "integer";
    QTest::addRow("empty number") << QStringLiteral(",\r\n") << "integer";
    QTest::addRow("flag misspelt") << QStringLiteral("#TRU#\r\n") << "flag";
    QTest::addRow("nothing left") << QStringLiteral("  \r\n") << "integer";
}

// kind chooses which typed read is tried on the first field; whatever is neither text nor integer
// is read as a flag.
void CoreTest::reader_damaged_fields()
{
    QFETCH(QString, contents);
    QFETCH(QString, kind);
    core::RecordReader reader(contents);
    if (kind == u"text")
        QVERIFY(!reader.text());
    else if (kind == u"integer")
        QVERIFY(!reader.integer());
    else
        QVERIFY(!reader.flag());
}

// Covers both forms in one buffer. Record fields get their commas from the writer and their line
// end from end_line(), while the print calls end their own lines. A printed number has a trailing
// blank and, when not negative, a leading one in the sign's place, so 3 becomes " 3 " and -2
// becomes "-2 "; printed text has no quotes.
void CoreTest::writer_and_print_form()
{
    core::RecordWriter writer;
    writer.integer(9);
    writer.end_line();
    writer.text(QStringLiteral("みず,うみ"));
    writer.integer(-1);
    writer.flag(true);
    writer.end_line();
    writer.print_number(3);
    writer.print_number(-2);
    writer.print_text(QStringLiteral("たろう"));
    QCOMPARE(writer.contents(),
             QStringLiteral("9\r\n\"みず,うみ\",-1,#TRUE#\r\n 3 \r\n-2 \r\nたろう\r\n"));
}

void CoreTest::settings_file_bytes_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("line");
    QTest::addRow("defaults") << "app_path" << "ＭＳ 明朝" << false << false
                              << "\"app_path\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n";
    QTest::addRow("japanese folder with a comma")
        << "/home/はなこ/もんだい,3年" << "IPAGothic" << true << false
        << "\"/home/はなこ/もんだい,3年\",\"IPAGothic\",#TRUE#,#FALSE#\r\n";
    QTest::addRow("italic") << "app_path" << "ＭＳ ゴシック" << false << true
                            << "\"app_path\",\"ＭＳ ゴシック\",#FALSE#,#TRUE#\r\n";
    QTest::addRow("bold italic") << "/tmp" << "IPAMincho" << true << true
                                 << "\"/tmp\",\"IPAMincho\",#TRUE#,#TRUE#\r\n";
}

// Checks the file both ways: first the exact bytes written, then the values read back. The folder
// is passed as an argument, while the font name and its two flags are taken from the application
// state.
void CoreTest::settings_file_bytes()
{
    QFETCH(QString, folder);
    QFETCH(QString, font);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, line);
    TestFolder dir;
    core::AppState& s = core::app_state();
    s.font_name = font;
    s.font_bold = bold;
    s.font_italic = italic;
    QVERIFY(core::store_settings_file(folder));
    QCOMPARE(dir.read("yomisettei.dat"), sjis(line));

    // Clears the values set above, so that those compared below must come from the file. s was
    // bound before the reset, so the checks rely on app_state() still returning the same object.
    reset_app_state();
    QVERIFY(core::load_settings_file());
    QCOMPARE(s.mondai_folder, folder);
    QCOMPARE(s.font_name, font);
    QCOMPARE(s.font_bold, bold);
    QCOMPARE(s.font_italic, italic);
}

void CoreTest::settings_file_missing_or_damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("present");
    // This row and the next have the same empty bytes; present alone tells a file that is absent
    // from one that is there with nothing in it.
    QTest::addRow("missing") << QByteArray() << false;
    QTest::addRow("empty") << QByteArray() << true;
    // The two fields present are valid, yet the test expects the default font and not IPAGothic: a
    // file that fails partway must not be taken over in part.
    QTest::addRow("two fields only") << QByteArray("\"/tmp\",\"IPAGothic\"\r\n") << true;
    QTest::addRow("flag not a flag") << QByteArray("\"/tmp\",\"IPAGothic\",1,0\r\n") << true;
    QTest::addRow("not code page 932") << QByteArray("\"/tmp\x80\",\"a\",#TRUE#,#TRUE#\r\n") << true;
}

void CoreTest::settings_file_missing_or_damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, present);
    TestFolder dir;
    if (present)
        dir.write("yomisettei.dat", bytes);
    // Bold is switched on first to show that a failed load puts the defaults back, where merely
    // leaving the state alone would keep it true.
    core::app_state().font_bold = true;
    QVERIFY(!core::load_settings_file());
    const core::AppState& s = core::app_state();
    QCOMPARE(s.mondai_folder, QStringLiteral("app_path"));
    QCOMPARE(s.font_name, QStringLiteral("ＭＳ 明朝"));
    QVERIFY(!s.font_bold);
    QVERIFY(!s.font_italic);
    // The damaged file is not touched by reading it.
    QCOMPARE(dir.exists("yomisettei.dat"), present);
    if (present)
        QCOMPARE(dir.read("yomisettei.dat"), bytes);
}

// Tries several writes that must fail and checks that the file from the one good write keeps its
// bytes. The quote in the first bad name would end the quoted field early when read back.
void CoreTest::settings_write_failure_keeps_old_file()
{
    TestFolder dir;
    core::app_state().font_name = QStringLiteral("ＭＳ 明朝");
    QVERIFY(core::store_settings_file(QStringLiteral("app_path")));
    const QByteArray before = dir.read("yomisettei.dat");
    // A folder name the file cannot keep, and one the code page cannot hold.
    QVERIFY(!core::store_settings_file(QStringLiteral("/tmp/a\"b")));
    QVERIFY(!core::store_settings_file(QStringLiteral("/tmp/한")));
    // The program folder cannot be written to.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFileInfo(dir.path()).isWritable(); // root writes anyway
    if (!writable)
        QVERIFY(!core::store_settings_file(QStringLiteral("/tmp")));
    // Write permission has to return before the steps below, which remove the file and create a
    // folder in its place.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(dir.read("yomisettei.dat"), before);
    // The settings file's place taken by a folder.
    QFile::remove(dir.file("yomisettei.dat"));
    QVERIFY(QDir(dir.path()).mkdir("yomisettei.dat"));
    // A file cannot be put over an existing folder, so the store must report failure, and the next
    // check makes sure it did not clear the folder away to succeed.
    QVERIFY(!core::store_settings_file(QStringLiteral("app_path")));
    QVERIFY(QFileInfo(dir.file("yomisettei.dat")).isDir());
}

void CoreTest::records_flag_data()
{
    QTest::addColumn<QString>("stored"); // empty: absent
    QTest::addColumn<bool>("use_records");
    QTest::addRow("absent") << QString() << false;
    QTest::addRow("True") << "True" << true;
    QTest::addRow("False") << "False" << false;
    // A value other than true or false counts as off, while the next row shows that the case of
    // the letters does not matter.
    QTest::addRow("foreign value") << "yes" << false;
    QTest::addRow("other case") << "true" << true;
}

void CoreTest::records_flag()
{
    QFETCH(QString, stored);
    QFETCH(bool, use_records);
    TestFolder dir;
    if (!stored.isEmpty())
        platform::save_setting("pikorinsoft", "password", "seiseki_siyou", stored);
    // Starting from the opposite of the expected value proves that the load sets the flag, also in
    // the rows where the result is false.
    core::app_state().use_records = !use_records;
    core::load_records_flag();
    QCOMPARE(core::app_state().use_records, use_records);
}

void CoreTest::records_flag_round_trip()
{
    TestFolder dir;
    for (bool on : {true, false}) {
        core::app_state().use_records = on;
        core::store_records_flag();
        // The fallback "absent" differs from both valid values, so a store that wrote nothing is
        // noticed. The second pass also shows that False replaces the True stored by the first.
        QCOMPARE(platform::get_setting("pikorinsoft", "password", "seiseki_siyou", "absent"),
                 on ? QStringLiteral("True") : QStringLiteral("False"));
        core::app_state().use_records = !on;
        core::load_records_flag();
        QCOMPARE(core::app_state().use_records, on);
    }
}

// Products ending in exactly one half go to the even neighbour: 12.5 gives 12, but 37.5 gives 38
// and 17.5 gives 18. Below zero the rule is the same, so 1.5 x -3 = -4.5 gives -4.
void CoreTest::placed_values_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("design");
    QTest::addColumn<int>("placed");
    QTest::addRow("1.25 x 10, half to even") << 1.25f << 10 << 12;
    QTest::addRow("1.25 x 30") << 1.25f << 30 << 38;
    QTest::addRow("1.25 x 70") << 1.25f << 70 << 88;
    QTest::addRow("1.25 x 14 = 17.5 up to even") << 1.25f << 14 << 18;
    QTest::addRow("scale 1 unchanged") << 1.0f << 573 << 573;
    QTest::addRow("below 1 not clamped") << 0.5f << 3 << 2;
    QTest::addRow("negative") << 1.5f << -3 << -4;
}

// Both placing functions must give the same number for every row.
void CoreTest::placed_values()
{
    QFETCH(float, scale);
    QFETCH(int, design);
    QFETCH(int, placed);
    QCOMPARE(core::placed(scale, design), placed);
    QCOMPARE(core::placed32(scale, design), placed);
}

void CoreTest::fit_scale_data()
{
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("stage_left");
    // The design: 800 x 555.
    QTest::addRow("design size") << QSize(800, 555) << 1.0f << 0;
    // The smaller of the two ratios is the scale: 1024 / 800 = 1.28 against 746 / 555 = about
    // 1.34, so the width wins and no space is left at the sides.
    QTest::addRow("4:3, the width decides") << QSize(1024, 746) << 1.28f << 0;
    QTest::addRow("taller than the design") << QSize(800, 900) << 1.0f << 0;
    // Here 1058 / 555 = about 1.906 is below 1920 / 800 = 2.4. The stage is then 800 x 1.906 =
    // 1525 wide, and half of the remaining 395 gives a left edge of 197.
    QTest::addRow("16:9, the height limits it, centred") << QSize(1920, 1058) << 1058.0f / 555 << 197;
}

void CoreTest::fit_scale()
{
    QFETCH(QSize, inner);
    QFETCH(float, scale);
    QFETCH(int, stage_left);
    const QSize design(800, 555);
    const float got = core::fit_scale(inner, design);
    // QCOMPARE allows floats a small relative difference, so the scale need not match to the last
    // bit.
    QCOMPARE(got, scale);
    // The lowest design row stays inside the window.
    QVERIFY(core::placed(got, design.height()) <= inner.height());
    QWidget stage;
    core::place_stage(&stage, inner, design, got);
    QCOMPARE(stage.x(), stage_left);
    QCOMPARE(stage.width(), int(core::placed(got, design.width())));
}

void CoreTest::ransu_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QList<int>>("order");
    // Draws of 0 swap slot n with slot 1 each time; the final 0 leaves problem 0 first.
    QTest::addRow("all zero") << QList<double>(9, 0.0) << QList<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 1};
    // Draws just below 1 swap slot n with slot n - 1; the final one swaps slots 0 and 9.
    QTest::addRow("all just below one")
        << QList<double>(9, 0.999) << QList<int>{8, 9, 1, 2, 3, 4, 5, 6, 7, 0};
    // A draw r swaps slot n, going from 9 down to 2, with slot 1 + int(r x (n - 1)); the ninth
    // draw swaps slot 0 with slot int(r x 10). With 0.5, slot 9 meets slot 1 + 4 = 5, slot 8 meets
    // slot 1 + 3 = 4, and so on; the last draw, 0.55, swaps slots 0 and 5, which brings problem 6
    // to the front.
    QTest::addRow("final draw picks slot 5")
        << QList<double>{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.55}
        << QList<int>{6, 9, 1, 7, 2, 0, 3, 8, 4, 5};
    QTest::addRow("mixed, final 0.09 keeps problem 0 first")
        << QList<double>{0.1, 0.9, 0.3, 0.7, 0.5, 0.2, 0.8, 0.4, 0.09}
        << QList<int>{0, 5, 6, 8, 9, 3, 4, 2, 7, 1};
}

// The draws are queued before the call and must all be used up by it, so a change in how many
// random numbers the shuffle takes shows up here as well as in the order.
void CoreTest::ransu()
{
    QFETCH(QList<double>, draws);
    QFETCH(QList<int>, order);
    FakeServices fake;
    for (double r : draws)
        fake.randoms.enqueue(r);
    const core::AskingOrder got = core::ransu();
    QVERIFY(fake.randoms.isEmpty());
    QList<int> as_list(got.begin(), got.end());
    QCOMPARE(as_list, order);
    // Sorting a copy shows that each problem from 0 to 9 occurs exactly once, apart from the order
    // expected.
    QList<int> sorted = as_list;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A last draw below 0.1 picks slot 0, which is swapped with itself. In the earlier swaps the
    // partner is a slot below n, never n itself, and that is why no problem from 1 to 9 can stay
    // where it began.
    if (draws.last() < 0.1) {
        // Nothing moved after the first eight swaps: none of 1 to 9 in its own slot.
        QCOMPARE(as_list[0], 0);
        for (int i = 1; i < 10; ++i)
            QVERIFY(as_list[i] != i);
    }
}

// Positions count from 1, so in あおいそら position 4 with length 2 is そら. A span is inside only when
// it has at least one character and ends within the text. One that runs over is cut at the end,
// one that starts beyond it is empty and its replacement is appended, and one of length 0 inserts
// before the character at pos.
void CoreTest::span_arithmetic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("span");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<QString>("replaced");
    QTest::addRow("start") << "みずうみでおよぐ" << 1 << 4 << "みずうみ" << true << "湖でおよぐ";
    QTest::addRow("middle") << "あおいそら" << 4 << 2 << "そら" << true << "あおい湖";
    QTest::addRow("end") << "あおいそら" << 5 << 1 << "ら" << true << "あおいそ湖";
    QTest::addRow("runs past the end") << "あおい" << 3 << 4 << "い" << false << "あお湖";
    QTest::addRow("starts past the end") << "あおい" << 5 << 1 << "" << false << "あおい湖";
    QTest::addRow("length 0") << "あおい" << 2 << 0 << "" << false << "あ湖おい";
}

// Runs the three span functions on the same position and length, so that reading, checking and
// replacing cannot drift apart in how they count.
void CoreTest::span_arithmetic()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, len);
    QFETCH(QString, span);
    QFETCH(bool, inside);
    QFETCH(QString, replaced);
    QCOMPARE(core::span_of(text, pos, len), span);
    QCOMPARE(core::span_inside(text, pos, len), inside);
    QCOMPARE(core::with_span_replaced(text, pos, len, QStringLiteral("湖")), replaced);
}

// This main creates a full QApplication, which the QWidget in fit_scale needs. The moc include
// below is required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(CoreTest)
#include "tst_core.moc"

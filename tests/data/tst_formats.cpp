// The file formats: code page 932 and the files' own form of names, the text record form
// and its print form, the settings file and the per-user flag, the learner list and the
// results file as their readers take them.

#include "data/cp932.h"
#include "data/problem_set.h"
#include "data/results.h"
#include "data/roster.h"
#include "data/settings.h"
#include "data/tally.h"
#include "data/text_record.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

// Checks the data namespace's readers and writers against literal text and bytes, mostly as tables
// of cases run by Qt Test. A slot with a twin ending in _data runs once for each row the twin adds
// and fetches that row's columns by name, so the names and types in both must agree. Tests that
// touch the disk or the per-user settings first make a TestFolder, then compare what was written
// with exact contents and read it back. The parsers of text are also fed directly, without a file.
// The declaration here lets a WritingHelps be a column of such a table.
Q_DECLARE_METATYPE(data::WritingHelps)

using namespace testing;

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A test method declared outside this section would compile but not run.
class tst_formats : public QObject {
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

    void file_form_data();
    void file_form();

    void settings_file_bytes_data();
    void settings_file_bytes();
    void settings_file_missing_or_damaged_data();
    void settings_file_missing_or_damaged();
    void settings_write_failure_keeps_old_file();
    void records_flag_data();
    void records_flag();
    void records_flag_round_trip();
    void writing_helps_data();
    void writing_helps();

    void each_file_is_read_up_to_its_bound_data();
    void each_file_is_read_up_to_its_bound();

    void roster_counts_data();
    void roster_counts();
    void learner_names_data();
    void learner_names();



};

void tst_formats::cp932_round_trip()
{
    // Mixes kana, kanji, full-width and half-width characters with ASCII, so characters of one
    // byte and of two follow each other. The quote, backslash and tilde at the end must come back
    // as they were.
    const QString text = QStringLiteral("みずうみでおよぐ湖ＡＢ１２ｱｲｳ,\"\\~");
    const auto bytes = data::to_cp932(text);
    // QVERIFY leaves the test when it fails, so the optional is not dereferenced below without a
    // value.
    QVERIFY(bytes);
    // Two bytes to a kana: 82 DD is み and 82 B8 is ず. Fixed bytes are compared because a round
    // trip alone would also pass with a wrong table used both ways.
    QCOMPARE(bytes->left(4), QByteArray("\x82\xdd\x82\xb8", 4));
    QCOMPARE(data::from_cp932(*bytes), text);
    // The wave dash of other systems' input methods is the code page's full-width tilde.
    QCOMPARE(*data::to_cp932(QStringLiteral("\u301C")), QByteArray("\x81\x60", 2));
}

void tst_formats::cp932_refuses_what_it_cannot_hold_data()
{
    QTest::addColumn<QString>("text");
    // An index in UTF-16 units, counted from 0: in やま한 two characters come before the bad one, so
    // 2. For a character outside the basic plane it is the index of the first half of its
    // surrogate pair.
    QTest::addColumn<int>("first_bad");
    QTest::addRow("hangul") << QStringLiteral("やま한") << 2;
    QTest::addRow("emoji") << QStringLiteral("😀あ") << 0;
    QTest::addRow("kanji outside the code page") << QStringLiteral("あ𠮷") << 1;
    // Built from the code unit because half a surrogate pair cannot be written as a character in a
    // literal.
    QTest::addRow("lone surrogate") << QString(QChar(0xD800)) << 0;
}

void tst_formats::cp932_refuses_what_it_cannot_hold()
{
    QFETCH(QString, text);
    QFETCH(int, first_bad);
    // The whole text is refused; no substitute character is put in. The two checks after this must
    // agree with the refusal, one giving the place and the other the reason.
    QVERIFY(!data::to_cp932(text));
    QCOMPARE(data::first_non_cp932(text), first_bad);
    QCOMPARE(data::text_fault(text), data::TextFault::NotCp932);
}

void tst_formats::cp932_refuses_invalid_bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("undefined single byte") << QByteArray("a\x80z", 3);
    // 82 opens a two-byte character and the text ends before its second byte.
    QTest::addRow("lead byte at the end") << QByteArray("ab\x82", 3);
    // A second byte starts at 40 in this code page, so the blank, 20, cannot complete the
    // character.
    QTest::addRow("bad trail byte") << QByteArray("\x82\x20", 2);
}

void tst_formats::cp932_refuses_invalid_bytes()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!data::from_cp932(bytes));
}

void tst_formats::reader_fields_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QStringList>("fields");
    QTest::addRow("quoted with a comma inside")
        << QStringLiteral("\"あ,い\",\"う\"\r\n") << QStringList{"あ,い", "う"};
    // Blanks are dropped before the quoted field and on both sides of b. Blanks inside quotes are
    // part of the text.
    QTest::addRow("blanks before fields skipped, unquoted trimmed")
        << QStringLiteral("  \"a\",  b  ,c\r\n") << QStringList{"a", "b", "c"};
    // A line end separates fields just as a comma does, so the reader does not need to know how
    // many fields a line holds.
    QTest::addRow("fields run across lines")
        << QStringLiteral("\"a\"\r\n\"b\",\"c\"\r\n") << QStringList{"a", "b", "c"};
    // A lone LF, a lone CR and the end of the contents each end a field.
    QTest::addRow("LF and CR line ends")
        << QStringLiteral("\"a\"\n\"b\"\r\"c\"") << QStringList{"a", "b", "c"};
    // The quoted pair gives one empty text and the empty line gives a second, so z is the third
    // field. An empty line is not skipped by text().
    QTest::addRow("empty quoted and empty line")
        << QStringLiteral("\"\"\r\n\r\n\"z\"") << QStringList{"", "", "z"};
    QTest::addRow("text after a closing quote passed over")
        << QStringLiteral("\"a\"junk,\"b\"") << QStringList{"a", "b"};
}

void tst_formats::reader_fields()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, fields);
    data::RecordReader reader(contents);
    // Comparing with an optional keeps an empty field, which has a value, apart from a refused
    // one, which has none.
    for (const QString& expected : fields)
        QCOMPARE(reader.text(), std::optional<QString>(expected));
    // The line end after the last field must have been taken with that field, or the reader would
    // still see something left. Asking for one more text then gives no value, not an empty text.
    QVERIFY(reader.at_end());
    QVERIFY(!reader.text());
}

void tst_formats::reader_numbers_and_flags()
{
    // The number with a blank on each side is the form print_number() writes. One reader takes all
    // five fields in turn, so a call that consumed too much or too little would upset those after
    // it.
    data::RecordReader reader(QStringLiteral(" 3 \r\n-12,#TRUE#,#FALSE#\r\n 40000\r\n"));
    QCOMPARE(reader.integer(), std::optional<qint64>(3));
    QCOMPARE(reader.integer16(), std::optional<qint16>(-12));
    QCOMPARE(reader.flag(), std::optional<bool>(true));
    QCOMPARE(reader.flag(), std::optional<bool>(false));
    // A signed 16-bit field ends at 32767, so 40000 is refused, not wrapped to a negative number.
    QVERIFY(!reader.integer16()); // beyond a 16-bit field
}

void tst_formats::reader_damaged_fields_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QString>("kind");
    // A quoted text must close on its own line. If the quote that opens the next field counted as
    // the close, the line end would become part of the text and a value would come back.
    QTest::addRow("unclosed quote") << QStringLiteral("\"abc\r\n\"d\"") << "text";
    QTest::addRow("number with letters") << QStringLiteral("9a\r\n") << "integer";
    // Quotes make a field text, even when it holds only digits.
    QTest::addRow("quoted number") << QStringLiteral("\"9\"\r\n") << "integer";
    // An empty field is a valid text but not a number, and it is not read as 0.
    QTest::addRow("empty number") << QStringLiteral(",\r\n") << "integer";
    QTest::addRow("flag misspelt") << QStringLiteral("#TRU#\r\n") << "flag";
    QTest::addRow("nothing left") << QStringLiteral("  \r\n") << "integer";
}

void tst_formats::reader_damaged_fields()
{
    QFETCH(QString, contents);
    QFETCH(QString, kind);
    data::RecordReader reader(contents);
    if (kind == u"text")
        QVERIFY(!reader.text());
    else if (kind == u"integer")
        QVERIFY(!reader.integer());
    else
        QVERIFY(!reader.flag());
}

void tst_formats::writer_and_print_form()
{
    data::RecordWriter writer;
    writer.integer(9);
    writer.end_line();
    writer.text(QStringLiteral("みず,うみ"));
    writer.integer(-1);
    writer.flag(true);
    writer.end_line();
    writer.print_number(3);
    writer.print_number(-2);
    writer.print_text(QStringLiteral("たろう"));
    // Record fields are joined by commas until end_line(), with texts quoted and numbers bare. The
    // print calls end their own line: a number gets a blank or a minus sign in front and a blank
    // behind, so 3 becomes " 3 " and -2 becomes "-2 ", and a text goes out without quotes.
    QCOMPARE(writer.contents(),
             QStringLiteral("9\r\n\"みず,うみ\",-1,#TRUE#\r\n 3 \r\n-2 \r\nたろう\r\n"));
}

void tst_formats::file_form_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addRow("wave dash") << QStringLiteral("なみ\u301Cこ") << QStringLiteral("なみ\uFF5Eこ");
    QTest::addRow("minus sign") << QStringLiteral("\u2212") << QStringLiteral("\uFF0D");
    QTest::addRow("double vertical line") << QStringLiteral("\u2016") << QStringLiteral("\u2225");
    QTest::addRow("em dash") << QStringLiteral("\u2014") << QStringLiteral("\u2015");
    QTest::addRow("cent, pound, not") << QStringLiteral("\u00A2\u00A3\u00AC")
                                      << QStringLiteral("\uFFE0\uFFE1\uFFE2");
    QTest::addRow("plain text unchanged") << QStringLiteral("たろう/ab") << QStringLiteral("たろう/ab");
}

// What the code page stores in one form only reads back in that form: the form a name takes
// before it is compared or used as a file name.
void tst_formats::file_form()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // The form is reached in two ways, by the direct mapping and by encoding and decoding. They
    // must agree, or a typed name would not match the same name read from a file.
    QCOMPARE(data::file_form(typed), kept);
    QCOMPARE(data::from_cp932(*data::to_cp932(typed)), kept);
    // Applying the form a second time changes nothing, so a name may be passed through it again
    // without harm.
    QCOMPARE(data::file_form(kept), kept);
}

void tst_formats::settings_file_bytes_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("line");
    QTest::addRow("defaults") << "app_path" << "ＭＳ 明朝" << false << false
                              << "\"app_path\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n";
    // The comma lies inside the quotes, so the folder stays one field and the line still has four.
    QTest::addRow("japanese folder with a comma")
        << "/home/はなこ/もんだい,3年" << "IPAGothic" << true << false
        << "\"/home/はなこ/もんだい,3年\",\"IPAGothic\",#TRUE#,#FALSE#\r\n";
    QTest::addRow("italic") << "app_path" << "ＭＳ ゴシック" << false << true
                            << "\"app_path\",\"ＭＳ ゴシック\",#FALSE#,#TRUE#\r\n";
    QTest::addRow("bold italic") << "/tmp" << "IPAMincho" << true << true
                                 << "\"/tmp\",\"IPAMincho\",#TRUE#,#TRUE#\r\n";
}

void tst_formats::settings_file_bytes()
{
    QFETCH(QString, folder);
    QFETCH(QString, font);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, line);
    TestFolder dir;
    const data::Settings settings{folder, font, bold, italic};
    QVERIFY(dir.store().write_settings(settings).done);
    // The bytes are compared before reading back, since a writer and reader that shared a mistake
    // would still agree with each other.
    QCOMPARE(dir.read("yomisettei.dat"), sjis(line));
    QCOMPARE(dir.restart().read_settings(), settings);
}

void tst_formats::settings_file_missing_or_damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Tells a missing file from an empty one, as the bytes are empty in both rows.
    QTest::addColumn<bool>("present");
    QTest::addRow("missing") << QByteArray() << false;
    QTest::addRow("empty") << QByteArray() << true;
    QTest::addRow("two fields only") << QByteArray("\"/tmp\",\"IPAGothic\"\r\n") << true;
    // Flags have to be spelt #TRUE# or #FALSE#; the digits 1 and 0 make the file damaged.
    QTest::addRow("flag not a flag") << QByteArray("\"/tmp\",\"IPAGothic\",1,0\r\n") << true;
    // All four fields are well formed here, so the single byte 80 is what makes the file damaged.
    QTest::addRow("not code page 932") << QByteArray("\"/tmp\x80\",\"a\",#TRUE#,#TRUE#\r\n") << true;
}

// A missing or damaged settings file gives the defaults and is left as it is by reading it;
// the first write keeps a damaged one aside.
void tst_formats::settings_file_missing_or_damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, present);
    TestFolder dir;
    if (present)
        dir.write("yomisettei.dat", bytes);
    QCOMPARE(dir.store().read_settings(), data::Settings{});
    // Reading must not create a missing file, nor move a damaged one aside; that waits for the
    // write below.
    QCOMPARE(dir.exists("yomisettei.dat"), present);
    if (present)
        QCOMPARE(dir.read("yomisettei.dat"), bytes);

    const data::Outcome written = dir.store().write_settings({"/tmp", "IPAGothic", true, false});
    QVERIFY(written.done);
    QCOMPARE(dir.read("yomisettei.dat"), sjis("\"/tmp\",\"IPAGothic\",#TRUE#,#FALSE#\r\n"));
    // A copy is kept only when there was a file to keep. An empty file counts as damaged, so it
    // too is set aside, while a missing one leaves no .old file and asks for no message here.
    QCOMPARE(dir.exists("yomisettei.dat.old"), present);
    if (present) {
        QCOMPARE(dir.read("yomisettei.dat.old"), bytes);
        QCOMPARE(testing::told(written).size(), 1);
        QVERIFY(testing::told(written)[0].contains(QStringLiteral("「yomisettei.dat.old」")));
    }
}

void tst_formats::settings_write_failure_keeps_old_file()
{
    TestFolder dir;
    // Puts a good file in place first, so that there is something for the failed writes to spoil.
    QVERIFY(dir.store().write_settings({}).done);
    const QByteArray before = dir.read("yomisettei.dat");
    // A folder name the file cannot keep, and one the code page cannot hold: a message each.
    for (const QString& folder : {QStringLiteral("/tmp/a\"b"), QStringLiteral("/tmp/한")}) {
        const data::Outcome written = dir.store().write_settings({folder, "IPAGothic", false, false});
        QVERIFY(!written.done);
        QCOMPARE(testing::told(written).size(), 1);
        QVERIFY(testing::told(written)[0].contains(QStringLiteral("yomisettei.dat")));
    }
    // Compared once after both refusals: neither may have truncated or replaced the file.
    QCOMPARE(dir.read("yomisettei.dat"), before);
}

void tst_formats::records_flag_data()
{
    QTest::addColumn<QString>("stored"); // empty: absent
    QTest::addColumn<bool>("use_records");
    QTest::addRow("absent") << QString() << false;
    QTest::addRow("True") << "True" << true;
    QTest::addRow("False") << "False" << false;
    QTest::addRow("foreign value") << "yes" << false;
    QTest::addRow("other case") << "true" << true;
}

void tst_formats::records_flag()
{
    QFETCH(QString, stored);
    QFETCH(bool, use_records);
    TestFolder dir;
    // The QSettings object lives only inside this block. Its destructor writes out what was set,
    // so the value is stored before the flag is read. With an empty string nothing is set, and the
    // absent row counts on finding no such key.
    if (!stored.isEmpty()) {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "pikorinsoft");
        settings.setValue("password/seiseki_siyou", stored);
    }
    QCOMPARE(data::read_records_flag(), use_records);
}

void tst_formats::records_flag_round_trip()
{
    TestFolder dir;
    // On comes first and off second, so the second pass also shows that a stored True is replaced.
    for (bool on : {true, false}) {
        data::write_records_flag(on);
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, "pikorinsoft");
        // The stored text has a capital letter. A bool given to QSettings directly would come back
        // as "true" or "false" and fail here.
        QCOMPARE(settings.value("password/seiseki_siyou").toString(),
                 on ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(data::read_records_flag(), on);
    }
}

// The writing drill's helps, in the same per-user file: each key read alone, any case; a
// value that is neither True nor False leaves that help as it is by default.
namespace {
// The order matters: it is that of the members of WritingHelps as the rows fill them, of the
// values column, and of the array of written values in the test. Moving a key means changing all
// of these together.
const char* const kHelpKeys[] = {"kanjik/kakijyun_rensyu", "kanjik/konpyuta", "kanjik/kakijyun_mite",
                                 "kanjik/masume"};
} // namespace

void tst_formats::writing_helps_data()
{
    // The values of kHelpKeys in their order, an empty one absent; the helps read.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<data::WritingHelps>("helps");
    QTest::addRow("absent") << QStringList{"", "", "", ""} << data::WritingHelps{false, true, true, false};
    // Every value is the opposite of its default, so a key that was not read would show.
    QTest::addRow("all switched") << QStringList{"True", "False", "False", "True"}
                                  << data::WritingHelps{true, false, false, true};
    QTest::addRow("other case") << QStringList{"true", "FALSE", "fAlSe", "TRUE"}
                                << data::WritingHelps{true, false, false, true};
    // Neither yes nor 1 switches a help on, and neither no nor 0 switches one off; the result
    // equals the absent row.
    QTest::addRow("foreign values") << QStringList{"yes", "no", "0", "1"}
                                    << data::WritingHelps{false, true, true, false};
    // Only the third key, index 2, is stored. Its help goes from true to false and the other three
    // keep their defaults: false, true and false.
    QTest::addRow("one key alone") << QStringList{"", "", "False", ""} << data::WritingHelps{false, true, false, false};
}

void tst_formats::writing_helps()
{
    QFETCH(QStringList, values);
    QFETCH(data::WritingHelps, helps);
    TestFolder dir;
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "pikorinsoft");
        // Set so that the check further down can tell whether writing the helps wiped a
        // neighbouring key. Without it the flag would read false in any case.
        settings.setValue("password/seiseki_siyou", "True");
        for (int i = 0; i < values.size(); ++i)
            if (!values[i].isEmpty())
                settings.setValue(kHelpKeys[i], values[i]);
    }
    QCOMPARE(data::read_writing_helps(), helps);

    // Written back switched, as True or False; the results flag beside them stays.
    const data::WritingHelps switched{!helps.kakijyun_rensyu, !helps.konpyuta, !helps.kakijyun_mite,
                                      !helps.masume};
    QVERIFY(data::write_writing_helps(switched).done);
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, "pikorinsoft");
    const bool written[] = {switched.kakijyun_rensyu, switched.konpyuta, switched.kakijyun_mite, switched.masume};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(settings.value(kHelpKeys[i]).toString(),
                 written[i] ? QStringLiteral("True") : QStringLiteral("False"));
    QCOMPARE(data::read_writing_helps(), switched);
    QVERIFY(data::read_records_flag());

    // The reading drill's help beside them, in its own section, off until switched on.
    QCOMPARE(data::read_reading_helps(), data::ReadingHelps{});
    QVERIFY(data::write_reading_helps({true}).done);
    QCOMPARE(QSettings(QSettings::IniFormat, QSettings::UserScope, "pikorinsoft").value("kanjiy/matigai_miru").toString(),
             QStringLiteral("True"));
    QCOMPARE(data::read_reading_helps(), data::ReadingHelps{true});
    // Storing the reading drill's help must leave the writing drill's section alone.
    QCOMPARE(data::read_writing_helps(), switched);
}

namespace {

// Goes through the data table as an int and is cast back in the test, which spares it a metatype
// declaration.
enum class Kind { Settings, Results, Roster, Tally, Set };

// Whether the file at `path`, taken as a file of `kind`, reads whole.
bool reads_whole(Kind kind, const QString& path)
{
    switch (kind) {
    case Kind::Settings:
        return data::parse_settings(data::read_text_file(path, data::kMaxSettingsFileBytes)).state
            == data::FileState::Ok;
    case Kind::Results:
        return data::parse_results(data::read_text_file(path, data::kMaxResultsFileBytes)).state
            == data::FileState::Ok;
    case Kind::Roster:
        return data::parse_roster(data::read_text_file(path, data::kMaxLearnerListBytes)).state
            == data::FileState::Ok;
    case Kind::Tally:
        return data::parse_tally(data::read_text_file(path, data::kMaxTallyFileBytes)).state
            == data::FileState::Ok;
    case Kind::Set:
        // No limit is passed: the reader of problem sets takes a path and has to apply its bound
        // by itself.
        return data::read_problem_set(path).has_value();
    }
    // No enumerator gets this far; it gives the function a value on every path.
    return false;
}

} // namespace

void tst_formats::each_file_is_read_up_to_its_bound_data()
{
    QTest::addColumn<int>("kind");
    // A file of the kind that reads whole: `head`, then `filler` up to the size, then `tail`.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("filler");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<qint64>("bound");
    QString set = QStringLiteral("9\r\n");
    for (int i = 0; i < 10; ++i)
        set += QStringLiteral("\"みずうみでおよぐ\",\"湖\",1,4\r\n");
    // The filler is a bare LF, one byte each, so any size can be met exactly. It leaves empty
    // lines after the last record, which the parser has to accept.
    QTest::addRow("settings file") << int(Kind::Settings)
                                   << sjis("\"/tmp\",\"IPAGothic\",#TRUE#,#FALSE#\r\n") << '\n'
                                   << QByteArray() << data::kMaxSettingsFileBytes;
    QTest::addRow("results file") << int(Kind::Results)
                                  << sjis("1\r\n\"\"\r\n\"26/12/20\"\r\n\"３年\"\r\n\"かく,a\"\r\n\"70点\"\r\n")
                                  << '\n' << QByteArray() << data::kMaxResultsFileBytes;
    QTest::addRow("learner list") << int(Kind::Roster) << sjis(" 1 \r\nたろう\r\n") << '\n' << QByteArray()
                                  << data::kMaxLearnerListBytes;
    // The filler goes inside the quoted text here, and the tail closes the quote and completes the
    // record. Head and tail take 4 and 11 bytes, so the text is 15 bytes shorter than the file.
    QTest::addRow("kanji tally") << int(Kind::Tally) << QByteArray("1\r\n\"") << 'a'
                                 << QByteArray("\",1,0,0,0\r\n") << data::kMaxTallyFileBytes;
    QTest::addRow("problem set") << int(Kind::Set) << sjis(set) << '\n' << QByteArray() << data::kMaxProblemSetBytes;
}

// A file of exactly its kind's bound is read; one byte more and it is not, whatever it holds.
void tst_formats::each_file_is_read_up_to_its_bound()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, head);
    QFETCH(char, filler);
    QFETCH(QByteArray, tail);
    QFETCH(qint64, bound);
    TestFolder dir;
    const QString path = dir.file("file");
    // The second pass overwrites the first file with one a byte longer. Both are well formed, so
    // only the size can change the answer.
    for (const qint64 size : {bound, bound + 1}) {
        dir.write("file", head + QByteArray(size - head.size() - tail.size(), filler) + tail);
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(reads_whole(Kind(kind), path), size == bound);
    }
    // The larger file is still in place from the last pass. This shows that it was turned away for
    // its size and not for its contents.
    QCOMPARE(data::read_text_file(path, bound).error, data::ReadError::TooLarge);
}

void tst_formats::roster_counts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("read_whole");
    QTest::addRow("as written") << " 2 \r\nたろう\r\nはなこ\r\n" << QStringList{"たろう", "はなこ"} << true;
    QTest::addRow("empty list") << " 0 \r\n" << QStringList{} << true;
    // The count is a lower limit: 1 with three names gives all three, while the row further down
    // with 3 and a single name is damaged and gives none.
    QTest::addRow("more names than the count keeps them all")
        << "1\r\nたろう\r\nはなこ\r\nじろう\r\n" << QStringList{"たろう", "はなこ", "じろう"} << true;
    QTest::addRow("a quoted name with a comma") << " 1 \r\n\"a,b\"\r\n" << QStringList{"a,b"} << true;
    QTest::addRow("empty lines hold no name") << " 1 \r\n\r\nたろう\r\n\r\n" << QStringList{"たろう"} << true;
    QTest::addRow("fewer names than the count") << " 3 \r\nたろう\r\n" << QStringList{} << false;
    QTest::addRow("count not a number") << "two\r\nたろう\r\n" << QStringList{} << false;
    QTest::addRow("negative count") << "-1\r\n" << QStringList{} << false;
    // A line no installation wrote as a name: the file is not a learner list.
    QTest::addRow("a line of 250 characters")
        << " 2 \r\nたろう\r\n" + QString(250, u'あ') + "\r\n" << QStringList{} << false;
    QTest::addRow("a quoted line of 250 characters")
        << " 1 \r\n\"" + QString(250, u'a') + "\"\r\n" << QStringList{} << false;
    QTest::addRow("a tab in a name") << " 2 \r\nた\tろう\r\nはなこ\r\n" << QStringList{} << false;
    // Joined from pieces because a string made from a char literal would stop at the NUL.
    QTest::addRow("a NUL in a name") << QString(" 1 \r\nた") + QChar(0) + "ろう\r\n" << QStringList{} << false;
    QTest::addRow("an escape character") << " 1 \r\n\x1b[2J\r\n" << QStringList{} << false;
    // Names this program does not take but an older installation may have: listed, to be
    // told about when chosen.
    QTest::addRow("249 characters, too long here, not on Windows")
        << " 1 \r\n" + QString(249, u'あ') + "\r\n" << QStringList{QString(249, u'あ')} << true;
    QTest::addRow("characters Windows refuses in a file name")
        << " 3 \r\nA/B\r\nく?\r\n<はな>\r\n" << QStringList{"A/B", "く?", "<はな>"} << true;
    QTest::addRow("blanks at the ends, quoted") << " 1 \r\n\" たろう \"\r\n" << QStringList{" たろう "} << true;
    QTest::addRow("the list's own name") << " 1 \r\nsiyou\r\n" << QStringList{"siyou"} << true;
}

void tst_formats::roster_counts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, names);
    QFETCH(bool, read_whole);
    // The result of a read is built by hand, with no error and the row's text, so the parser is
    // tested without a file.
    const data::RosterRead read = data::parse_roster({data::ReadError::None, file});
    QCOMPARE(read.state, read_whole ? data::FileState::Ok : data::FileState::Damaged);
    QCOMPARE(read.names, names);
    // Written back, every name is kept with the right count.
    if (read_whole)
        QCOMPARE(data::parse_roster({data::ReadError::None, *data::roster_text(names)}).names, names);
}

void tst_formats::learner_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::addRow("plain") << "たろう" << true;
    QTest::addRow("full-width tilde") << "なみ～こ" << true;
    // "k3" + name + ".dat": six bytes more than the name; seven are kept for a write's
    // temporary file, so 248 bytes is the longest file name a learner can have.
    QTest::addRow("file name of 248 bytes") << QString(242, u'a') << true;
    // The length counts in UTF-8 bytes, three to a kana: 80 times 3 is 240, ab makes 242, and the
    // 6 bytes around the name make 248.
    QTest::addRow("file name of 248 bytes in kana") << QString(80, u'あ') + "ab" << true;
    // One byte over: 243 and 6 make 249.
    QTest::addRow("file name of 249 bytes") << QString(243, u'a') << false;
    QTest::addRow("file name of 255 bytes") << QString(249, u'a') << false;
    QTest::addRow("the learner list's own name") << "siyou" << false;
    // The comparison with the list's own name ignores case.
    QTest::addRow("the learner list's name in capitals") << "SIYOU" << false;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("slash") << "a/b" << false;
    QTest::addRow("backslash") << "a\\b" << false;
    QTest::addRow("colon") << "a:b" << false;
    QTest::addRow("comma") << "a,b" << false;
    QTest::addRow("double quote") << "a\"b" << false;
    QTest::addRow("control character") << "a\tb" << false;
    QTest::addRow("dots only") << ".." << false;
    QTest::addRow("blanks only") << "  " << false;
    QTest::addRow("leading blank") << " たろう" << false;
    // The full-width blank U+3000 counts as a blank at the ends, like the ASCII one.
    QTest::addRow("trailing ideographic space") << "たろう　" << false;
    QTest::addRow("hangul") << "한" << false;
    QTest::addRow("emoji") << "😀" << false;
}

void tst_formats::learner_names()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    // The function returns a fault or nothing, so a usable name is one without a fault.
    QCOMPARE(!data::learner_name_fault(name), usable);
    // Measures the file name actually built, so that the limit in the name check and the text
    // added around a name cannot drift apart unnoticed.
    if (usable)
        QVERIFY(data::results_file_name(name).toUtf8().size() <= 248);
}

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included after it because a class with Q_OBJECT defined in a source file needs its generated
// code in the same unit.
QTEST_MAIN(tst_formats)
#include "tst_formats.moc"

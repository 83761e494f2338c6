// The character list, the model cut down to it at build time, and the tool that cuts it.

#include "fixture.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <zinnia.h>

#include <memory>

namespace {

// An empty path means the build had no model to cut down; the tests that open it then skip.
const QString kModel = QStringLiteral(KANJI_HW_MODEL);
const QString kDebianModel = QStringLiteral(KANJI_HW_DEBIAN_MODEL);
const QString kTool = QStringLiteral(KANJI_HW_FILTER_TOOL);
const QString kKanjidic = QStringLiteral("/usr/share/edict/kanjidic2.xml.gz");

// The title is kept without "# " and the colon, as in "grade 1", which is how the tests look
// sections up.
struct Section {
    QString title;
    QStringList characters;
};

// characters.txt as its "# grade 1: ..." style section comments divide it.
QList<Section> read_sections(QString* error)
{
    QFile f(QStringLiteral(KANJI_HW_CHARACTERS));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = f.fileName() + QStringLiteral(": cannot read");
        return {};
    }
    QList<Section> out;
    static const QRegularExpression title(QStringLiteral("^# (grade \\d|hiragana|katakana):"));
    while (!f.atEnd()) {
        // Only the line end is removed, not other blanks, so a stray space fails the one-character
        // check below. A last character without a line end is cut to nothing and is reported too.
        const QString line = QString::fromUtf8(f.readLine()).chopped(1);
        if (const auto m = title.match(line); m.hasMatch()) {
            // A # line that does not match the title pattern is passed over and leaves the current
            // section open.
            out.append({m.captured(1), {}});
        } else if (!line.startsWith(u'#')) {
            // Counting code points lets a character stored as a surrogate pair pass as one. An
            // empty line counts as 0 and is an error, as is a character before the first title.
            if (out.isEmpty() || line.toUcs4().size() != 1) {
                *error = QStringLiteral("not one character under a section: '%1'").arg(line);
                return {};
            }
            out.last().characters.append(line);
        }
    }
    return out;
}

// The error text is dropped here: an unreadable or malformed list gives an empty set, which the
// comparisons with the models then show as a failure.
QSet<QString> listed()
{
    QString error;
    QSet<QString> out;
    for (const Section& s : read_sections(&error)) {
        for (const QString& c : s.characters)
            out.insert(c);
    }
    return out;
}

// Zinnia's create() hands over ownership, so the pointer is wrapped at once. A null result means
// the file could not be opened as a model.
std::unique_ptr<zinnia::Recognizer> open(const QString& path)
{
    std::unique_ptr<zinnia::Recognizer> r(zinnia::Recognizer::create());
    if (!r->open(QFile::encodeName(path).constData()))
        return nullptr;
    return r;
}

// A set hides a character held twice, so callers that care must also compare sizes.
QSet<QString> characters_of(const zinnia::Recognizer& r)
{
    QSet<QString> out;
    for (size_t i = 0; i < r.size(); ++i)
        out.insert(QString::fromUtf8(r.value(i)));
    return out;
}

// Zinnia takes whole-number coordinates, with the stroke's index given for each point, and relates
// them to the width and height, which must therefore be the fixture's board.
std::unique_ptr<zinnia::Character> character(const Fixture& f)
{
    std::unique_ptr<zinnia::Character> c(zinnia::Character::create());
    c->set_width(size_t(f.board.width()));
    c->set_height(size_t(f.board.height()));
    for (int i = 0; i < f.strokes.size(); ++i) {
        for (QPointF p : f.strokes[i])
            c->add(size_t(i), qRound(p.x()), qRound(p.y()));
    }
    return c;
}

// The file is closed, and its bytes flushed, when f goes out of scope, so the tool started
// afterwards reads it complete.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Returns the tool's exit code, or -1 if it does not start, crashes or runs over a minute.
// Standard output comes before standard error in the text, whatever order they were written in.
int run_tool(const QStringList& args, QString* output)
{
    QProcess p;
    p.start(kTool, args);
    if (!p.waitForFinished(60000))
        return -1;
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// The first two tests need only the list, the next two also the built and the Debian model, and
// the last two run the tool on tiny models made on the spot.
class tst_model : public QObject {
    Q_OBJECT
private slots:
    void list_holds_the_kanji_of_grades_one_to_three();
    void list_holds_the_kana();
    void built_model_holds_the_listed_characters_of_the_debian_model();
    void built_model_ranks_as_the_debian_model_does();
    void tool_keeps_listed_entries_byte_for_byte();
    void tool_rejects_broken_input();
};

void tst_model::list_holds_the_kanji_of_grades_one_to_three()
{
    QString error;
    const QList<Section> sections = read_sections(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QHash<QString, int> expected = {{QStringLiteral("grade 1"), 80},
                                          {QStringLiteral("grade 2"), 160},
                                          {QStringLiteral("grade 3"), 200}};
    // One map over all three grades, so a kanji repeated in another grade is caught as well as one
    // repeated in its own.
    QHash<QString, QString> grade_of;  // listed kanji -> their section
    for (const Section& s : sections) {
        if (!expected.contains(s.title))
            continue;
        QCOMPARE(s.characters.size(), expected[s.title]);
        for (const QString& c : s.characters) {
            QVERIFY2(!grade_of.contains(c), qPrintable(c + QStringLiteral(" is listed twice")));
            grade_of.insert(c, s.title);
        }
    }
    // The loop checks only the sections it meets; the total of 80 + 160 + 200 shows when a whole
    // grade is absent.
    QCOMPARE(grade_of.size(), 440);

    if (!QFile::exists(kKanjidic))
        QSKIP("kanjidic2.xml.gz is missing: install kanjidic-xml");
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), kKanjidic});
    QVERIFY(gunzip.waitForFinished(60000));
    const QString xml = QString::fromUtf8(gunzip.readAllStandardOutput());
    // The lookahead keeps a match inside one character entry. Without it, a kanji of another grade
    // would be paired with the grade of a later entry. Entries span several lines, so the dot must
    // match line ends too.
    static const QRegularExpression entry(QStringLiteral(
        "<literal>([^<]+)</literal>(?:(?!</character>).)*?<grade>([123])</grade>"),
        QRegularExpression::DotMatchesEverythingOption);
    int found = 0;
    for (const auto& m : entry.globalMatch(xml)) {
        ++found;
        const QString kanji = m.captured(1);
        // The fallback value puts the missing kanji itself into the failure message.
        QCOMPARE(grade_of.value(kanji, kanji + QStringLiteral(" missing")), QStringLiteral("grade ") + m.captured(2));
    }
    // Each dictionary entry was found in the list above, so an equal count also means the list
    // holds no kanji beyond them.
    QCOMPARE(found, 440);
}

void tst_model::list_holds_the_kana()
{
    QString error;
    QSet<QString> kana;
    for (const Section& s : read_sections(&error)) {
        if (s.title == QStringLiteral("hiragana") || s.title == QStringLiteral("katakana")) {
            for (const QString& c : s.characters)
                kana.insert(c);
        }
    }
    // The loop runs through the code points U+3041 to U+3096, so the small and voiced forms are
    // required as well. An empty set from an unreadable list fails at the first one.
    for (char32_t c = U'ぁ'; c <= U'ゖ'; ++c)
        QVERIFY(kana.contains(QString::fromUcs4(&c, 1)));
    for (char32_t c = U'ァ'; c <= U'ヺ'; ++c)
        QVERIFY(kana.contains(QString::fromUcs4(&c, 1)));
    // The long-vowel mark is U+30FC, just past the end of the katakana loop at U+30FA, so it needs
    // a check of its own.
    QVERIFY(kana.contains(QStringLiteral("ー")));
}

void tst_model::built_model_holds_the_listed_characters_of_the_debian_model()
{
    if (kModel.isEmpty())
        QSKIP("no handwriting model: install tegaki-zinnia-japanese and build again");
    const auto debian = open(kDebianModel);
    const auto built = open(kModel);
    QVERIFY(debian);
    QVERIFY(built);
    const QSet<QString> in_list = listed();
    // The list may name characters the Debian model lacks, so the built model is held to what both
    // have, not to the whole list.
    const QSet<QString> expected = characters_of(*debian) & in_list;
    QCOMPARE(characters_of(*built), expected);
    QCOMPARE(built->size(), size_t(expected.size()));  // each character once
    // All 440 kanji are in the Debian model; of the kana only some are.
    QVERIFY(expected.size() > 440);
}

// The cut-down model scores each kept character as the Debian model does, so its
// candidates are the Debian model's candidates with the unlisted characters left out.
void tst_model::built_model_ranks_as_the_debian_model_does()
{
    if (kModel.isEmpty())
        QSKIP("no handwriting model: install tegaki-zinnia-japanese and build again");
    const auto debian = open(kDebianModel);
    const auto built = open(kModel);
    QVERIFY(debian);
    QVERIFY(built);
    const QSet<QString> in_list = listed();
    QString error;
    const QList<Fixture> fixtures = read_fixtures(QStringLiteral(KANJI_HW_FIXTURES), &error);
    QVERIFY2(!fixtures.isEmpty(), qPrintable(error));
    for (const Fixture& f : fixtures) {
        const auto c = character(f);
        // The full ranking is asked for because unlisted characters can take many of the top
        // places, and the twentieth listed one may stand far down.
        std::unique_ptr<zinnia::Result> all(debian->classify(*c, debian->size()));
        std::unique_ptr<zinnia::Result> cut(built->classify(*c, 20));
        QVERIFY(all && cut);
        QStringList expected, got;
        for (size_t i = 0; i < all->size() && expected.size() < 20; ++i) {
            const QString v = QString::fromUtf8(all->value(i));
            if (in_list.contains(v))
                expected.append(v + u' ' + QString::number(all->score(i)));
        }
        // Character and score are joined into one text, so order and values are compared together,
        // the scores to six significant digits.
        for (size_t i = 0; i < cut->size(); ++i)
            got.append(QString::fromUtf8(cut->value(i)) + u' ' + QString::number(cut->score(i)));
        QCOMPARE(got, expected);
    }
}

void tst_model::tool_keeps_listed_entries_byte_for_byte()
{
    QTemporaryDir dir;
    // The unlisted 川 and Ω stand between the two kept entries, one with a weight and one with
    // none, so a wrong skip over either would spoil 三.
    const QList<ModelEntry> entries = {
        {"あ", 0.25f, {{1, 0.5f}, {7, -1.5f}}},
        {"川", -0.75f, {{2, 2.0f}}},
        {"Ω", 1.0f, {}},
        {"三", 0.125f, {{1, -0.5f}, {3, 0.25f}, {100000, 4.0f}}},
    };
    const QString model = write_file(dir, QStringLiteral("in.model"), zinnia_model(entries));
    // The list has a comment, a Windows line end and an empty line, all of which must be accepted.
    // It names 三 before あ, yet the output is expected in the model's order, and い without an entry
    // is reported but is no failure.
    const QString list = write_file(dir, QStringLiteral("list.txt"),
                                   "# comment\n三\r\n\nあ\nい\n");
    const QString out = dir.filePath(QStringLiteral("out.model"));
    QString output;
    QCOMPARE(run_tool({model, list, out}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("kept 2 of 4")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("not in the model: い")), qPrintable(output));

    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Comparing whole files covers the header too, whose count must have changed from four to two.
    QCOMPARE(f.readAll(), zinnia_model({entries[0], entries[3]}));
    QVERIFY(open(out));
}

void tst_model::tool_rejects_broken_input()
{
    QTemporaryDir dir;
    const QByteArray good = zinnia_model({{"あ", 0.5f, {{1, 1.0f}}}, {"い", 0.5f, {}}});
    QByteArray unterminated = good;
    // Since い has no weights, its end mark is the last thing in the file and starts eight bytes
    // from the end.
    unterminated[unterminated.size() - 8] = 0;  // the last entry's end mark
    QByteArray count_too_high = good;
    // Byte 8 is the low byte of the header's character count; the file really holds two.
    count_too_high[8] = 3;
    const QString list = write_file(dir, QStringLiteral("list.txt"), "あ\n");
    const struct {
        const char* name;
        QString model;
        QString list;
    } cases[] = {
        {"cut short", write_file(dir, QStringLiteral("a"), good.left(good.size() - 4)), list},
        {"weights without an end mark", write_file(dir, QStringLiteral("b"), unterminated), list},
        {"more characters counted than held", write_file(dir, QStringLiteral("c"), count_too_high),
         list},
        {"not a model", write_file(dir, QStringLiteral("d"), "hello\n"), list},
        {"no such model", dir.filePath(QStringLiteral("none")), list},
        {"two characters on a line", write_file(dir, QStringLiteral("e"), good),
         write_file(dir, QStringLiteral("list2.txt"), "あ\nあい\n")},
    };
    for (const auto& c : cases) {
        const QString out = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".out"));
        QString output;
        // A crash or timeout comes back as -1 and so fails here: the tool must refuse by itself
        // with an exit code above 0.
        QVERIFY2(run_tool({c.model, c.list, out}, &output) > 0, c.name);
        QVERIFY2(!output.isEmpty(), c.name);
        // A refused run must leave no output behind. Each case has its own output name, so one
        // case's file cannot be mistaken for another's.
        QVERIFY2(!QFile::exists(out), c.name);
    }
}

// Supplies main(); the moc file is included after it because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(tst_model)
#include "tst_model.moc"

// The files that a fresh program folder gets: every bundled problem set loads for both drills
// and is, byte for byte, what the program's own writer makes of it; the default data files
// are what the program itself writes for the same state.

#include "data/problem_set.h"
#include "data/results.h"
#include "data/roster.h"
#include "data/settings.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const QString kResources = QStringLiteral(KANJI_RESOURCES_DIR);

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_bundled_sets : public QObject {
    Q_OBJECT
private slots:
    void set_is_what_the_writer_makes_data();
    void set_is_what_the_writer_makes();
    void default_file_is_what_the_program_writes_data();
    void default_file_is_what_the_program_writes();
};

void tst_bundled_sets::set_is_what_the_writer_makes_data()
{
    QTest::addColumn<QString>("path");
    const QDir sets(kResources + QStringLiteral("/sets"));
    const auto names = sets.entryList({QStringLiteral("*.ka3")}, QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), "no bundled problem sets");
    for (const auto& name : names)
        QTest::addRow("%s", qPrintable(name)) << sets.filePath(name);
}

void tst_bundled_sets::set_is_what_the_writer_makes()
{
    QFETCH(QString, path);
    testing::TestFolder folder;

    const auto read = data::read_problem_set(path);
    QVERIFY(read);
    const data::ProblemSet& writing = *read;
    QVERIFY(writing.full());
    for (const data::Problem& problem : writing.problems) {
        const QString& text = problem.sentence;
        QVERIFY2(text.size() <= 10, qPrintable(text));
        QVERIFY2(problem.answer.size() >= 1 && problem.answer.size() <= 2, qPrintable(text));
        // The span lies inside the sentence, so both drills can show and replace it.
        QVERIFY2(problem.pos >= 1 && problem.len >= 1 && problem.pos + problem.len - 1 <= text.size(),
                 qPrintable(text));
    }

    const QString copy = folder.file(QStringLiteral("copy.ka3"));
    QVERIFY(folder.store().save_problem_set(copy, writing).done);
    QCOMPARE(file_bytes(copy), file_bytes(path));
}

void tst_bundled_sets::default_file_is_what_the_program_writes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("written");

    // The settings of a first start: the problem folder is the program's own, the default
    // typeface upright and normal weight.
    QByteArray settings;
    {
        testing::TestFolder folder;
        if (folder.store().write_settings(data::Settings{}).done)
            settings = folder.read(QString::fromLatin1(data::kSettingsFileName));
    }
    QTest::addRow("yomisettei.dat") << QStringLiteral("yomisettei.dat") << settings;

    // The results for everyone as erasing them leaves the file: the count line 0.
    QTest::addRow("kanji23.dat") << QStringLiteral("kanji23.dat") << testing::sjis(data::results_text({}));

    // The learner list without learners: the count 0 in print form.
    QTest::addRow("k3siyou.dat") << QStringLiteral("k3siyou.dat")
                                 << testing::sjis(*data::roster_text({}));
}

void tst_bundled_sets::default_file_is_what_the_program_writes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    QVERIFY(!written.isEmpty());
    QCOMPARE(file_bytes(kResources + u'/' + name), written);
}

QTEST_MAIN(tst_bundled_sets)
#include "tst_bundled_sets.moc"

// Two copies of the program, as two processes, recording runs into one results file and
// adding learners to one learner list at the same moment, many rounds: nothing is lost.

#include "data/store.h"
#include "tests/support/test_folder.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace testing;

namespace {

const QString kTool = QStringLiteral(KANJI_STORE_TOOL);

// Starts two copies with their arguments, lets them go at once, and waits for both.
void run_both(const testing::TestFolder& dir, const QStringList& first, const QStringList& second)
{
    QProcess a, b;
    a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    b.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start(kTool, QStringList{dir.path()} + first);
    b.start(kTool, QStringList{dir.path()} + second);
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    a.write("\n");
    b.write("\n");
    QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
}

} // namespace

class tst_store_processes : public QObject {
    Q_OBJECT
private slots:
    void runs_recorded_at_once_are_all_kept();
    void learners_added_at_once_are_all_kept();
};

void tst_store_processes::runs_recorded_at_once_are_all_kept()
{
    TestFolder dir;
    QVERIFY(dir.store().add_learner("たろう").kind == data::LearnerOutcome::Kind::Done);
    for (int round = 0; round < 4; ++round) {
        QVERIFY(dir.store().erase_records("たろう").done);
        run_both(dir, {"append", "たろう", "25"}, {"append", "たろう", "25"});
        const QList<data::Record> records = dir.store().read_results("たろう").records;
        QCOMPARE(records.size(), 50);
        QSet<QString> studied;
        for (const data::Record& record : records)
            studied.insert(record[data::kStudy]);
        QCOMPARE(studied.size(), 50);
    }
}

void tst_store_processes::learners_added_at_once_are_all_kept()
{
    TestFolder dir;
    for (int round = 0; round < 3; ++round) {
        const QString a = QStringLiteral("あ%1-").arg(round);
        const QString b = QStringLiteral("い%1-").arg(round);
        run_both(dir, {"learners", a, "15"}, {"learners", b, "15"});
    }
    const QStringList names = dir.store().read_roster().names;
    QCOMPARE(names.size(), 90);
    for (const QString& name : names)
        QVERIFY2(dir.exists(data::results_file_name(name)), qPrintable(name));
}

QTEST_GUILESS_MAIN(tst_store_processes)
#include "tst_store_processes.moc"

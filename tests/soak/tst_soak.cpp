// Long use in one sitting, through the windows and the store's thread as the program runs
// them: a thousand runs recorded into one results file and its tally, two hundred learners
// added and deleted, the files checked after every step; and the drill windows opened from
// the title, used and closed two hundred times each without the heap growing.

#include "app/navigator.h"
#include "data/store.h"
#include "learners/frmsiyousya.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "widgets/file_widgets.h"
#include "writing/frmkanjik.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <malloc.h>

using testing::FakeServices;
using testing::TestFolder;

namespace {

const QString kSetFile = QStringLiteral("01みずうみ.ka3");

void flush_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

data::ProblemSet lake_set()
{
    data::ProblemSet set;
    for (int i = 0; i < data::kProblemSlots; ++i)
        set.problems.append({QStringLiteral("みずうみでおよぐ%1").arg(i), QStringLiteral("湖"), 1, 4});
    return set;
}

// Bytes the heap holds for the program, from the allocator itself.
qint64 heap_in_use()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

qint64 resident_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// A grid row as the user reads it: the record's fields, left to right.
QStringList grid_row(frmkekka* window, int row)
{
    auto* grid = testing::child<QTableView>(window, "Grid1");
    QStringList cells;
    for (int column = 1; column <= data::kPoints + 1; ++column)
        cells << testing::cell(grid, row, column);
    return cells;
}

data::Session keeping_results()
{
    data::Session session;
    session.use_records = true;
    return session;
}

} // namespace

class tst_soak : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thousand_runs_into_one_results_file();
    void two_hundred_learners_added_and_deleted();
    void drill_windows_do_not_grow_data();
    void drill_windows_do_not_grow();

private:
    // Every operation asked of the store answered: as TestFolder::settle(), but woken by the
    // worker's idle signal, since these tests settle thousands of times.
    void settle()
    {
        data::StoreWorker& worker = m_folder->worker();
        if (!worker.busy())
            return;
        QSignalSpy idle(&worker, &data::StoreWorker::idle);
        QVERIFY(idle.wait(20000));
    }
    // The window opened by the button, once the store has answered.
    template <class W>
    W* opened_from(QWidget* window, const char* button)
    {
        testing::click(window, button);
        settle();
        return testing::shown_window<W>();
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FakeServices> m_services;
};

void tst_soak::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_services = std::make_unique<FakeServices>();
}

void tst_soak::cleanup()
{
    testing::delete_all_windows();
    flush_deletes();
    m_folder->settle();
    m_services.reset();
    m_folder.reset();
}

void tst_soak::thousand_runs_into_one_results_file()
{
    Navigator navigator(m_folder->worker(), keeping_results(), testing::test_aid_sources());
    navigator.start();
    const data::ProblemSet set = lake_set();
    QList<data::Record> table; // what the file must hold
    int asked = 0, missed = 0; // what the tally must hold, since the last erase
    int erased = 0;
    for (int run = 1; run <= 1000; ++run) {
        m_services->date = QDate(2026, 4, 1).addDays(run);
        const data::DrillKind kind = run % 2 ? data::DrillKind::Writing : data::DrillKind::Reading;
        const int score = run % 11;
        data::RunPlan plan = data::RunPlan::whole_set(kind, set, QStringLiteral("もんだい%1.ka3").arg(run % 7));
        // The drill's end records the run and opens the score screen.
        navigator.finish_run({plan, set.problems, set.problems.mid(score), score});
        settle();
        auto* score_screen = testing::shown_window<frmtokuten>();
        QVERIFY(score_screen);
        const qsizetype told = m_services->messages.size();
        auto* window = opened_from<frmkekka>(score_screen, "cmdkekka");
        QVERIFY(window);
        const data::Record run_record{QString(), m_services->date.toString(QStringLiteral("yy/MM/dd")),
                                      QStringLiteral("１年"), plan.study_label,
                                      QString::number(score * 10) + QStringLiteral("点")};
        if (table.size() < data::kMaxRecords) {
            table.append(run_record);
            asked += 10;
            missed += 10 - score;
            QCOMPARE(grid_row(window, int(table.size())), QStringList(run_record.begin(), run_record.end()));
            window->reject();
        } else {
            // The 101st is shown, not kept; shown, the window says it is full, and the user
            // erases the table.
            QCOMPARE(grid_row(window, data::kMaxRecords + 1), QStringList(run_record.begin(), run_record.end()));
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTRY_COMPARE(m_services->messages.size(), told + 1);
            QCOMPARE(m_services->messages.last().title, QStringLiteral("いっぱいだよ"));
            m_services->answers.enqueue(platform::Answer::Yes);
            testing::click(window, "cmdkesu");
            settle();
            table.clear();
            asked = missed = 0;
            ++erased;
        }
        flush_deletes();

        const data::ResultsView read = m_folder->store().read_results(std::nullopt);
        QCOMPARE(testing::told(read), QStringList());
        QCOMPARE(read.records, table);
    }
    QCOMPARE(erased, 9);
    QCOMPARE(table.size(), 1000 - 9 * 101);
    // The tally counted every run kept since the table was last erased, once.
    const QList<data::TallyEntry> tally = m_folder->store().read_tally(std::nullopt).entries;
    QCOMPARE(tally.size(), 1);
    QCOMPARE(tally[0].asked(), asked);
    QCOMPARE(tally[0].missed(), missed);
    // Nothing but the results file and its tally was ever left: no temporary, lock, pending
    // or moved-aside file.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files),
             (QStringList{QString::fromLatin1(data::kSharedResultsFile), QString::fromLatin1(data::kSharedTallyFile)}));
    // Each "full" message, and nothing else but the erase questions.
    for (const testing::ShownMessage& m : m_services->messages)
        QVERIFY2(m.title == QStringLiteral("いっぱいだよ") || m.buttons == platform::Buttons::YesNoDefaultNo,
                 qPrintable(m.text));
}

void tst_soak::two_hundred_learners_added_and_deleted()
{
    Navigator navigator(m_folder->worker(), keeping_results(), testing::test_aid_sources());
    navigator.start();
    auto* title = testing::shown_window<frmhyosi>();
    QVERIFY(title);
    data::Store& store = m_folder->store();
    auto check_files = [&](const QStringList& names) {
        QCOMPARE(store.read_roster().names, names);
        QStringList expected{QString::fromLatin1(data::kLearnerListFile)};
        for (const QString& name : names) {
            QCOMPARE(m_folder->read(data::results_file_name(name)), QByteArray(" 0 \r\n"));
            expected << data::results_file_name(name);
        }
        QStringList present = QDir(m_folder->path()).entryList(QDir::Files);
        present.sort();
        expected.sort();
        QCOMPARE(present, expected);
    };

    QStringList names;
    for (int i = 0; i < 200; ++i) {
        const QString name = (i % 3 == 0   ? QStringLiteral("たろう%1")
                              : i % 3 == 1 ? QStringLiteral("ＨＡＮＡＫＯ%1")
                                           : QStringLiteral("ｹﾝｼﾞ 山田%1"))
                                 .arg(i);
        auto* window = opened_from<frmsiyousya>(title, "cmdsiyosya");
        QVERIFY(window);
        QCOMPARE(testing::child<QListWidget>(window, "List1")->count(), names.size());
        testing::click(window, "Option3");
        testing::child<QLineEdit>(window, "Text1")->setText(name);
        testing::click(window, "Command2");
        settle();
        // Added, the window closes with the new learner chosen.
        QVERIFY(!testing::shown_window<frmsiyousya>());
        QCOMPARE(navigator.session().learner, data::Learner(name));
        names << name;
        check_files(names);
    }
    // Deleted from the middle, the front and the back in turn.
    for (int i = 0; !names.isEmpty(); ++i) {
        auto* window = opened_from<frmsiyousya>(title, "cmdsiyosya");
        QVERIFY(window);
        auto* list = testing::child<QListWidget>(window, "List1");
        QCOMPARE(list->count(), names.size());
        const int row = i % 3 == 0 ? int(names.size() / 2) : i % 3 == 1 ? 0 : int(names.size() - 1);
        list->setCurrentRow(row);
        m_services->answers.enqueue(platform::Answer::Yes);
        testing::click(window, "cmddel");
        settle();
        const QString gone = names.takeAt(row);
        QCOMPARE(testing::items(window, "List1"), names);
        QVERIFY(!m_folder->exists(data::results_file_name(gone)));
        check_files(names);
        window->reject();
        flush_deletes();
    }
    for (const testing::ShownMessage& m : m_services->messages)
        QCOMPARE(m.text, QStringLiteral("消していいですか。"));
}

void tst_soak::drill_windows_do_not_grow_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addRow("writing drill") << true;
    QTest::addRow("reading drill") << false;
}

void tst_soak::drill_windows_do_not_grow()
{
    QFETCH(bool, writing);
    m_folder->write(kSetFile, testing::sjis(*data::problem_set_text(lake_set())));
    // One whole run from the title: ten problems answered, the score screen, back to nothing
    // open. The recorder's lists are emptied each time, so that only the program's memory is
    // measured.
    auto run = [this, writing] {
        m_services->messages.clear();
        m_services->sounds.clear();
        Navigator navigator(m_folder->worker(), {}, testing::test_aid_sources());
        navigator.start();
        auto* title = testing::shown_window<frmhyosi>();
        QVERIFY(title);
        testing::click(title, writing ? "opkaki" : "opyomi");
        testing::click_item(title, "File1", kSetFile);
        testing::click(title, "cmdok");
        if (writing) {
            auto* drill = testing::shown_window<frmkanjik>();
            QVERIFY(drill);
            for (int i = 0; i < 10; ++i) {
                testing::click(drill, "cmdtasikame");
                testing::click(drill, i % 2 ? "cmdmaru" : "cmdbatu");
                testing::click(drill, "cmdtugi");
            }
        } else {
            auto* drill = testing::shown_window<frmkanjiy1>();
            QVERIFY(drill);
            auto* pause = testing::child<QTimer>(drill, "pause_timer");
            for (int i = 0; i < 10; ++i) {
                testing::child<QLineEdit>(drill, "txtkana")
                    ->setText(i % 2 ? QStringLiteral("みずうみ") : QStringLiteral("ん"));
                testing::click(drill, "cmdtasikame");
                QVERIFY(pause->isActive());
                QTimerEvent tick(pause->timerId());
                QCoreApplication::sendEvent(pause, &tick);
            }
        }
        QVERIFY(testing::shown_window<frmtokuten>() != nullptr);
        testing::delete_all_windows();
        flush_deletes();
        // What the event loop does between a user's runs: the window system's queued events
        // of the shown and closed windows are delivered (and their memory freed).
        QCoreApplication::processEvents();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    };

    // Warm-up: fonts, styles and Qt's bounded caches are filled by the first runs (the
    // writing drill's for about seventy of them; the title screen's, opened at each run,
    // take about three hundred and fifty openings, some 120 KB, and then no more).
    for (int i = 0; i < 400; ++i) {
        run();
        if (QTest::currentTestFailed())
            return;
    }
    ::malloc_trim(0);
    const qint64 heap_before = heap_in_use();
    const qint64 rss_before = resident_kib();
    for (int i = 0; i < 200; ++i) {
        run();
        if (QTest::currentTestFailed())
            return;
    }
    ::malloc_trim(0);
    const qint64 heap_growth = heap_in_use() - heap_before;
    const qint64 rss_growth = resident_kib() - rss_before;
    qInfo("200 runs: heap %+lld bytes, resident %+lld KiB", heap_growth, rss_growth);
    // Even a hundred bytes kept per run would be 20 KB by now; a window or a board image
    // kept, megabytes.
    QVERIFY2(heap_growth < 16 * 1024, qPrintable(QString::number(heap_growth)));
    QVERIFY2(rss_growth < 512, qPrintable(QString::number(rss_growth)));
}

QTEST_MAIN(tst_soak)
#include "tst_soak.moc"

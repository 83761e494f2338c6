// Long use in one sitting: a thousand runs recorded into one results file, two hundred
// learners added and deleted, the files checked after every step; and the drill windows
// opened, used and closed two hundred times each without the heap growing.

#include "app/navigator.h"
#include "data/app_state.h"
#include "data/store.h"
#include "learners/frmsiyousya.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"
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

void flush_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void load_set()
{
    data::ProblemSet& set = data::app_state().problems;
    set.mondai_last = 9;
    for (int i = 0; i < data::kProblemSlots; ++i) {
        set.mondai_text[i] = QStringLiteral("みずうみでおよぐ%1").arg(i);
        set.mondai_kanji[i] = QStringLiteral("湖");
        set.mondai_pos[i] = 1;
        set.mondai_len[i] = 4;
    }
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
    m_services.reset();
    m_folder.reset();
}

void tst_soak::thousand_runs_into_one_results_file()
{
    data::AppState& s = data::app_state();
    s.use_records = true;
    data::Store& store = m_folder->store();
    QList<data::Record> table; // what the file must hold
    int erased = 0;
    for (int run = 1; run <= 1000; ++run) {
        m_services->date = QDate(2026, 4, 1).addDays(run);
        s.score = run % 11;
        s.study_label = (run % 2 ? QStringLiteral("かく,") : QStringLiteral("よむ,"))
            + QStringLiteral("もんだい%1").arg(run % 7);
        // The score screen records the run as it opens.
        auto* score = new frmtokuten(store);
        std::optional<ResultsRequest> request;
        QObject::connect(score, &frmtokuten::show_results,
                         [&request](const ResultsRequest& r) { request = r; });
        testing::click(score, "cmdkekka");
        QVERIFY(request);
        const data::Record run_record{QString(), m_services->date.toString(QStringLiteral("yy/MM/dd")),
                                      QStringLiteral("１年"), s.study_label,
                                      QString::number(s.score * 10) + QStringLiteral("点")};
        if (table.size() < data::kMaxRecords) {
            table.append(run_record);
            QVERIFY(request->appended);
            QCOMPARE(request->appended->record, run_record);
        } else {
            // The 101st is shown, not kept; shown, the window says it is full, and the user
            // erases the table.
            QCOMPARE(request->unkept, std::optional<data::Record>(run_record));
            frmkekka window(store, *request);
            QCOMPARE(testing::cell(testing::child<QTableView>(&window, "Grid1"), 101, 5),
                     run_record[data::kPoints]);
            const qsizetype told = m_services->messages.size();
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTRY_COMPARE(m_services->messages.size(), told + 1);
            QCOMPARE(m_services->messages.last().title, QStringLiteral("いっぱいだよ"));
            m_services->answers.enqueue(platform::Answer::Yes);
            testing::click(&window, "cmdkesu");
            table.clear();
            ++erased;
        }
        delete score;
        flush_deletes();

        const data::ResultsView read = store.read_results(std::nullopt);
        QVERIFY(read.messages.isEmpty());
        QCOMPARE(read.records, table);
    }
    QCOMPARE(erased, 9);
    QCOMPARE(table.size(), 1000 - 9 * 101);
    // Nothing but the results file was ever made: no temporary, lock or moved-aside file.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files),
             QStringList{QString::fromLatin1(data::kSharedResultsFile)});
    // Each "full" message, and nothing else but the erase questions.
    for (const testing::ShownMessage& m : m_services->messages)
        QVERIFY2(m.title == QStringLiteral("いっぱいだよ") || m.buttons == platform::Buttons::YesNo,
                 qPrintable(m.text));
}

void tst_soak::two_hundred_learners_added_and_deleted()
{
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
        frmsiyousya window(store);
        QCOMPARE(testing::child<QListWidget>(&window, "List1")->count(), names.size());
        testing::click(&window, "Option3");
        testing::child<QLineEdit>(&window, "Text1")->setText(name);
        testing::click(&window, "Command2");
        QCOMPARE(data::app_state().learner_name, name);
        names << name;
        check_files(names);
    }
    // Deleted from the middle, the front and the back in turn.
    for (int i = 0; !names.isEmpty(); ++i) {
        frmsiyousya window(store);
        auto* list = testing::child<QListWidget>(&window, "List1");
        QCOMPARE(list->count(), names.size());
        const int row = i % 3 == 0 ? int(names.size() / 2) : i % 3 == 1 ? 0 : int(names.size() - 1);
        list->setCurrentRow(row);
        m_services->answers.enqueue(platform::Answer::Yes);
        testing::click(&window, "cmddel");
        const QString gone = names.takeAt(row);
        QVERIFY(!m_folder->exists(data::results_file_name(gone)));
        check_files(names);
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
    // One whole run: ten problems answered, the score screen, back to nothing open. The
    // recorder's lists are emptied each time, so that only the program's memory is measured.
    data::Store& store = m_folder->store();
    auto run = [this, writing, &store] {
        m_services->messages.clear();
        m_services->sounds.clear();
        load_set();
        data::app_state().kaki_mode = writing;
        Navigator navigator(store);
        navigator.open_drill();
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
    // writing drill's for about seventy of them).
    for (int i = 0; i < 100; ++i) {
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

// The results window with its files, and the score screen that records each run.

#include "core/app_state.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmtokuten.h"
#include "records/results_grid.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using testing::sjis;

namespace {

const QString kShared = QStringLiteral("kanji23.dat");
const QString kTaro = QStringLiteral("k3たろう.dat");

// A results file of three records as an older installation wrote it.
const QString kThree = QStringLiteral(
    "3\r\n"
    "\"はなこ\"\r\n\"26/12/01\"\r\n\"２年\"\r\n\"よむ,もんだい2\"\r\n\"80点\"\r\n"
    "\"はなこ\"\r\n\"26/12/02\"\r\n\"２年\"\r\n\"かく,もんだい1\"\r\n\"60点\"\r\n"
    "\"はなこ\"\r\n\"26/12/03\"\r\n\"２年\"\r\n\"かく,もんだい3\"\r\n\"100点\"\r\n");

// A full file: `count` records, each of its own day and points.
QByteArray records_file(int count)
{
    QString text = QString::number(count) + QStringLiteral("\r\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("\"\"\r\n\"26/%1/%2\"\r\n\"３年\"\r\n\"よむ,もんだい\"\r\n\"%3点\"\r\n")
                    .arg(i % 12 + 1, 2, 10, QChar(u'0'))
                    .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                    .arg(i % 11 * 10);
    return sjis(text);
}

// Runs `act` on the results window once it is shown modal; a window still modal after a
// few seconds is rejected, so that a failing test cannot hang.
void when_results_shown(std::function<void(frmkekka*)> act)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, started, act] {
        if (auto* window = qobject_cast<frmkekka*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(window);
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        }
    });
    timer->start();
}

void flush_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_records : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // results window
    void appending_load_on_a_fresh_table_data();
    void appending_load_on_a_fresh_table();
    void ok_without_changes_rewrites_the_same_bytes();
    void name_and_grade_change_only_the_latest_record();
    void run_beyond_one_hundred_records_is_shown_not_kept();
    void erasing_empties_only_the_table_on_show_data();
    void erasing_empties_only_the_table_on_show();
    void damaged_file_is_moved_aside_data();
    void damaged_file_is_moved_aside();
    void texts_the_file_cannot_keep_are_refused();
    void name_box_refuses_what_the_file_cannot_keep_data();
    void name_box_refuses_what_the_file_cannot_keep();
    void grid_headings_and_row_labels();
    void menu_shortcuts_and_help();

    // score screen
    void score_screen_sizes_at_inner_height_740_data();
    void score_screen_sizes_at_inner_height_740();
    void run_is_recorded_only_when_the_table_is_in_use_data();
    void run_is_recorded_only_when_the_table_is_in_use();
    void results_button_twice_appends_once();
    void again_opens_the_same_drill_data();
    void again_opens_the_same_drill();
    void leaving_the_score_screen_closes_the_results_window_data();
    void leaving_the_score_screen_closes_the_results_window();

private:
    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
};

void tst_records::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    core::AppState& s = core::app_state();
    s.score = 7;
    s.study_label = QStringLiteral("かく,もんだい1");
}

void tst_records::cleanup()
{
    testing::delete_all_windows();
    m_services.reset();
    m_folder.reset();
}

void tst_records::appending_load_on_a_fresh_table_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("exists");
    QTest::addRow("count 0") << QByteArray("0\r\n") << true;
    QTest::addRow("count 0 in print form") << QByteArray(" 0 \r\n") << true;
    QTest::addRow("no file yet") << QByteArray() << false;
}

void tst_records::appending_load_on_a_fresh_table()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, exists);
    if (exists)
        m_folder->write(kShared, before);
    core::app_state().record_pending = true;
    QPointer window = new frmkekka;
    QCOMPARE(m_folder->read(kShared),
             sjis(QStringLiteral("1\r\n\"\"\r\n\"26/12/20\"\r\n\"１年\"\r\n\"かく,もんだい1\"\r\n"
                                 "\"70点\"\r\n")));
    QVERIFY(m_services->messages.isEmpty());
    delete window;

    // Read back for viewing, the study content keeps its comma.
    core::app_state().record_pending = false;
    window = new frmkekka;
    QCOMPARE(window->record_count(), 1);
    QCOMPARE(window->Grid1->text(1, 2), QStringLiteral("26/12/20"));
    QCOMPARE(window->Grid1->text(1, 4), QStringLiteral("かく,もんだい1"));
    QCOMPARE(window->Grid1->text(1, 5), QStringLiteral("70点"));
    QVERIFY(window->op1[0]->isChecked());
}

void tst_records::ok_without_changes_rewrites_the_same_bytes()
{
    m_folder->write(kShared, sjis(kThree));
    QPointer window = new frmkekka;
    QCOMPARE(window->txtnamae->text(), QStringLiteral("はなこ"));
    QVERIFY(window->op1[1]->isChecked());
    // Written afresh, not merely left alone.
    QFile::remove(m_folder->file(kShared));
    window->cmdok->click();
    QCOMPARE(m_folder->read(kShared), sjis(kThree));
    flush_deletes();
    QVERIFY(!window);
}

void tst_records::name_and_grade_change_only_the_latest_record()
{
    m_folder->write(kShared, sjis(kThree));
    auto* window = new frmkekka;
    window->txtnamae->setText(QStringLiteral("じろう"));
    window->op1[2]->click();
    window->cmdok->click();
    QString expected = kThree;
    const qsizetype last = expected.lastIndexOf(QStringLiteral("\"はなこ\""));
    expected.replace(last, expected.size() - last,
                     QStringLiteral("\"じろう\"\r\n\"26/12/03\"\r\n\"３年\"\r\n\"かく,もんだい3\"\r\n"
                                    "\"100点\"\r\n"));
    QCOMPARE(m_folder->read(kShared), sjis(expected));
}

void tst_records::run_beyond_one_hundred_records_is_shown_not_kept()
{
    const QByteArray full = records_file(100);
    m_folder->write(kShared, full);
    core::app_state().record_pending = true;
    QPointer window = new frmkekka;
    core::app_state().record_pending = false;
    QCOMPARE(window->record_count(), 101);
    QCOMPARE(window->Grid1->text(101, 5), QStringLiteral("70点"));
    QCOMPARE(m_folder->read(kShared), full);
    QVERIFY(m_services->messages.isEmpty());

    // Shown, the window asks once for the records to be erased.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("いっぱいだよ"));
    QCOMPARE(m_services->messages[0].text,
             QStringLiteral("これ以上成績を保存できません。\r今までの成績を消してね。"));

    // OK keeps the 100; erasing makes the next run record 1.
    window->cmdok->click();
    QCOMPARE(m_folder->read(kShared), full);
    window = new frmkekka;
    QCOMPARE(window->record_count(), 100);
    m_services->answers.enqueue(platform::Answer::Yes);
    window->cmdkesu->click();
    QCOMPARE(m_folder->read(kShared), QByteArray("0\r\n"));
    core::app_state().record_pending = true;
    window = new frmkekka;
    QCOMPARE(window->record_count(), 1);
    QVERIFY(m_folder->read(kShared).startsWith("1\r\n"));
    QCOMPARE(m_services->messages.size(), 2);
}

void tst_records::erasing_empties_only_the_table_on_show_data()
{
    QTest::addColumn<bool>("learner");
    QTest::addColumn<platform::Answer>("answer");
    QTest::addRow("everyone") << false << platform::Answer::Yes;
    QTest::addRow("learner たろう") << true << platform::Answer::Yes;
    QTest::addRow("answered No") << false << platform::Answer::No;
}

void tst_records::erasing_empties_only_the_table_on_show()
{
    QFETCH(bool, learner);
    QFETCH(platform::Answer, answer);
    const QByteArray three = sjis(kThree);
    m_folder->write(kShared, three);
    m_folder->write(kTaro, three);
    core::AppState& s = core::app_state();
    s.learner_chosen = learner;
    s.learner_name = learner ? QStringLiteral("たろう") : QString();
    QPointer window = new frmkekka;
    m_services->answers.enqueue(answer);
    window->cmdkesu->click();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("成績を消していいですか。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("ぺんぺんもじ"));
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::YesNo);
    const bool erased = answer == platform::Answer::Yes;
    const QByteArray empty("0\r\n");
    QCOMPARE(m_folder->read(kShared), erased && !learner ? empty : three);
    QCOMPARE(m_folder->read(kTaro), erased && learner ? empty : three);
    flush_deletes();
    QCOMPARE(window.isNull(), erased);
}

void tst_records::damaged_file_is_moved_aside_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addRow("count not a number") << sjis(QStringLiteral("三\r\n"));
    QTest::addRow("count above 100") << records_file(101);
    QTest::addRow("fewer records than the count")
        << sjis(kThree).replace("3\r\n", "4\r\n");
    QTest::addRow("lines after the last record") << sjis(kThree).replace("3\r\n", "2\r\n");
    QTest::addRow("not code page 932") << QByteArray("1\r\n\"\xff\xfe\"\r\n");
    QTest::addRow("unclosed quote") << QByteArray("1\r\n\"abc\r\n");
    // Written again, the quote would end the field early.
    QTest::addRow("double quote in an unquoted field")
        << sjis(kThree).replace("\"26/12/02\"", "26/\"12\"/02");
}

void tst_records::damaged_file_is_moved_aside()
{
    QFETCH(QByteArray, damaged);
    m_folder->write(kShared, damaged);
    // An earlier damaged file keeps its name too.
    m_folder->write(QStringLiteral("kanji23.dat.old"), "earlier");
    core::app_state().record_pending = true;
    auto* window = new frmkekka;

    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY2(m_services->messages[0].text.contains(QStringLiteral("「kanji23.dat.old2」")),
             qPrintable(m_services->messages[0].text));
    QCOMPARE(m_folder->read(QStringLiteral("kanji23.dat.old2")), damaged);
    QCOMPARE(m_folder->read(QStringLiteral("kanji23.dat.old")), QByteArray("earlier"));
    // The run starts a new table.
    QCOMPARE(window->record_count(), 1);
    QVERIFY(m_folder->read(kShared).startsWith("1\r\n\"\"\r\n"));
}

void tst_records::texts_the_file_cannot_keep_are_refused()
{
    const QByteArray three = sjis(kThree);
    m_folder->write(kShared, three);

    // A name with a double quote would end its field early when read back.
    QPointer window = new frmkekka;
    window->show();
    window->txtnamae->setText(QStringLiteral("た\"ろう"));
    window->cmdok->click();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("名前を変える。"));
    QVERIFY(window->isVisible());
    QCOMPARE(m_folder->read(kShared), three);
    window->close();

    // A study content outside code page 932 (from a problem set's file name).
    core::AppState& s = core::app_state();
    s.study_label = QStringLiteral("かく,カレー🍛");
    s.record_pending = true;
    window = new frmkekka;
    QCOMPARE(m_services->messages.size(), 2);
    QVERIFY(m_services->messages[1].text.contains(QStringLiteral("🍛")));
    QCOMPARE(window->record_count(), 3);
    QCOMPARE(m_folder->read(kShared), three);
    delete window;

    // A learner name that would put the results file outside the program's folder.
    s.study_label = QStringLiteral("かく,もんだい1");
    s.learner_chosen = true;
    s.learner_name = QStringLiteral("/../../そと");
    const QStringList before = QDir(m_folder->path()).entryList(QDir::AllEntries);
    window = new frmkekka;
    QCOMPARE(m_services->messages.size(), 3);
    QVERIFY(m_services->messages[2].text.contains(QStringLiteral("使えません")));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries), before);
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("../そと.dat"))));
}

void tst_records::name_box_refuses_what_the_file_cannot_keep_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::addRow("line break") << QStringLiteral("たろう\nじろう") << QStringLiteral("改行は使えません。");
    QTest::addRow("carriage return") << QStringLiteral("たろう\r") << QStringLiteral("改行は使えません。");
    QTest::addRow("emoji") << QStringLiteral("たろう😀") << QStringLiteral("「😀」の字は使えません。");
    QTest::addRow("hangul") << QStringLiteral("한") << QStringLiteral("「한」の字は使えません。");
}

void tst_records::name_box_refuses_what_the_file_cannot_keep()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    const QByteArray three = sjis(kThree);
    m_folder->write(kShared, three);
    QPointer window = new frmkekka;
    window->show();
    window->txtnamae->setText(name);
    window->cmdok->click();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("この名前は成績に記録できません。\r") + problem);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("名前を変える。"));
    QVERIFY(window->isVisible());
    QCOMPARE(m_folder->read(kShared), three);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{kShared});

    // Mended, the name goes into the latest record; a comma and blanks are kept as typed.
    window->txtnamae->setText(QStringLiteral(" た,ろう "));
    window->cmdok->click();
    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY(!window->isVisible());
    const records::ResultsRead read = records::read_results(m_folder->file(kShared));
    QCOMPARE(read.records.size(), 3);
    QCOMPARE(read.records[2][0], QStringLiteral(" た,ろう "));
    QCOMPARE(read.records[1][0], QStringLiteral("はなこ"));
}

void tst_records::grid_headings_and_row_labels()
{
    auto* window = new frmkekka;
    QCOMPARE(window->size(), QSize(640, 480));
    records::ResultsGrid* grid = window->Grid1;
    QCOMPARE(grid->geometry(), QRect(30, 80, 580, 260));
    QCOMPARE(grid->rowCount() + 1, 104);
    QCOMPARE(grid->columnCount() + 1, 6);
    QCOMPARE(grid->text(0, 0), QStringLiteral("回　数　"));
    QCOMPARE(grid->text(0, 4), QStringLiteral("    学 習 し た 内 容 　　   "));
    QCOMPARE(grid->text(0, 5), QStringLiteral("得　点   "));
    QCOMPARE(grid->text(1, 0), QStringLiteral("1回目"));
    QCOMPARE(grid->text(101, 0), QStringLiteral("101回目"));
    QCOMPARE(grid->text(102, 0), QString());
    QCOMPARE(grid->text(103, 0), QString());
    QCOMPARE(grid->col_alignment(1), Qt::AlignHCenter);
    QCOMPARE(grid->col_alignment(5), Qt::AlignRight);
    // Each column is as wide as its heading, blanks included: the wide study column and
    // the narrow date column keep their order of size.
    const QFontMetrics metrics(grid->font());
    for (int col = 0; col < 6; ++col)
        QVERIFY(grid->col_width(col) >= metrics.horizontalAdvance(grid->text(0, col)));
    QVERIFY(grid->col_width(4) > grid->col_width(1));
    QVERIFY(grid->col_width(1) > grid->col_width(2));
}

void tst_records::menu_shortcuts_and_help()
{
    m_folder->write(kShared, sjis(kThree));
    QPointer window = new frmkekka;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    window->mnuhelp->trigger();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text,
             QStringLiteral("成績は１００回まで記録できます\r成績を部分的に消すことはできません。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("成績について"));

    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(m_services->messages.size(), 2);
    QCOMPARE(m_services->messages[1].title, QStringLiteral("ぺんぺんもじ"));
    QVERIFY(window->isVisible());

    window->txtnamae->setText(QStringLiteral("じろう"));
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!window || !window->isVisible());
    QVERIFY(m_folder->read(kShared).contains(sjis(QStringLiteral("\"じろう\""))));

    // Enter in the name box presses OK.
    window = new frmkekka;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->txtnamae->setFocus();
    window->txtnamae->setText(QStringLiteral("さぶろう"));
    QTest::keyClick(window->txtnamae, Qt::Key_Return);
    QVERIFY(!window || !window->isVisible());
    QVERIFY(m_folder->read(kShared).contains(sjis(QStringLiteral("\"さぶろう\""))));
}

void tst_records::score_screen_sizes_at_inner_height_740_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("points");
    QTest::addRow("no right answer") << 0 << QStringLiteral("0");
    QTest::addRow("seven") << 7 << QStringLiteral("70");
    QTest::addRow("all ten") << 10 << QStringLiteral("100");
}

void tst_records::score_screen_sizes_at_inner_height_740()
{
    QFETCH(int, score);
    QFETCH(QString, points);
    core::app_state().score = static_cast<qint16>(score);
    auto* window = new frmtokuten;
    window->show();
    QCOMPARE(window->centralWidget()->size(), QSize(1024, 740));
    QCOMPARE(window->Label1->text(), QStringLiteral("あなたのとくてんは"));
    QCOMPARE(window->Label2->text(), points);
    QCOMPARE(window->Label3->text(), QStringLiteral("てん"));
    // u = 148, a = 29.
    QCOMPARE(window->Label1->geometry(), QRect(0, 0, 1024, 148));
    QCOMPARE(window->Label2->geometry(), QRect(296, 148, 296, 296));
    QCOMPARE(window->Label3->geometry(), QRect(592, 296, 148, 87));
    QCOMPARE(window->cmdkekka->geometry(), QRect(728, 555, 296, 37));
    QCOMPARE(window->Command1->geometry(), QRect(728, 592, 296, 37));
    QCOMPARE(window->Command2->geometry(), QRect(728, 629, 296, 37));
    QCOMPARE(window->Command3->geometry(), QRect(728, 666, 296, 37));
    for (QPushButton* button : {window->Command1, window->Command2, window->Command3})
        QCOMPARE(button->font().pointSize(), 18);
    QCOMPARE(window->Label1->font().pointSize(), 76);
    QCOMPARE(window->Label2->font().pointSize(), 153);
    QCOMPARE(window->Label3->font().pointSize(), 51);
    QCOMPARE(window->cmdkekka->font().pointSizeF(), 13.5);
}

void tst_records::run_is_recorded_only_when_the_table_is_in_use_data()
{
    QTest::addColumn<bool>("in_use");
    QTest::addColumn<QString>("learner");
    QTest::addRow("in use, everyone") << true << QString();
    QTest::addRow("in use, learner たろう") << true << QStringLiteral("たろう");
    QTest::addRow("not in use") << false << QString();
}

void tst_records::run_is_recorded_only_when_the_table_is_in_use()
{
    QFETCH(bool, in_use);
    QFETCH(QString, learner);
    const QByteArray three = sjis(kThree);
    m_folder->write(kShared, three);
    m_folder->write(kTaro, three);
    core::AppState& s = core::app_state();
    s.use_records = in_use;
    s.learner_chosen = !learner.isEmpty();
    s.learner_name = learner;
    auto* window = new frmtokuten;
    window->show();
    QCOMPARE(s.record_pending, false);
    QCOMPARE(window->cmdkekka->isVisible(), in_use);
    QCOMPARE(window->results_window() != nullptr, in_use);
    const QString recorded_in = !in_use ? QString() : learner.isEmpty() ? kShared : kTaro;
    for (const QString& name : {kShared, kTaro}) {
        const QByteArray bytes = m_folder->read(name);
        if (name != recorded_in) {
            QCOMPARE(bytes, three);
            continue;
        }
        QVERIFY(!window->results_window()->isVisible());
        // The run takes the school year of the record before it.
        QVERIFY(bytes.startsWith("4\r\n"));
        QVERIFY(bytes.endsWith(sjis(u'"' + learner + QStringLiteral(
            "\"\r\n\"26/12/20\"\r\n\"２年\"\r\n\"かく,もんだい1\"\r\n\"70点\"\r\n"))));
    }
}

void tst_records::results_button_twice_appends_once()
{
    m_folder->write(kShared, "0\r\n");
    core::app_state().use_records = true;
    auto* window = new frmtokuten;
    window->show();
    QList<int> counts;
    for (int press = 0; press < 2; ++press) {
        when_results_shown([&counts](frmkekka* shown) {
            counts << shown->record_count();
            shown->cmdok->click();
        });
        window->cmdkekka->click();
        flush_deletes();
        QVERIFY(!window->results_window());
    }
    QCOMPARE(counts, (QList<int>{1, 1}));
    QVERIFY(m_folder->read(kShared).startsWith("1\r\n"));
}

void tst_records::leaving_the_score_screen_closes_the_results_window_data()
{
    QTest::addColumn<QString>("way");
    QTest::addRow("ちがうもんだいをする") << QStringLiteral("Command2");
    QTest::addRow("close box") << QStringLiteral("close");
}

void tst_records::leaving_the_score_screen_closes_the_results_window()
{
    QFETCH(QString, way);
    core::app_state().use_records = true;
    QPointer window = new frmtokuten;
    window->show();
    QPointer<frmkekka> results = window->results_window();
    QVERIFY(results);
    if (way == u"Command2")
        window->Command2->click();
    else
        window->close();
    flush_deletes();
    QVERIFY(!window);
    QVERIFY(!results);
    QCOMPARE(testing::shown_window<frmhyosi>() != nullptr, way == u"Command2");
    QCOMPARE(m_services->ended, 0);
}

void tst_records::again_opens_the_same_drill_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addRow("writing") << true;
    QTest::addRow("reading") << false;
}

void tst_records::again_opens_the_same_drill()
{
    QFETCH(bool, writing);
    core::AppState& s = core::app_state();
    s.use_records = true;
    s.kaki_mode = writing;
    for (int i = 0; i < 10; ++i) {
        s.mondai_text[i] = QStringLiteral("みずうみでおよぐ");
        s.mondai_kanji[i] = s.mondai_kanji_y[i] = QStringLiteral("湖");
        s.mondai_pos[i] = 1;
        s.mondai_len[i] = 4;
    }
    QPointer window = new frmtokuten;
    window->show();
    QPointer<frmkekka> results = window->results_window();
    window->Command1->click(); // もういちどする
    flush_deletes();
    QVERIFY(!window);
    QVERIFY(!results);
    QCOMPARE(testing::shown_window<frmkanjik>() != nullptr, writing);
    QCOMPARE(testing::shown_window<frmkanjiy1>() != nullptr, !writing);
    QCOMPARE(s.score, 0); // a new run
}

// The score screen sizes itself from the screen: a screen of 1024 × 740, the inner size
// that a display 768 pixels high leaves under a title bar.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens":[{"name":"s0","x":0,"y":0,"width":1024,"height":740,)"
               R"("logicalDpi":96,"dpr":1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    tst_records test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_records.moc"

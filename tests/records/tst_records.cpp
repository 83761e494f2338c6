// The score screen that records each run, and the results window with its files.

#include "app/navigator.h"
#include "data/folder_lock.h"
#include "data/drill.h"
#include "data/store_worker.h"
#include "platform/wording.h"
#include "reading/frmkanjiy1.h"
#include "records/frmkekka.h"
#include "records/frmnigate.h"
#include "records/frmtokuten.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QAccessible>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using testing::cell;
using testing::child;
using testing::click;
using testing::sjis;
using namespace Qt::StringLiterals;

namespace {

const QString kShared = QStringLiteral("kanji23.dat");
const QString kTaro = QStringLiteral("k3たろう.dat");
const QString kErasedMeanwhile =
    QStringLiteral("成績はもう消されていたので、名前と学年は記録していません。");

// A results file of three records as an older installation wrote it.
const QString kThree = QStringLiteral(
    "3\r\n"
    "\"はなこ\"\r\n\"26/12/01\"\r\n\"２年\"\r\n\"よむ,もんだい2\"\r\n\"80点\"\r\n"
    "\"はなこ\"\r\n\"26/12/02\"\r\n\"２年\"\r\n\"かく,もんだい1\"\r\n\"60点\"\r\n"
    "\"はなこ\"\r\n\"26/12/03\"\r\n\"２年\"\r\n\"かく,もんだい3\"\r\n\"100点\"\r\n");

// The record of the run that init() prepares, as the file holds it.
QString run_record(const QString& name, const QString& grade)
{
    return u'"' + name + QStringLiteral("\"\r\n\"26/12/20\"\r\n\"") + grade
        + QStringLiteral("\"\r\n\"かく,もんだい1\"\r\n\"70点\"\r\n");
}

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

QTableView* grid(QWidget* results)
{
    return child<QTableView>(results, "Grid1");
}

// The records the results window shows: the rows whose date is filled in.
int shown_records(QWidget* results)
{
    int rows = 0;
    while (!cell(grid(results), rows + 1, 2).isEmpty())
        ++rows;
    return rows;
}

// The file's inode: a write replaces the file with a new one.
ino_t inode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Fails the test unless no two of `names` below `window` overlap and each lies inside `area`.
void check_apart(QWidget* window, QWidget* area, const QStringList& names)
{
    QList<QPair<QString, QRect>> placed;
    for (const QString& name : names) {
        const QWidget* control = child(window, name.toLatin1().constData());
        const QRect rect(control->mapTo(area, QPoint(0, 0)), control->size());
        QVERIFY2(area->rect().contains(rect), qPrintable(name + u" lies outside the window"_s));
        for (const auto& [other, other_rect] : placed)
            QVERIFY2(!rect.intersects(other_rect), qPrintable(name + u" overlaps "_s + other));
        placed.append({name, rect});
    }
}

// Fails the test unless the ink of the control's caption, in its own font and placed as the
// control aligns it, lies inside the control.
void check_caption_fits(QWidget* window, const char* name)
{
    const QWidget* control = child(window, name);
    const QFontMetrics metrics(control->font());
    const QString caption = testing::text(window, name);
    const auto* label = qobject_cast<const QLabel*>(control);
    const bool centred = !label || (label->alignment() & Qt::AlignHCenter);
    const int left = centred ? (control->width() - metrics.horizontalAdvance(caption)) / 2 : 0;
    const QRect ink = metrics.tightBoundingRect(caption).translated(left, 0);
    QVERIFY2(ink.left() >= 0 && ink.right() < control->width(),
             qPrintable(QStringLiteral("%1 (%2) is cut at the sides").arg(name, caption)));
    QVERIFY2(metrics.height() <= control->height(),
             qPrintable(QStringLiteral("%1 (%2) is cut at the bottom").arg(name, caption)));
}

// The set "もんだい1.ka3": ten problems of one sentence.
data::ProblemSet the_set()
{
    data::ProblemSet set;
    for (int i = 0; i < data::kProblemSlots; ++i)
        set.problems.append({QStringLiteral("みずうみでおよぐ"), QStringLiteral("湖"), 1, 4});
    return set;
}

// A run over the whole of `file` that got `score` right, as a drill hands it over at its end.
data::RunResult run_of(int score, data::DrillKind kind = data::DrillKind::Writing,
                       const QString& file = QStringLiteral("もんだい1.ka3"))
{
    const data::ProblemSet set = the_set();
    data::RunResult result;
    result.plan = data::RunPlan::whole_set(kind, set, file);
    result.asked = set.problems;
    result.missed = set.problems.mid(score);
    result.score = score;
    return result;
}

// The pending runs' files in `folder`.
QStringList pending_files(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("kanji3.*.pending")}, QDir::Files | QDir::Hidden);
}

// The program's own loop, as application.exec() runs it. The navigator tells a message box's
// loop from the program's by the loop level, and a test function runs outside any loop: a
// test of what is refused during a message box runs inside this one, so that the box's loop
// is the second, as in the program.
void in_program_loop(const std::function<void()>& body)
{
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        body();
        program.quit();
    });
    program.exec();
}

// A press as a screen reader makes it, through the button's accessible press action: it
// reaches a button behind a modal box, which a mouse click could not.
void press(QAbstractButton* button)
{
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(button);
    QVERIFY(seen && seen->actionInterface());
    seen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Message boxes as the desktop shows them, each in a loop of its own (QMessageBox::exec):
// the fake records them and gives the answers; while the first box's loop runs, `during`
// acts, and closes the box when it is done. The other services are the fake's.
class BoxesWithLoops final : public platform::Services {
public:
    explicit BoxesWithLoops(testing::FakeServices& fake) : m_fake(fake) { platform::set_services(this); }
    ~BoxesWithLoops() override { platform::set_services(&m_fake); }

    platform::Answer message_box(QWidget* parent, const QString& text, const QString& title,
                                 platform::Buttons buttons) override
    {
        const platform::Answer answer = m_fake.message_box(parent, text, title, buttons);
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        QTimer::singleShot(0, &box, [this, &box] {
            if (!during) {
                box.accept();
                return;
            }
            // A press that never comes closes the box all the same; the test then fails.
            QTimer::singleShot(5000, &box, &QMessageBox::reject);
            std::exchange(during, {})(box);
        });
        box.exec();
        return answer;
    }
    std::optional<platform::FontChoice> font_dialog(QWidget* parent, const platform::FontChoice& initial) override
    {
        return m_fake.font_dialog(parent, initial);
    }
    std::optional<QColor> color_dialog(QWidget* parent, const QColor& initial) override
    {
        return m_fake.color_dialog(parent, initial);
    }
    QString open_file_dialog(QWidget* parent, const QString& folder, const QString& filter) override
    {
        return m_fake.open_file_dialog(parent, folder, filter);
    }
    QString save_file_dialog(QWidget* parent, const QString& folder, const QString& filter,
                             const QString& default_ext) override
    {
        return m_fake.save_file_dialog(parent, folder, filter, default_ext);
    }
    void play_sound(platform::Sound sound) override { m_fake.play_sound(sound); }
    QDate today() override { return m_fake.today(); }
    double uniform_random() override { return m_fake.uniform_random(); }
    void end_program() override { m_fake.end_program(); }

    std::function<void(QMessageBox&)> during;

private:
    testing::FakeServices& m_fake;
};

} // namespace

class tst_records : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // score screen
    void score_screen_shows_the_points_data();
    void score_screen_shows_the_points();
    void score_screen_parts_lie_apart();
    void score_screen_of_a_short_run_all_right_data();
    void score_screen_of_a_short_run_all_right();
    void run_is_recorded_only_when_the_table_is_in_use_data();
    void run_is_recorded_only_when_the_table_is_in_use();
    void first_run_on_a_fresh_table_data();
    void first_run_on_a_fresh_table();
    void results_button_twice_appends_once();
    void score_screen_buttons_lead_on();
    void again_opens_the_same_drill_data();
    void again_opens_the_same_drill();
    void score_screen_shows_while_the_record_waits();
    void leaving_the_score_screen_closes_the_results_window_data();
    void leaving_the_score_screen_closes_the_results_window();
    void no_press_is_taken_during_a_message_box_data();
    void no_press_is_taken_during_a_message_box();

    // recording and naming against the file on disk
    void record_of_a_second_copy_is_kept_data();
    void record_of_a_second_copy_is_kept();
    void ok_after_the_table_was_erased_meanwhile_data();
    void ok_after_the_table_was_erased_meanwhile();
    void run_named_again_takes_the_new_grade_data();
    void run_named_again_takes_the_new_grade();
    void run_beyond_one_hundred_records_is_shown_not_kept();
    void damaged_file_is_moved_aside_data();
    void damaged_file_is_moved_aside();
    void link_is_never_written_through();
    void texts_the_file_cannot_keep_are_refused();

    // results window
    void ok_without_changes_writes_nothing();
    void name_and_grade_change_only_the_latest_record();
    void erasing_empties_only_the_table_on_show_data();
    void erasing_empties_only_the_table_on_show();
    void name_box_refuses_what_the_file_cannot_keep_data();
    void name_box_refuses_what_the_file_cannot_keep();
    void grid_headings_and_row_labels();
    void results_window_parts_lie_apart();
    void menu_shortcuts_and_help();

private:
    // A second copy of the program on the same folder.
    std::unique_ptr<data::Store> second_copy() const
    {
        return std::make_unique<data::Store>(m_folder->path(), m_folder->user_data_root());
    }
    // The program as start-up makes it: the results table in use or not, and the learner
    // whose results are kept.
    void start_program(bool use_records, const data::Learner& learner = std::nullopt);
    // Every answer of the store's thread delivered, and the windows closed meanwhile gone.
    void settle();
    // The score screen as the navigator opens it at the end of a run over the whole set,
    // with what recording the run had to say already told.
    frmtokuten* open_score(const data::RunResult& result = run_of(7));
    // The results window that `button` of `window` opens, once it is there.
    frmkekka* open_results_over(QWidget* window, const char* button);
    // The results window opened from the title screen.
    frmkekka* open_results();

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
    std::unique_ptr<Navigator> m_navigator;
};

void tst_records::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    start_program(true);
}

void tst_records::cleanup()
{
    testing::delete_all_windows();
    m_navigator.reset();
    m_services.reset();
    m_folder.reset();
}

void tst_records::start_program(bool use_records, const data::Learner& learner)
{
    data::Session session;
    session.use_records = use_records;
    session.learner = learner;
    m_navigator = std::make_unique<Navigator>(m_folder->worker(), session, testing::test_aid_sources());
}

void tst_records::settle()
{
    m_folder->settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmtokuten* tst_records::open_score(const data::RunResult& result)
{
    m_navigator->finish_run(result);
    settle();
    return qobject_cast<frmtokuten*>(m_navigator->current());
}

frmkekka* tst_records::open_results_over(QWidget* window, const char* button)
{
    if (!window)
        return nullptr;
    click(window, button);
    settle();
    return testing::shown_window<frmkekka>();
}

frmkekka* tst_records::open_results()
{
    m_navigator->start();
    return open_results_over(m_navigator->current(), "cmdseiseki");
}

// ---- score screen -----------------------------------------------------------------------

void tst_records::score_screen_shows_the_points_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("points");
    QTest::addRow("no right answer") << 0 << QStringLiteral("0");
    QTest::addRow("seven") << 7 << QStringLiteral("70");
    QTest::addRow("all ten") << 10 << QStringLiteral("100");
}

void tst_records::score_screen_shows_the_points()
{
    QFETCH(int, score);
    QFETCH(QString, points);
    frmtokuten* window = open_score(run_of(score));
    QVERIFY(window);
    QCOMPARE(testing::text(window, "Label1"), QStringLiteral("あなたのとくてんは"));
    QCOMPARE(testing::text(window, "Label2"), points);
    QCOMPARE(testing::text(window, "Label3"), QStringLiteral("てん"));
    // The whole number shows, even the three digits of a full score.
    check_caption_fits(window, "Label2");
}

// The points in the middle, the four buttons one column of equal buttons at the right edge,
// meeting without a gap; nothing cut off or covered at this screen size (ctest runs this
// again on a second size).
void tst_records::score_screen_parts_lie_apart()
{
    frmtokuten* window = open_score(run_of(10));
    QVERIFY(window);
    QWidget* area = window->centralWidget();
    // The window's outer edge, its frame included, is the screen's edge, and it cannot be
    // resized.
    QCOMPARE(window->frameGeometry(), window->screen()->geometry());
    QCOMPARE(window->minimumSize(), window->maximumSize());
    const char* buttons[] = {"cmdkekka", "Command1", "Command2", "Command3"};
    check_apart(window, area, {"Label1", "Label2", "Label3", "cmdkekka", "Command1", "Command2",
                               "Command3"});
    for (const char* name : {"Label1", "Label2", "Label3", "cmdkekka", "Command1", "Command2",
                             "Command3"})
        check_caption_fits(window, name);
    const QRect first = child(window, buttons[0])->geometry();
    QCOMPARE(first.right(), area->width() - 1);
    int bottom = first.top();
    for (const char* name : buttons) {
        const QRect rect = child(window, name)->geometry();
        QCOMPARE(rect.left(), first.left());
        QCOMPARE(rect.width(), first.width());
        QVERIFY2(qAbs(rect.height() - first.height()) <= 1, name);
        QCOMPARE(rect.top(), bottom);
        bottom = rect.bottom() + 1;
    }
    // The buttons stand below the points.
    QVERIFY(first.top() >= child(window, "Label3")->geometry().bottom());
}

void tst_records::score_screen_of_a_short_run_all_right_data()
{
    QTest::addColumn<bool>("practice");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("all_right");
    QTest::addRow("practice, 3 of 3") << true << 3 << 3 << true;
    QTest::addRow("practice, 1 of 1") << true << 1 << 1 << true;
    QTest::addRow("practice, 2 of 3") << true << 3 << 2 << false;
    QTest::addRow("practice of ten, all right") << true << 10 << 10 << false;
    QTest::addRow("whole set, all right") << false << 10 << 10 << false;
}

// A practice run of fewer than ten problems, every one right, says so in place of the points
// (which would read as a poor score), over the count; any other run shows its points.
void tst_records::score_screen_of_a_short_run_all_right()
{
    QFETCH(bool, practice);
    QFETCH(int, asked);
    QFETCH(int, score);
    QFETCH(bool, all_right);
    const data::ProblemSet set = the_set();
    data::RunResult run = run_of(score);
    if (practice) {
        run.plan = data::RunPlan::practice_over(data::DrillKind::Writing, set.problems.mid(0, asked));
        run.asked = run.plan.problems;
        run.missed = run.asked.mid(score);
    }
    frmtokuten* window = open_score(run);
    QVERIFY(window);
    QCOMPARE(child(window, "lblzenbu")->isVisible(), all_right);
    for (const char* points : {"Label1", "Label2", "Label3"})
        QCOMPARE(child(window, points)->isVisible(), !all_right);
    QCOMPARE(child(window, "lblseikai")->isVisible(), practice);
    QCOMPARE(testing::text(window, "lblseikai"), QStringLiteral("%1もんちゅう %2もん せいかい").arg(asked).arg(score));
    if (all_right) {
        QCOMPARE(testing::text(window, "lblzenbu"), QStringLiteral("ぜんぶ せいかい！"));
        check_caption_fits(window, "lblzenbu");
        check_caption_fits(window, "lblseikai");
        check_apart(window, window->centralWidget(),
                    {"lblzenbu", "lblseikai", "cmdkekka", "Command1", "Command2", "Command3"});
    } else {
        QCOMPARE(testing::text(window, "Label2"), QString::number(score * 10));
    }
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
    start_program(in_use, learner.isEmpty() ? data::Learner() : data::Learner(learner));
    frmtokuten* window = open_score();
    QVERIFY(window);
    QCOMPARE(child(window, "cmdkekka")->isVisible(), in_use);
    const QString recorded_in = !in_use ? QString() : learner.isEmpty() ? kShared : kTaro;
    for (const QString& name : {kShared, kTaro}) {
        const QByteArray bytes = m_folder->read(name);
        if (name != recorded_in) {
            QCOMPARE(bytes, three);
            continue;
        }
        // Recorded as the screen opens, in the school year of the record before it.
        QCOMPARE(bytes, sjis(QString(kThree).replace(0, 1, u'4') + run_record(learner, u"２年"_s)));
    }
    QVERIFY(m_services->messages.isEmpty());
}

void tst_records::first_run_on_a_fresh_table_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("exists");
    QTest::addRow("count 0") << QByteArray("0\r\n") << true;
    QTest::addRow("count 0 in print form") << QByteArray(" 0 \r\n") << true;
    QTest::addRow("no file yet") << QByteArray() << false;
}

void tst_records::first_run_on_a_fresh_table()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, exists);
    if (exists)
        m_folder->write(kShared, before);
    frmtokuten* window = open_score();
    const QByteArray recorded = sjis(u"1\r\n"_s + run_record(QString(), u"１年"_s));
    QCOMPARE(m_folder->read(kShared), recorded);
    QVERIFY(m_services->messages.isEmpty());

    // Read back, the study content keeps its comma; OK with nothing changed writes nothing.
    const ino_t written = inode(m_folder->file(kShared));
    QPointer<frmkekka> results = open_results_over(window, "cmdkekka");
    QVERIFY(results);
    QCOMPARE(shown_records(results), 1);
    QCOMPARE(cell(grid(results), 1, 2), QStringLiteral("26/12/20"));
    QCOMPARE(cell(grid(results), 1, 4), QStringLiteral("かく,もんだい1"));
    QCOMPARE(cell(grid(results), 1, 5), QStringLiteral("70点"));
    QVERIFY(child<QPushButton>(results, "op1(0)")->isChecked());
    QVERIFY(testing::text(results, "txtnamae").isEmpty());
    click(results, "cmdok");
    settle();
    QVERIFY(!results);
    QCOMPARE(m_folder->read(kShared), recorded);
    QCOMPARE(inode(m_folder->file(kShared)), written);
}

void tst_records::results_button_twice_appends_once()
{
    m_folder->write(kShared, "0\r\n");
    frmtokuten* window = open_score();
    QList<int> counts;
    for (int press = 0; press < 2; ++press) {
        frmkekka* results = open_results_over(window, "cmdkekka");
        QVERIFY(results);
        counts << shown_records(results);
        click(results, "cmdok");
        settle();
        QVERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(counts, (QList<int>{1, 1}));
    QVERIFY(m_folder->read(kShared).startsWith("1\r\n"));
}

void tst_records::score_screen_buttons_lead_on()
{
    QPointer<frmtokuten> window = open_score();
    click(window, "Command2");  // ちがうもんだいをする
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QVERIFY(testing::shown_window<frmhyosi>());
    QCOMPARE(m_navigator->current(), testing::shown_window<frmhyosi>());
    QCOMPARE(m_services->ended, 0);

    window = open_score();
    click(window, "Command3");  // おわりにする
    QCOMPARE(m_services->ended, 1);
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
    QPointer<frmtokuten> window =
        open_score(run_of(7, writing ? data::DrillKind::Writing : data::DrillKind::Reading));
    click(window, "Command1");  // もういちどする
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QCOMPARE(testing::shown_window<frmkanjik>() != nullptr, writing);
    QCOMPARE(testing::shown_window<frmkanjiy1>() != nullptr, !writing);
    if (writing) {
        // A new run: no points yet, the first problem asked.
        auto* drill = testing::shown_window<frmkanjik>();
        QCOMPARE(testing::text(drill, "lblten"), QString());
        QCOMPARE(testing::text(drill, "lblmondai"), QStringLiteral("みずうみでおよぐ"));
    } else {
        auto* drill = testing::shown_window<frmkanjiy1>();
        QCOMPARE(testing::text(drill, "lblmondai"), QStringLiteral("湖でおよぐ"));
    }
    settle();
    QCOMPARE(m_folder->read(kShared).left(3), QByteArray("1\r\n"));
}

// Another copy holds the data folder's lock: the score screen is there at once and says that
// the run is being recorded; the results window asked for meanwhile comes once the run is
// in the table, and names this run.
void tst_records::score_screen_shows_while_the_record_waits()
{
    m_folder->write(kShared, sjis(kThree));
    data::FolderLock other(m_folder->file(u"kanji3.lock"_s));
    QCOMPARE(other.take(other.now()), data::FolderLock::Status::Taken);
    m_navigator->finish_run(run_of(7));
    QPointer<frmtokuten> window = qobject_cast<frmtokuten*>(m_navigator->current());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(testing::shown_windows(), QWidgetList{window});
    QTRY_COMPARE(testing::text(window, "lblkiroku"), platform::kRecordingLine);
    QVERIFY(child(window, "lblkiroku")->isVisible());
    check_caption_fits(window, "lblkiroku");
    check_apart(window, window->centralWidget(),
                {"lblkiroku", "cmdmatigai", "cmdkekka", "Command1", "Command2", "Command3"});
    // The run waits among the pending runs, not yet in the table.
    QCOMPARE(m_folder->read(kShared), sjis(kThree));
    QCOMPARE(pending_files(m_folder->path()).size(), 1);

    // The results window waits for the record: it cannot come while the lock is held.
    click(window, "cmdkekka");
    QCoreApplication::processEvents();
    QVERIFY(!testing::shown_window<frmkekka>());
    QVERIFY(m_folder->worker().busy());

    other.release();
    settle();
    QVERIFY(window);
    QCOMPARE(testing::text(window, "lblkiroku"), QString());
    QCOMPARE(m_folder->read(kShared), sjis(QString(kThree).replace(0, 1, u'4') + run_record(QString(), u"２年"_s)));
    QVERIFY(pending_files(m_folder->path()).isEmpty());
    frmkekka* results = testing::shown_window<frmkekka>();
    QVERIFY(results);
    QCOMPARE(results->parentWidget(), window.data());
    QCOMPARE(shown_records(results), 4);
    QCOMPARE(cell(grid(results), 4, 5), QStringLiteral("70点"));
    // The name box shows this run, not はなこ's of the record before.
    QCOMPARE(testing::text(results, "txtnamae"), QString());
    child<QLineEdit>(results, "txtnamae")->setText(u"じろう"_s);
    click(results, "cmdok");
    settle();
    QCOMPARE(m_folder->read(kShared), sjis(QString(kThree).replace(0, 1, u'4') + run_record(u"じろう"_s, u"２年"_s)));
    QVERIFY(m_services->messages.isEmpty());
}

void tst_records::leaving_the_score_screen_closes_the_results_window_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("over");  // what is open over the score screen
    for (const char* button : {"Command1", "Command2", "cmdmatigai"}) {
        QTest::addRow("%s, results window open", button) << button << "results";
        QTest::addRow("%s, weak-kanji list open over it", button) << button << "weak kanji";
        QTest::addRow("%s, results window asked for, not yet come", button) << button << "asked";
    }
}

// もういちどする, ちがうもんだいをする and まちがえたもんだい, pressed while the results window
// is open (a screen reader's press reaches the score screen under it): the results window
// and what it opened go first, then the score screen, and the next main window is the one
// window left; a results window asked for just before never comes.
void tst_records::leaving_the_score_screen_closes_the_results_window()
{
    QFETCH(QString, button);
    QFETCH(QString, over);
    // The run of seven missed three: the weak-kanji list has something to show.
    QPointer<frmtokuten> window = open_score();
    QVERIFY(window);
    QPointer<frmkekka> results;
    QPointer<QWidget> weak;
    if (over == u"asked") {
        click(window, "cmdkekka");
    } else {
        results = open_results_over(window, "cmdkekka");
        QVERIFY(results);
        if (over == u"weak kanji") {
            testing::trigger(results, "mnunigate");
            settle();
            weak = testing::shown_window<frmnigate>();
            QVERIFY(weak);
        }
    }

    click(window, button.toLatin1().constData());
    // Closed at once, before the score screen under it goes.
    QVERIFY(!results || !results->isVisible());
    settle();
    QVERIFY(!window);
    QVERIFY(!results);
    QVERIFY(!weak);
    QWidget* next = m_navigator->current();
    if (button == u"Command2")
        QVERIFY(qobject_cast<frmhyosi*>(next));
    else
        QVERIFY(qobject_cast<frmkanjik*>(next));
    QCOMPARE(testing::shown_windows(), QWidgetList{next});
    QVERIFY(!testing::shown_window<frmkekka>());
    QVERIFY(m_services->messages.isEmpty());
}

void tst_records::no_press_is_taken_during_a_message_box_data()
{
    QTest::addColumn<bool>("over_results");
    QTest::addRow("what recording said, over the score screen") << false;
    QTest::addRow("the results window's help, over it") << true;
}

// While a message box runs its loop, a screen reader's press of もういちどする on the score
// screen behind it is not taken: the score screen, and the results window over it, stay
// as they are under the box. Once the box is gone the same press is taken.
void tst_records::no_press_is_taken_during_a_message_box()
{
    QFETCH(bool, over_results);
    BoxesWithLoops boxes(*m_services);
    QPointer<frmtokuten> window;
    int loop_level = 0;
    bool pressed = false;
    const auto press_again = [&](QMessageBox& box) {
        loop_level = QThread::currentThread()->loopLevel();
        auto* again = child<QAbstractButton>(window, "Command1");
        QObject::connect(again, &QAbstractButton::clicked, &box, [&pressed, &box] {
            pressed = true;
            box.accept();
        });
        press(again);
    };
    in_program_loop([&] {
        QPointer<frmkekka> results;
        if (over_results) {
            window = open_score();
            QVERIFY(window);
            results = open_results_over(window, "cmdkekka");
            QVERIFY(results);
            boxes.during = press_again;
            testing::trigger(results, "mnuhelp");
        } else {
            // A study the table cannot keep: what recording says comes in a box over the
            // screen, once it is up.
            boxes.during = [&](QMessageBox& box) {
                window = qobject_cast<frmtokuten*>(m_navigator->current());
                press_again(box);
            };
            m_navigator->finish_run(run_of(7, data::DrillKind::Writing, u"カレー🍛.ka3"_s));
            settle();
        }
        QCOMPARE(m_services->messages.size(), 1);
        QCOMPARE(loop_level, 2);
        QVERIFY(pressed);
        settle();
        QVERIFY(window);
        QCOMPARE(m_navigator->current(), window.data());
        QVERIFY(!testing::shown_window<frmkanjik>());
        if (over_results) {
            QVERIFY(results);
            QVERIFY(results->isVisible());
        }

        press(child<QAbstractButton>(window, "Command1"));
        QTRY_VERIFY(!window);
        QVERIFY(!results);
        QVERIFY(qobject_cast<frmkanjik*>(m_navigator->current()));
        QCOMPARE(testing::shown_windows(), QWidgetList{m_navigator->current()});
    });
}

// ---- recording and naming against the file on disk ---------------------------------------

// Another copy of the program records its own run after this score screen recorded this
// one: OK names this run, and the other's record stays as it was.
void tst_records::record_of_a_second_copy_is_kept_data()
{
    QTest::addColumn<bool>("before_opening");
    QTest::addRow("before the results window opens") << true;
    QTest::addRow("while the results window is open") << false;
}

void tst_records::record_of_a_second_copy_is_kept()
{
    QFETCH(bool, before_opening);
    frmtokuten* window = open_score();
    const auto other = second_copy();
    auto record_other = [&other] {
        QCOMPARE(testing::record_run(*other, std::nullopt, u"26/12/20"_s, u"よむ,もんだい2"_s, 9).kind,
                 data::RecordOutcome::Kind::Kept);
    };
    if (before_opening)
        record_other();
    frmkekka* results = open_results_over(window, "cmdkekka");
    QVERIFY(results);
    QCOMPARE(shown_records(results), before_opening ? 2 : 1);
    // The name box shows this run, not the latest record.
    QCOMPARE(testing::text(results, "txtnamae"), QString());
    if (!before_opening)
        record_other();
    child<QLineEdit>(results, "txtnamae")->clear();
    testing::type_text(child(results, "txtnamae"), u"じろう"_s);
    click(results, "op1(2)");
    click(results, "cmdok");
    settle();
    QCOMPARE(m_folder->read(kShared),
             sjis(u"2\r\n"_s + run_record(u"じろう"_s, u"３年"_s)
                  + u"\"\"\r\n\"26/12/20\"\r\n\"１年\"\r\n\"よむ,もんだい2\"\r\n\"90点\"\r\n"_s));
    QVERIFY(m_services->messages.isEmpty());
}

void tst_records::ok_after_the_table_was_erased_meanwhile_data()
{
    QTest::addColumn<bool>("from_score_screen");
    QTest::addColumn<bool>("new_run_after");
    QTest::addRow("run just recorded, table erased") << true << false;
    QTest::addRow("run just recorded, erased, another run recorded") << true << true;
    QTest::addRow("opened from the title, table erased") << false << false;
}

void tst_records::ok_after_the_table_was_erased_meanwhile()
{
    QFETCH(bool, from_score_screen);
    QFETCH(bool, new_run_after);
    m_folder->write(kShared, sjis(kThree));
    const auto other = second_copy();
    QPointer<frmkekka> results = from_score_screen ? open_results_over(open_score(), "cmdkekka")
                                                   : open_results();
    QVERIFY(results);
    QCOMPARE(shown_records(results), from_score_screen ? 4 : 3);
    QVERIFY(other->erase_records(std::nullopt).done);
    if (new_run_after)
        testing::record_run(*other, std::nullopt, u"26/12/20"_s, u"よむ,もんだい2"_s, 9);
    child<QLineEdit>(results, "txtnamae")->setText(u"じろう"_s);
    click(results, "op1(3)");
    click(results, "cmdok");
    settle();
    QVERIFY(!results);
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, kErasedMeanwhile);
    QCOMPARE(m_folder->read(kShared),
             new_run_after ? sjis(u"1\r\n\"\"\r\n\"26/12/20\"\r\n\"１年\"\r\n\"よむ,もんだい2\"\r\n"
                                  u"\"90点\"\r\n"_s)
                           : QByteArray("0\r\n"));
}

void tst_records::run_named_again_takes_the_new_grade_data()
{
    QTest::addColumn<QString>("way");  // how the second opening is closed
    QTest::addColumn<bool>("other_after");  // another copy records a run between the two
    for (const bool other_after : {false, true}) {
        const char* other = other_after ? ", another copy's run after it" : "";
        QTest::addRow("OK%s", other) << u"cmdok"_s << other_after;
        QTest::addRow("えらぶ → おわる%s", other) << u"mnuend"_s << other_after;
        QTest::addRow("Ctrl+X%s", other) << u"ctrl+x"_s << other_after;
    }
}

// The run's record once named keeps being the record named: opened again, the results window
// shows the name and grade given, and another grade chosen there is written too, to this
// run's record even when it is no longer the last.
void tst_records::run_named_again_takes_the_new_grade()
{
    QFETCH(QString, way);
    QFETCH(bool, other_after);
    m_folder->write(kShared, sjis(kThree));
    frmtokuten* window = open_score();
    frmkekka* results = open_results_over(window, "cmdkekka");
    QVERIFY(results);
    child<QLineEdit>(results, "txtnamae")->setText(u"じろう"_s);
    click(results, "op1(2)");
    click(results, "cmdok");
    settle();
    QString before = QString(kThree).replace(0, 1, u'4');
    QCOMPARE(m_folder->read(kShared), sjis(before + run_record(u"じろう"_s, u"３年"_s)));
    QString after;
    if (other_after) {
        testing::record_run(*second_copy(), std::nullopt, u"26/12/20"_s, u"よむ,もんだい2"_s, 9);
        before.replace(0, 1, u'5');
        after = u"\"\"\r\n\"26/12/20\"\r\n\"３年\"\r\n\"よむ,もんだい2\"\r\n\"90点\"\r\n"_s;
    }

    results = open_results_over(window, "cmdkekka");
    QVERIFY(results);
    QCOMPARE(testing::text(results, "txtnamae"), u"じろう"_s);
    QVERIFY(child<QPushButton>(results, "op1(2)")->isChecked());
    click(results, "op1(4)");
    if (way == u"ctrl+x") {
        results->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(results));
        QTest::keyClick(results, Qt::Key_X, Qt::ControlModifier);
    } else if (way == u"mnuend") {
        testing::trigger(results, "mnuend");
    } else {
        click(results, "cmdok");
    }
    settle();
    QVERIFY(!testing::shown_window<frmkekka>());
    QCOMPARE(m_folder->read(kShared), sjis(before + run_record(u"じろう"_s, u"５年"_s) + after));
    QVERIFY(m_services->messages.isEmpty());
}

void tst_records::run_beyond_one_hundred_records_is_shown_not_kept()
{
    const QByteArray full = records_file(100);
    m_folder->write(kShared, full);
    frmtokuten* window = open_score();
    QCOMPARE(m_folder->read(kShared), full);
    QVERIFY(m_services->messages.isEmpty());

    // Shown after the hundredth record; the window asks once for the records to be erased;
    // OK keeps the hundred.
    frmkekka* results = open_results_over(window, "cmdkekka");
    QVERIFY(results);
    QCOMPARE(cell(grid(results), 101, 0), QStringLiteral("101回目"));
    QCOMPARE(cell(grid(results), 101, 4), QStringLiteral("かく,もんだい1"));
    QCOMPARE(cell(grid(results), 101, 5), QStringLiteral("70点"));
    QCOMPARE(shown_records(results), 101);
    QTRY_COMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("いっぱいだよ"));
    QCOMPARE(m_services->messages[0].text,
             QStringLiteral("これ以上成績を保存できません。\r今までの成績を消してね。"));
    child<QLineEdit>(results, "txtnamae")->setText(u"じろう"_s);
    click(results, "cmdok");
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_folder->read(kShared), full);

    // Erased from the title's results window, the next run records 1.
    click(window, "Command2");
    results = open_results_over(m_navigator->current(), "cmdseiseki");
    QVERIFY(results);
    QCOMPARE(shown_records(results), 100);
    m_services->answers.enqueue(platform::Answer::Yes);
    click(results, "cmdkesu");
    settle();
    QCOMPARE(m_folder->read(kShared), QByteArray("0\r\n"));
    open_score();
    QCOMPARE(m_folder->read(kShared), sjis(u"1\r\n"_s + run_record(QString(), u"１年"_s)));
    QCOMPARE(m_services->messages.size(), 2);
}

void tst_records::damaged_file_is_moved_aside_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("kind");
    const QString bytes = QStringLiteral("file");
    QTest::addRow("count not a number") << sjis(QStringLiteral("三\r\n")) << bytes;
    QTest::addRow("count above 100") << records_file(101) << bytes;
    QTest::addRow("fewer records than the count") << sjis(kThree).replace("3\r\n", "4\r\n") << bytes;
    QTest::addRow("lines after the last record") << sjis(kThree).replace("3\r\n", "2\r\n") << bytes;
    QTest::addRow("not code page 932") << QByteArray("1\r\n\"\xff\xfe\"\r\n") << bytes;
    QTest::addRow("unclosed quote") << QByteArray("1\r\n\"abc\r\n") << bytes;
    // Written again, the quote would end the field early.
    QTest::addRow("double quote in an unquoted field")
        << sjis(kThree).replace("\"26/12/02\"", "26/\"12\"/02") << bytes;
    QTest::addRow("a folder in its place") << QByteArray() << QStringLiteral("folder");
    QTest::addRow("a FIFO in its place") << QByteArray() << QStringLiteral("fifo");
}

void tst_records::damaged_file_is_moved_aside()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, kind);
    const QString path = m_folder->file(kShared);
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        m_folder->write(kShared, damaged);
    // An earlier damaged file keeps its name too.
    m_folder->write(QStringLiteral("kanji23.dat.old"), "earlier");

    // The run is recorded as the screen opens; what that had to say is told once the
    // screen is up, over it, and only once.
    m_navigator->finish_run(run_of(7));
    auto* window = qobject_cast<frmtokuten*>(m_navigator->current());
    QVERIFY(window && window->isVisible());
    QVERIFY(m_services->messages.isEmpty());
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY2(m_services->messages[0].text.contains(QStringLiteral("「kanji23.dat.old2」")),
             qPrintable(m_services->messages[0].text));
    QCOMPARE(m_services->messages[0].parent.data(), window);

    const QFileInfo moved(m_folder->file(QStringLiteral("kanji23.dat.old2")));
    if (kind == u"folder") {
        QVERIFY(moved.isDir());
    } else if (kind == u"fifo") {
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(moved.filePath()).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    } else {
        QCOMPARE(m_folder->read(moved.fileName()), damaged);
    }
    QCOMPARE(m_folder->read(QStringLiteral("kanji23.dat.old")), QByteArray("earlier"));
    // The run starts a new table.
    QCOMPARE(m_folder->read(kShared), sjis(u"1\r\n"_s + run_record(QString(), u"１年"_s)));
}

// A results file that is a symbolic link is shown but never written: not by the run, not by
// OK, not by erasing.
void tst_records::link_is_never_written_through()
{
    const QByteArray three = sjis(kThree);
    m_folder->write(QStringLiteral("elsewhere.dat"), three);
    QVERIFY(QFile::link(m_folder->file(QStringLiteral("elsewhere.dat")), m_folder->file(kShared)));
    frmtokuten* window = open_score();
    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY2(m_services->messages[0].text.contains(QStringLiteral("リンク")),
             qPrintable(m_services->messages[0].text));

    frmkekka* results = open_results_over(window, "cmdkekka");
    QVERIFY(results);
    QCOMPARE(shown_records(results), 3);
    child<QLineEdit>(results, "txtnamae")->setText(u"じろう"_s);
    click(results, "cmdok");
    settle();
    QCOMPARE(m_services->messages.size(), 2);
    QVERIFY(m_services->messages[1].text.contains(QStringLiteral("リンク")));

    click(window, "Command2");
    results = open_results_over(m_navigator->current(), "cmdseiseki");
    QVERIFY(results);
    m_services->answers.enqueue(platform::Answer::Yes);
    click(results, "cmdkesu");
    settle();
    QCOMPARE(m_services->messages.last().text,
             QStringLiteral("成績のファイルが読めないので、消すことができません。"));
    QVERIFY(QFileInfo(m_folder->file(kShared)).isSymLink());
    QCOMPARE(m_folder->read(QStringLiteral("elsewhere.dat")), three);
}

void tst_records::texts_the_file_cannot_keep_are_refused()
{
    const QByteArray three = sjis(kThree);
    m_folder->write(kShared, three);

    // A study content outside code page 932 (from a problem set's file name).
    open_score(run_of(7, data::DrillKind::Writing, u"カレー🍛.ka3"_s));
    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY(m_services->messages[0].text.contains(QStringLiteral("🍛")));
    QCOMPARE(m_folder->read(kShared), three);

    // A learner name that would put the results file outside the program's folder.
    start_program(true, u"/../../そと"_s);
    const QStringList before = QDir(m_folder->path()).entryList(QDir::AllEntries);
    open_score();
    QCOMPARE(m_services->messages.size(), 2);
    QVERIFY(m_services->messages[1].text.contains(QStringLiteral("使えません")));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries), before);
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("../そと.dat"))));
}

// ---- results window ---------------------------------------------------------------------

void tst_records::ok_without_changes_writes_nothing()
{
    m_folder->write(kShared, sjis(kThree));
    const ino_t before = inode(m_folder->file(kShared));
    QPointer<frmkekka> window = open_results();
    QVERIFY(window);
    QCOMPARE(testing::text(window, "txtnamae"), QStringLiteral("はなこ"));
    QVERIFY(child<QPushButton>(window, "op1(1)")->isChecked());
    click(window, "cmdok");
    QVERIFY(!window || !window->isVisible());
    settle();
    QCOMPARE(m_folder->read(kShared), sjis(kThree));
    QCOMPARE(inode(m_folder->file(kShared)), before);
    QVERIFY(m_services->messages.isEmpty());
}

void tst_records::name_and_grade_change_only_the_latest_record()
{
    m_folder->write(kShared, sjis(kThree));
    frmkekka* window = open_results();
    QVERIFY(window);
    child<QLineEdit>(window, "txtnamae")->setText(QStringLiteral("じろう"));
    click(window, "op1(2)");
    click(window, "cmdok");
    settle();
    QString expected = kThree;
    const qsizetype last = expected.lastIndexOf(QStringLiteral("\"はなこ\""));
    expected.replace(last, expected.size() - last,
                     QStringLiteral("\"じろう\"\r\n\"26/12/03\"\r\n\"３年\"\r\n\"かく,もんだい3\"\r\n"
                                    "\"100点\"\r\n"));
    QCOMPARE(m_folder->read(kShared), sjis(expected));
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
    start_program(true, learner ? data::Learner(u"たろう"_s) : std::nullopt);
    QPointer<frmkekka> window = open_results();
    QVERIFY(window);
    m_services->answers.enqueue(answer);
    click(window, "cmdkesu");
    settle();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("成績を消していいですか。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("ぺんぺんもじ"));
    // Enter alone must not erase: いいえ is the default button.
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::YesNoDefaultNo);
    const bool erased = answer == platform::Answer::Yes;
    const QByteArray empty("0\r\n");
    QCOMPARE(m_folder->read(kShared), erased && !learner ? empty : three);
    QCOMPARE(m_folder->read(kTaro), erased && learner ? empty : three);
    QCOMPARE(window && window->isVisible(), !erased);
}

void tst_records::name_box_refuses_what_the_file_cannot_keep_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::addRow("double quote") << QStringLiteral("た\"ろう") << QStringLiteral("「\"」の字は使えません。");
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
    QPointer<frmkekka> window = open_results();
    QVERIFY(window);
    auto* box = child<QLineEdit>(window, "txtnamae");
    box->setText(name);
    click(window, "cmdok");
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("この名前は成績に記録できません。\r") + problem);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("名前を変える。"));
    QVERIFY(window->isVisible());
    QCOMPARE(m_folder->read(kShared), three);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{kShared});

    // Mended, the name goes into the latest record; a comma and blanks are kept as typed.
    box->setText(QStringLiteral(" た,ろう "));
    click(window, "cmdok");
    QVERIFY(!window->isVisible());
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QString expected = kThree;
    expected.replace(expected.lastIndexOf(QStringLiteral("\"はなこ\"")), 5, QStringLiteral("\" た,ろう \""));
    QCOMPARE(m_folder->read(kShared), sjis(expected));
}

void tst_records::grid_headings_and_row_labels()
{
    frmkekka* window = open_results();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(640, 480));
    QTableView* view = grid(window);
    // 101 labelled rows and two empty ones below the heading row; five record columns.
    QCOMPARE(view->model()->rowCount(), 103);
    QCOMPARE(view->model()->columnCount(), 5);
    QCOMPARE(cell(view, 0, 0), QStringLiteral("回　数　"));
    QCOMPARE(cell(view, 0, 1), QStringLiteral("　　名　　　　前　　　"));
    QCOMPARE(cell(view, 0, 4), QStringLiteral("    学 習 し た 内 容 　　   "));
    QCOMPARE(cell(view, 0, 5), QStringLiteral("得　点   "));
    QCOMPARE(cell(view, 1, 0), QStringLiteral("1回目"));
    QCOMPARE(cell(view, 101, 0), QStringLiteral("101回目"));
    QCOMPARE(cell(view, 102, 0), QString());
    QCOMPARE(cell(view, 103, 0), QString());
    const auto alignment = [view](int column) {
        return view->model()->index(0, column - 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(1), Qt::AlignHCenter);
    QCOMPARE(alignment(5), Qt::AlignRight);
    // Each column is as wide as its heading, blanks included: the wide study column and
    // the narrow date column keep their order of size.
    const QFontMetrics metrics(view->font());
    const auto width = [view](int column) {
        return column == 0 ? view->verticalHeader()->width() : view->columnWidth(column - 1);
    };
    for (int column = 0; column < 6; ++column)
        QVERIFY(width(column) >= metrics.horizontalAdvance(cell(view, 0, column)));
    QVERIFY(width(4) > width(1));
    QVERIFY(width(1) > width(2));
}

void tst_records::results_window_parts_lie_apart()
{
    frmkekka* window = open_results();
    QVERIFY(window);
    QStringList names{"Grid1", "lblnamae", "txtnamae", "cmdkesu", "cmdok"};
    for (int i = 0; i < 6; ++i)
        names << QStringLiteral("op1(%1)").arg(i);
    check_apart(window, child(window, "area"), names);
    for (int i = 0; i < 6; ++i)
        check_caption_fits(window, QStringLiteral("op1(%1)").arg(i).toLatin1().constData());
    for (const char* name : {"lblnamae", "cmdkesu", "cmdok"})
        check_caption_fits(window, name);
}

void tst_records::menu_shortcuts_and_help()
{
    m_folder->write(kShared, sjis(kThree));
    QPointer<frmkekka> window = open_results();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    testing::trigger(window, "mnuhelp");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text,
             QStringLiteral("成績は１００回まで記録できます\r成績を部分的に消すことはできません。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("成績について"));

    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(m_services->messages.size(), 2);
    QCOMPARE(m_services->messages[1].title, QStringLiteral("ぺんぺんもじ"));
    QCOMPARE(m_services->messages[1].buttons, platform::Buttons::YesNoDefaultNo);
    QVERIFY(window->isVisible());

    child<QLineEdit>(window, "txtnamae")->setText(QStringLiteral("じろう"));
    QTest::keyClick(window, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!window || !window->isVisible());
    settle();
    QVERIFY(m_folder->read(kShared).contains(sjis(QStringLiteral("\"じろう\""))));

    // Enter in the name box presses OK.
    window = open_results_over(m_navigator->current(), "cmdseiseki");
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* box = child<QLineEdit>(window, "txtnamae");
    box->setFocus();
    box->setText(QStringLiteral("さぶろう"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!window || !window->isVisible());
    settle();
    QVERIFY(m_folder->read(kShared).contains(sjis(QStringLiteral("\"さぶろう\""))));
}

// A screen of 1024 × 740, the inner size that a display 768 pixels high leaves under a
// title bar.
KANJI_TEST_MAIN(tst_records, 1024, 740)

#include "tst_records.moc"

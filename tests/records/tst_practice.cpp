// Practice runs, through the windows as a child uses them: the missed
// problems once more from the score screen, the kanji tally a recorded run leaves, the weak
// kanji of the results window and the practice run over them, and the chart's plugin loaded
// only when a chart is first shown.

#include "app/navigator.h"
#include "data/drill.h"
#include "data/store_worker.h"
#include "learners/frmsiyousya.h"
#include "platform/chart_plugin.h"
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

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using testing::child;
using testing::click;
using testing::sjis;
using testing::text;
using namespace Qt::StringLiterals;

namespace {

struct Problem {
    const char16_t* text;
    const char16_t* kanji;
    int pos, len;
};

// Ten problems with distinct sentences and answers.
constexpr Problem kSet[10] = {
    {u"おおきなみずうみ", u"湖", 5, 4},  {u"はしをわたる", u"橋", 1, 2},
    {u"えきまであるく", u"駅", 1, 2},   {u"まちのびょういん", u"病院", 4, 5},
    {u"にもつをはこぶ", u"荷物", 1, 3}, {u"あついなつ", u"暑", 1, 2},
    {u"くすりをのむ", u"薬", 1, 3},     {u"しあわせなひ", u"幸", 1, 3},
    {u"さむいふゆ", u"寒", 1, 2},       {u"さかをのぼる", u"坂", 1, 2},
};

const QString kSetFile = QStringLiteral("もんだい1.ka3");
const QString kShared = QStringLiteral("kanji23.dat");
const QString kSharedTally = QStringLiteral("kanji23.kan");

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// The set of the file もんだい1.ka3.
data::ProblemSet the_set()
{
    data::ProblemSet set;
    for (const Problem& p : kSet)
        set.problems.append({str(p.text), str(p.kanji), static_cast<qint16>(p.pos), static_cast<qint16>(p.len)});
    return set;
}

// The problem a drill shows, by its sentence: as written (writing) or with the kanji in
// place of the span (reading); -1 for none of `problems`.
int problem_on_show(QWidget* drill, const QList<data::Problem>& problems)
{
    const QString shown = text(drill, "lblmondai");
    for (int i = 0; i < problems.size(); ++i) {
        const data::Problem& p = problems[i];
        if (shown == p.sentence || shown == data::with_span_replaced(p.sentence, p.pos, p.len, p.answer))
            return i;
    }
    return -1;
}

// What a run through a drill showed: the answers asked in order, the counter on each, and
// the line of a run over the problems not right before (empty where none shows).
struct Played {
    QStringList answers;
    QStringList counters;
    QStringList retry_lines;
};

// How the child leaves a problem: right or wrong; in the writing drill also つぎ at once,
// つぎ after たしかめ without ○ or ×, or ○ after れんしゅう.
enum class Way { Right, Wrong, Skipped, Unmarked, Practised };

// Answers every problem of the drill on show, one of `problems`, the way `way` says, until
// the score screen comes; the writing drill's offer of the saved answers is answered No.
Played play_ways(Navigator& navigator, const std::function<Way(const QString& answer)>& way,
                 const QList<data::Problem>& problems = the_set().problems)
{
    Played played;
    for (int guard = 0; guard < 12; ++guard) {
        QWidget* drill = navigator.current();
        if (qobject_cast<frmtokuten*>(drill))
            return played;
        const int k = problem_on_show(drill, problems);
        if (k < 0) {
            qWarning("no problem of the set on show");
            return played;
        }
        const data::Problem& problem = problems[k];
        played.answers << problem.answer;
        played.counters << text(drill, "lblkai");
        QWidget* line = child(drill, "lblmatigai");
        played.retry_lines << (line->isVisible() ? text(drill, "lblmatigai") : QString());
        const Way how = way(problem.answer);
        if (qobject_cast<frmkanjik*>(drill)) {
            if (how == Way::Practised)
                click(drill, "cmdrensyu");
            if (how != Way::Skipped)
                click(drill, "cmdtasikame");
            if (how == Way::Right || how == Way::Practised)
                click(drill, "cmdmaru");
            else if (how == Way::Wrong)
                click(drill, "cmdbatu");
            click(drill, "cmdtugi");
        } else {
            const QString reading = data::span_of(problem.sentence, problem.pos, problem.len);
            child<QLineEdit>(drill, "txtkana")->setText(how == Way::Right ? reading : u"ちがう"_s);
            click(drill, "cmdtasikame");
            auto* timer = child<QTimer>(drill, "pause_timer");
            QTimerEvent tick(timer->timerId());
            QCoreApplication::sendEvent(timer, &tick);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qWarning("the run did not end");
    return played;
}

// Answers every problem right unless `wrong` says so.
Played play(Navigator& navigator, const std::function<bool(const QString& answer)>& wrong,
            const QList<data::Problem>& problems = the_set().problems)
{
    return play_ways(navigator, [&wrong](const QString& answer) { return wrong(answer) ? Way::Wrong : Way::Right; },
                     problems);
}

auto none_wrong = [](const QString&) { return false; };

auto wrong_of(const QStringList& answers)
{
    return [answers](const QString& answer) { return answers.contains(answer); };
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The counters a drill shows on each of `count` problems.
QStringList counters(bool writing, int count)
{
    QStringList shown;
    for (int n = 1; n <= count; ++n)
        shown << (writing ? (n == 1 ? u"だい1もん"_s : QStringLiteral("だい %1 もん").arg(n))
                          : (n == 1 ? u"だい１もん"_s : QStringLiteral("だい%1もん").arg(n)));
    return shown;
}

// A tally file of entries (answer, kaki asked, kaki missed, yomi asked, yomi missed).
QByteArray tally_file(const QList<data::TallyEntry>& entries)
{
    return sjis(data::tally_text(entries));
}

// Whether the whole caption of the named button or label fits its control.
bool caption_fits(QWidget* window, const char* name)
{
    QWidget* control = child(window, name);
    return QFontMetrics(control->font()).horizontalAdvance(text(window, name)) <= control->width()
        && QFontMetrics(control->font()).height() <= control->height();
}

// Whether the whole text of the label shows inside it, on as many lines as it wraps to.
bool text_fits(QWidget* window, const char* name)
{
    auto* label = child<QLabel>(window, name);
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return room.contains(QFontMetrics(label->font()).boundingRect(room, flags, label->text()));
}

// Whether the named controls of `window` lie clear of each other.
bool apart(QWidget* window, const QList<const char*>& names)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = i + 1; j < names.size(); ++j)
            if (child(window, names[i])->geometry().intersects(child(window, names[j])->geometry()))
                return false;
    return true;
}

// The lines a run over `count` problems not right before shows, one a problem.
QStringList retry_lines(int count)
{
    QStringList shown;
    for (int n = 1; n <= count; ++n)
        shown << QStringLiteral("まちがえたもんだい %1/%2").arg(n).arg(count);
    return shown;
}

bool charts_loaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Charts");
}

// The chart's window, once open.
QDialog* shown_chart()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("frmgurafu") && top->isVisible())
            return qobject_cast<QDialog*>(top);
    return nullptr;
}

} // namespace

class tst_practice : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missed_problems_once_more_data();
    void missed_problems_once_more();
    void problems_not_right_once_more_data();
    void problems_not_right_once_more();
    void retry_says_how_far_it_is_data();
    void retry_says_how_far_it_is();
    void tally_only_for_a_recorded_run_data();
    void tally_only_for_a_recorded_run();
    void weak_kanji_listed_and_practised_data();
    void weak_kanji_listed_and_practised();
    void weak_kanji_nowhere_in_the_sets();
    void erasing_and_deleting_take_the_tally();
    void chart_library_loaded_only_for_a_chart();

private:
    frmtokuten* score() const { return qobject_cast<frmtokuten*>(m_navigator->current()); }
    // The program as start-up makes it, the results table in use or not, for everyone or a
    // learner, and its title screen.
    QWidget* start_program(bool use_records = true, const data::Learner& learner = std::nullopt);
    // Every answer of the store's thread delivered, and the windows closed meanwhile gone.
    void settle();
    // From the title screen on show: a run of もんだい1.ka3 in the writing or reading drill.
    QWidget* start_run(bool writing);
    // The results window that the title screen's せいせき opens, once it is there.
    frmkekka* open_results();

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
    std::unique_ptr<Navigator> m_navigator;
};

void tst_practice::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    m_folder->write(kSetFile, sjis(*data::problem_set_text(the_set())));
}

void tst_practice::cleanup()
{
    testing::delete_all_windows();
    m_navigator.reset();
    m_services.reset();
    m_folder.reset();
}

QWidget* tst_practice::start_program(bool use_records, const data::Learner& learner)
{
    data::Session session;
    session.use_records = use_records;
    session.learner = learner;
    m_navigator = std::make_unique<Navigator>(m_folder->worker(), session, testing::test_aid_sources());
    m_navigator->start();
    return m_navigator->current();
}

void tst_practice::settle()
{
    m_folder->settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* tst_practice::start_run(bool writing)
{
    QWidget* title = m_navigator->current();
    click(title, writing ? "opkaki" : "opyomi");
    testing::click_item(title, "File1", kSetFile);
    click(title, "cmdok");
    return m_navigator->current();
}

frmkekka* tst_practice::open_results()
{
    click(m_navigator->current(), "cmdseiseki");
    settle();
    return testing::shown_window<frmkekka>();
}

void tst_practice::missed_problems_once_more_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addRow("writing") << true;
    QTest::addRow("reading") << false;
}

// The button for the missed problems shows over the column of buttons after a run with a
// miss; the run it starts asks just those, in the drawn order, counts and ends on fewer than
// ten, and is never recorded; もういちどする repeats it, ちがうもんだいをする leads to the
// title, from where a run asks the whole set again.
void tst_practice::missed_problems_once_more()
{
    QFETCH(bool, writing);
    const QStringList missed{u"橋"_s, u"荷物"_s, u"坂"_s};
    start_program();
    QVERIFY(start_run(writing));
    const Played full = play(*m_navigator, wrong_of(missed));
    QCOMPARE(full.counters, counters(writing, 10));
    QPointer<frmtokuten> window = score();
    QVERIFY(window);
    QCOMPARE(text(window, "Label2"), u"70"_s);
    QVERIFY(!child(window, "lblseikai")->isVisible());
    auto* retry = child<QPushButton>(window, "cmdmatigai");
    QVERIFY(retry->isVisible());
    QCOMPARE(retry->text(), u"まちがえたもんだい"_s);
    // Directly above the place of せいせきを見る, as wide and high as the buttons below it,
    // in their look and font.
    const auto* again = child<QPushButton>(window, "Command1");
    const QRect kekka = child(window, "cmdkekka")->geometry();
    QCOMPARE(retry->geometry().left(), kekka.left());
    QCOMPARE(retry->geometry().width(), kekka.width());
    QCOMPARE(retry->geometry().bottom() + 1, kekka.top());
    QVERIFY(qAbs(retry->height() - again->height()) <= 1);
    QCOMPARE(retry->font(), again->font());
    QCOMPARE(retry->styleSheet(), again->styleSheet());
    QVERIFY(caption_fits(window, "cmdmatigai"));
    settle();
    const QByteArray recorded = m_folder->read(kShared);
    const QByteArray tallied = m_folder->read(kSharedTally);
    QVERIFY(recorded.startsWith("1\r\n"));

    // Just the three missed, in the order drawn over three.
    const int before = int(m_services->messages.size());
    click(window, "cmdmatigai");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QStringList missed_in_asking_order;
    for (const QString& answer : full.answers)
        if (missed.contains(answer))
            missed_in_asking_order << answer;
    QStringList in_order;
    for (const int k : testing::asking_order({}, 3))
        in_order << missed_in_asking_order[k];
    const Played retried = play(*m_navigator, wrong_of({in_order[0]}));
    QCOMPARE(retried.answers, in_order);
    QCOMPARE(retried.counters, counters(writing, 3));
    window = score();
    QVERIFY(window);
    QCOMPARE(text(window, "Label2"), u"20"_s);
    QVERIFY(child(window, "lblseikai")->isVisible());
    QCOMPARE(text(window, "lblseikai"), u"3もんちゅう 2もん せいかい"_s);
    QVERIFY(caption_fits(window, "lblseikai"));
    QVERIFY(child(window, "cmdmatigai")->isVisible());
    QVERIFY(child(window, "cmdkekka")->isVisible());
    settle();
    QCOMPARE(m_folder->read(kShared), recorded);
    QCOMPARE(m_folder->read(kSharedTally), tallied);
    // Nothing was told but the writing drill's offer of the saved answers.
    for (qsizetype i = before; i < m_services->messages.size(); ++i)
        QCOMPARE(m_services->messages[i].title, u"おわりです"_s);

    // もういちどする: the same three again.
    click(window, "Command1");
    const Played repeated = play(*m_navigator, none_wrong);
    QCOMPARE(sorted(repeated.answers), sorted(missed));
    window = score();
    QCOMPARE(text(window, "Label2"), u"30"_s);
    QCOMPARE(text(window, "lblseikai"), u"3もんちゅう 3もん せいかい"_s);
    QVERIFY(!child(window, "cmdmatigai")->isVisible());
    settle();
    QCOMPARE(m_folder->read(kShared), recorded);

    // ちがうもんだいをする: the title; a run started there asks all ten and is recorded.
    click(window, "Command2");
    QVERIFY(qobject_cast<frmhyosi*>(m_navigator->current()));
    QVERIFY(start_run(writing));
    const Played whole = play(*m_navigator, none_wrong);
    QCOMPARE(whole.answers.size(), 10);
    QCOMPARE(whole.counters, counters(writing, 10));
    QVERIFY(!child(score(), "lblseikai")->isVisible());
    settle();
    QVERIFY(m_folder->read(kShared).startsWith("2\r\n"));
}

void tst_practice::problems_not_right_once_more_data()
{
    // How the child leaves each problem of the set, in the set's order: o ○, x ×, s つぎ at
    // once, u たしかめ and つぎ without a mark, p れんしゅう and ○.
    QTest::addColumn<QString>("ways");
    QTest::addRow("つぎ at once, none marked ×") << u"oosoooooso"_s;
    QTest::addRow("たしかめ without ○ or ×") << u"ooouoooooo"_s;
    QTest::addRow("○ after れんしゅう") << u"opoooooooo"_s;
    QTest::addRow("every way") << u"xsupoooooo"_s;
}

// A problem of the writing drill that scored nothing without a × (skipped with つぎ, left
// unmarked, or ○ after practice) is offered with the missed ones: the button shows, and the
// run it starts asks every problem not right, in the drawn order, saying which of how many.
void tst_practice::problems_not_right_once_more()
{
    QFETCH(QString, ways);
    start_program();
    QVERIFY(start_run(true));
    const auto way_of = [&ways](const QString& answer) {
        int k = 0;
        while (k < 10 && kSet[k].kanji != answer)
            ++k;
        switch (ways[k].unicode()) {
        case u'x': return Way::Wrong;
        case u's': return Way::Skipped;
        case u'u': return Way::Unmarked;
        case u'p': return Way::Practised;
        default: return Way::Right;
        }
    };
    const Played full = play_ways(*m_navigator, way_of);
    QCOMPARE(full.retry_lines, QStringList(10, QString()));
    QPointer<frmtokuten> window = score();
    QVERIFY(window);
    QCOMPARE(text(window, "Label2"), QString::number(ways.count(u'o') * 10));
    QVERIFY(child(window, "cmdmatigai")->isVisible());
    settle();
    const QByteArray recorded = m_folder->read(kShared);

    QStringList not_right;
    for (const QString& answer : full.answers)
        if (way_of(answer) != Way::Right)
            not_right << answer;
    QStringList in_order;
    for (const int k : testing::asking_order({}, int(not_right.size())))
        in_order << not_right[k];
    click(window, "cmdmatigai");
    const Played retried = play(*m_navigator, none_wrong);
    QCOMPARE(retried.answers, in_order);
    QCOMPARE(retried.retry_lines, retry_lines(int(in_order.size())));
    QVERIFY(score());
    settle();
    QCOMPARE(m_folder->read(kShared), recorded);
}

void tst_practice::retry_says_how_far_it_is_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addRow("writing") << true;
    QTest::addRow("reading") << false;
}

// Through a run over the problems not right before, the drill says so and which of how many
// it asks, beside the counter, which goes on as in every run; a full run shows no such line.
// All right, that short run's score screen says ぜんぶ せいかい！ over the count in place of
// the points; もういちどする asks the same again, still saying so; a full run all right
// shows its points as ever.
void tst_practice::retry_says_how_far_it_is()
{
    QFETCH(bool, writing);
    start_program();
    QVERIFY(start_run(writing));
    QCOMPARE(play(*m_navigator, wrong_of({u"橋"_s, u"坂"_s})).retry_lines, QStringList(10, QString()));
    QVERIFY(score());
    click(score(), "cmdmatigai");

    QWidget* drill = m_navigator->current();
    QVERIFY(text_fits(drill, "lblmatigai"));
    QVERIFY(apart(drill, writing ? QList<const char*>{"lblkai", "lblmatigai", "lblten", "lblmondai"}
                                 : QList<const char*>{"lblkai", "lblmatigai", "lblmondai", "picten"}));
    const Played retried = play(*m_navigator, none_wrong);
    QCOMPARE(retried.retry_lines, retry_lines(2));
    QCOMPARE(retried.counters, counters(writing, 2));

    frmtokuten* window = score();
    QVERIFY(window);
    QVERIFY(child(window, "lblzenbu")->isVisible());
    QCOMPARE(text(window, "lblzenbu"), u"ぜんぶ せいかい！"_s);
    QVERIFY(caption_fits(window, "lblzenbu"));
    QVERIFY(child(window, "lblseikai")->isVisible());
    QCOMPARE(text(window, "lblseikai"), u"2もんちゅう 2もん せいかい"_s);
    for (const char* points : {"Label1", "Label2", "Label3"})
        QVERIFY2(!child(window, points)->isVisible(), points);
    QVERIFY(!child(window, "cmdmatigai")->isVisible());
    QVERIFY(apart(window, {"lblzenbu", "lblseikai", "cmdkekka", "Command1", "Command2", "Command3"}));

    click(window, "Command1");
    QCOMPARE(play(*m_navigator, none_wrong).retry_lines, retry_lines(2));
    QVERIFY(child(score(), "lblzenbu")->isVisible());

    click(score(), "Command2");
    QVERIFY(start_run(writing));
    QCOMPARE(play(*m_navigator, none_wrong).retry_lines, QStringList(10, QString()));
    window = score();
    QCOMPARE(text(window, "Label2"), u"100"_s);
    for (const char* points : {"Label1", "Label2", "Label3"})
        QVERIFY2(child(window, points)->isVisible(), points);
    QVERIFY(!child(window, "lblzenbu")->isVisible());
    QVERIFY(!child(window, "lblseikai")->isVisible());
}

void tst_practice::tally_only_for_a_recorded_run_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<bool>("in_use");
    QTest::addColumn<int>("records_before");
    QTest::addColumn<QString>("learner");
    QTest::addColumn<bool>("tallied");
    QTest::addRow("writing, recorded") << true << true << 0 << QString() << true;
    QTest::addRow("reading, recorded for たろう") << false << true << 3 << u"たろう"_s << true;
    QTest::addRow("table not in use") << true << false << 0 << QString() << false;
    QTest::addRow("table full") << false << true << 100 << QString() << false;
}

// A run the table keeps counts every answer it asked, and the missed ones, in the drill's
// columns of its learner's tally, each answer asked once on the day of the run's record (the
// desktop's date); a run not kept counts nothing.
void tst_practice::tally_only_for_a_recorded_run()
{
    QFETCH(bool, writing);
    QFETCH(bool, in_use);
    QFETCH(int, records_before);
    QFETCH(QString, learner);
    QFETCH(bool, tallied);
    const QString results = learner.isEmpty() ? kShared : u"k3"_s + learner + u".dat"_s;
    const QString tally = learner.isEmpty() ? kSharedTally : u"k3"_s + learner + u".kan"_s;
    QString table = QString::number(records_before) + u"\r\n"_s;
    for (int i = 0; i < records_before; ++i)
        table += u"\"\"\r\n\"26/12/01\"\r\n\"３年\"\r\n\"よむ,もんだい\"\r\n\"50点\"\r\n"_s;
    m_folder->write(results, sjis(table));
    // An earlier run's counts stay and grow.
    m_folder->write(tally, tally_file({{u"坂"_s, 1, 1, 2, 1}, {u"池"_s, 3, 0, 0, 0}}));
    const QByteArray tally_before = m_folder->read(tally);

    const QDate today(2027, 1, 5);
    m_services->date = today;
    start_program(in_use, learner.isEmpty() ? data::Learner() : data::Learner(learner));
    QVERIFY(start_run(writing));
    const Played run = play(*m_navigator, wrong_of({u"湖"_s, u"坂"_s}));
    QVERIFY(score());
    settle();
    if (!tallied) {
        QCOMPARE(m_folder->read(tally), tally_before);
        return;
    }
    QList<data::TallyEntry> expected{{u"坂"_s, 1, 1, 2, 1}, {u"池"_s, 3, 0, 0, 0}};
    for (const QString& answer : run.answers) {
        const bool wrong = answer == u"湖" || answer == u"坂";
        auto it = std::find_if(expected.begin(), expected.end(),
                               [&](const data::TallyEntry& e) { return e.answer == answer; });
        if (it == expected.end())
            it = expected.insert(expected.end(), {answer});
        (writing ? it->kaki_asked : it->yomi_asked) += 1;
        (writing ? it->kaki_missed : it->yomi_missed) += wrong ? 1 : 0;
        if (it->askings.isEmpty()) {
            it->askings = {{today, !wrong}};
            it->review = today.addDays(1);
            it->step = wrong ? 0 : 1;
        }
    }
    QCOMPARE(m_folder->read(tally), tally_file(expected));
}

void tst_practice::weak_kanji_listed_and_practised_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("writing");
    QTest::addRow("かく") << u"opkaki"_s << true;
    QTest::addRow("よむ") << u"opyomi"_s << false;
}

// The results window's にがてなかんじ lists the learner's missed answers, most missed first,
// with their counts; the practice run in the drill the child chose asks one problem for each
// of them that a set of this computer holds, and is not recorded.
void tst_practice::weak_kanji_listed_and_practised()
{
    QFETCH(QString, option);
    QFETCH(bool, writing);
    m_folder->write(u"k3たろう.dat"_s, "0\r\n");
    m_folder->write(u"k3たろう.kan"_s, tally_file({{u"湖"_s, 4, 1, 0, 0},
                                                  {u"池"_s, 2, 0, 2, 0},
                                                  {u"港"_s, 1, 1, 1, 1},
                                                  {u"橋"_s, 3, 3, 3, 2},
                                                  {u"箱"_s, 0, 0, 2, 2}}));
    const QByteArray tally = m_folder->read(u"k3たろう.kan"_s);
    // The sets of the program folder: 港 is in none of them.
    m_folder->write(u"a.ka3"_s, sjis(u"1\r\n\"はこをあける\",\"箱\",1,2\r\n\"おおきなみずうみ\",\"湖\",5,4\r\n"_s));
    m_folder->write(u"b.ka3"_s, sjis(u"0\r\n\"はしをわたる\",\"橋\",1,2\r\n"_s));

    start_program(true, u"たろう"_s);
    QPointer<frmkekka> results = open_results();
    QVERIFY(results);
    testing::trigger(results, "mnunigate");
    settle();
    auto* weak = testing::shown_window<frmnigate>();
    QVERIFY(weak);
    QStringList rows;
    auto* list = child<QTreeWidget>(weak, "lstnigate");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join(u' ');
    }
    // The drill missed more often is chosen to begin with.
    QVERIFY(child<QPushButton>(weak, "opkaki")->isChecked());
    QVERIFY(caption_fits(weak, "cmdrensyu"));
    click(weak, option.toLatin1().constData());
    click(weak, "cmdrensyu");
    settle();
    // The results window is gone with the title screen under it.
    QVERIFY(!results);
    QCOMPARE(rows, (QStringList{u"橋 5 6 3／3 2／3"_s, u"港 2 2 1／1 1／1"_s, u"箱 2 2 0／0 2／2"_s,
                                u"湖 1 4 1／4 0／0"_s}));

    QWidget* drill = m_navigator->current();
    QVERIFY(writing ? bool(qobject_cast<frmkanjik*>(drill)) : bool(qobject_cast<frmkanjiy1*>(drill)));
    const QList<data::Problem> sets = data::read_problem_set(m_folder->file(u"a.ka3"_s))->problems
        + data::read_problem_set(m_folder->file(u"b.ka3"_s))->problems + the_set().problems;
    const Played run = play(*m_navigator, wrong_of({u"湖"_s}), sets);
    QCOMPARE(sorted(run.answers), sorted({u"橋"_s, u"箱"_s, u"湖"_s}));
    QCOMPARE(run.counters, counters(writing, 3));
    QCOMPARE(text(score(), "Label2"), u"20"_s);
    QCOMPARE(text(score(), "lblseikai"), u"3もんちゅう 2もん せいかい"_s);
    settle();
    QCOMPARE(m_folder->read(u"k3たろう.dat"_s), QByteArray("0\r\n"));
    QCOMPARE(m_folder->read(u"k3たろう.kan"_s), tally);

    // The missed one once more, from that practice's score screen.
    click(score(), "cmdmatigai");
    QCOMPARE(play(*m_navigator, none_wrong, sets).answers, QStringList{u"湖"_s});
}

// Weak kanji that no set holds: the child is told, and the results window stays.
void tst_practice::weak_kanji_nowhere_in_the_sets()
{
    m_folder->write(kSharedTally, tally_file({{u"港"_s, 1, 1, 0, 0}}));
    start_program();
    QPointer<frmkekka> results = open_results();
    QVERIFY(results);
    testing::trigger(results, "mnunigate");
    settle();
    auto* weak = testing::shown_window<frmnigate>();
    QVERIFY(weak);
    click(weak, "cmdrensyu");
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"にがてなかんじの もんだいが、このコンピュータの もんだいに ありません。"_s);
    QVERIFY(results && results->isVisible());

    // With no weak kanji there is nothing to practise.
    m_folder->write(kSharedTally, tally_file({{u"港"_s, 1, 0, 0, 0}}));
    testing::trigger(results, "mnunigate");
    settle();
    weak = testing::shown_window<frmnigate>();
    QVERIFY(weak);
    QVERIFY(!child(weak, "cmdrensyu")->isEnabled());
    QCOMPARE(child<QTreeWidget>(weak, "lstnigate")->topLevelItemCount(), 0);
    QCOMPARE(text(weak, "lblsetumei"), u"まちがえた かんじは まだ ありません。"_s);
    weak->reject();
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY(results && results->isVisible());
}

// The results window's けす erases the tally with the records on show; the learner window's
// 学習者を消す deletes the learner's tally with their results. Both ask with いいえ the
// default button.
void tst_practice::erasing_and_deleting_take_the_tally()
{
    const QByteArray tally = tally_file({{u"湖"_s, 1, 1, 0, 0}});
    for (const QString& name : {u"k3たろう.dat"_s, u"k3はなこ.dat"_s, kShared})
        m_folder->write(name, "0\r\n");
    for (const QString& name : {u"k3たろう.kan"_s, u"k3はなこ.kan"_s, kSharedTally})
        m_folder->write(name, tally);
    m_folder->write(u"k3siyou.dat"_s, sjis(u" 2 \r\nたろう\r\nはなこ\r\n"_s));

    start_program(true, u"はなこ"_s);
    frmkekka* results = open_results();
    QVERIFY(results);
    m_services->answers.enqueue(platform::Answer::Yes);
    click(results, "cmdkesu");
    settle();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::YesNoDefaultNo);
    QVERIFY(!m_folder->exists(u"k3はなこ.kan"_s));
    QCOMPARE(m_folder->read(kSharedTally), tally);
    QCOMPARE(m_folder->read(u"k3たろう.kan"_s), tally);

    click(m_navigator->current(), "cmdsiyosya");
    settle();
    auto* learners = testing::shown_window<frmsiyousya>();
    QVERIFY(learners);
    QCOMPARE(child<QListWidget>(learners, "List1")->currentItem()->text(), u"たろう"_s);
    m_services->answers.enqueue(platform::Answer::Yes);
    click(learners, "cmddel");
    settle();
    QCOMPARE(m_services->messages.size(), 2);
    QCOMPARE(m_services->messages[1].buttons, platform::Buttons::YesNoDefaultNo);
    QVERIFY(!m_folder->exists(u"k3たろう.kan"_s));
    QVERIFY(!m_folder->exists(u"k3たろう.dat"_s));
    QCOMPARE(m_folder->read(kSharedTally), tally);
}

// Neither start-up nor the results window loads Qt Charts: the chart's plugin comes with
// the first chart shown. Without the plugin the child is told, and nothing else happens.
void tst_practice::chart_library_loaded_only_for_a_chart()
{
    start_program();
    frmkekka* results = open_results();
    QVERIFY(results);
    QVERIFY(!charts_loaded());

    platform::set_plugin_folder(m_folder->subfolder(u"empty"_s));
    testing::trigger(results, "mnuseisekigurafu");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text,
             u"グラフを出すファイル「kanji3_chart.so」が読みこめないので、グラフを出せません。"_s);
    QVERIFY(!charts_loaded());
    QVERIFY(!shown_chart());

    platform::set_plugin_folder(QStringLiteral(KANJI_PLUGIN_DIR));
    testing::trigger(results, "mnuseisekigurafu");
    QDialog* chart = shown_chart();
    QVERIFY(chart);
    QCOMPARE(chart->windowTitle(), u"せいせきのグラフ"_s);
    chart->accept();
    QVERIFY(charts_loaded());
    QCOMPARE(m_services->messages.size(), 1);
}

KANJI_TEST_MAIN(tst_practice, 1024, 740)

#include "tst_practice.moc"

// The reading drill window and its kana keyboard, driven as a child would drive them, on an
// offscreen screen of 1024 × 768.

#include "app/navigator.h"
#include "data/drill.h"
#include "data/session.h"
#include "data/store_worker.h"
#include "platform/layout.h"
#include "reading/frmkanjiy1.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <optional>

using platform::Sound;
using testing::child;
using testing::click;
using testing::text;

namespace {

struct Problem {
    const char16_t* text;
    const char16_t* kanji;
    int pos;
    int len;
    const char16_t* shown;
    const char16_t* reading;
};

// Ten problems with distinct sentences.
constexpr Problem kSet[10] = {
    {u"おおきなみずうみ", u"湖", 5, 4, u"おおきな湖", u"みずうみ"},
    {u"はしをわたる", u"橋", 1, 2, u"橋をわたる", u"はし"},
    {u"えきまであるく", u"駅", 1, 2, u"駅まであるく", u"えき"},
    {u"まちのびょういん", u"病院", 4, 5, u"まちの病院", u"びょういん"},
    {u"にもつをはこぶ", u"荷物", 1, 3, u"荷物をはこぶ", u"にもつ"},
    {u"あついなつ", u"暑", 1, 2, u"暑いなつ", u"あつ"},
    {u"くすりをのむ", u"薬", 1, 3, u"薬をのむ", u"くすり"},
    {u"しあわせなひ", u"幸", 1, 3, u"幸せなひ", u"しあわ"},
    {u"さむいふゆ", u"寒", 1, 2, u"寒いふゆ", u"さむ"},
    {u"あかいはしをわたる", u"橋", 4, 2, u"あかい橋をわたる", u"はし"},
};

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

data::Problem problem_of(const Problem& p)
{
    return {str(p.text), str(p.kanji), static_cast<qint16>(p.pos), static_cast<qint16>(p.len)};
}

// The test's set, as the title hands it to the drill.
data::ProblemSet ten_problems()
{
    data::ProblemSet set;
    for (const Problem& p : kSet)
        set.problems.append(problem_of(p));
    return set;
}

// The reading of the problem on show, found from the sentence the child sees.
QString reading_on_show(QWidget* w)
{
    for (const Problem& p : kSet)
        if (text(w, "lblmondai") == str(p.shown))
            return str(p.reading);
    return QStringLiteral("?not in the set?");
}

QLineEdit* entry(QWidget* w)
{
    return child<QLineEdit>(w, "txtkana");
}

// Types `text` into the entry as key presses of the computer's keyboard.
void type(QWidget* w, const QString& text)
{
    testing::type_text(entry(w), text);
}

void check(QWidget* w)
{
    click(w, "cmdtasikame");
}

QTimer* pause_timer(QWidget* w)
{
    return child<QTimer>(w, "pause_timer");
}

// The one-second result pause, ended at once.
void end_pause(QWidget* w)
{
    QTimer* timer = pause_timer(w);
    QVERIFY(timer->isActive());
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
}

void answer(QWidget* w, bool right)
{
    entry(w)->clear();
    type(w, right ? reading_on_show(w) : QStringLiteral("ん"));
    check(w);
    end_pause(w);
}

QList<QPushButton*> keys(QWidget* w)
{
    return child(w, "picboard")->findChildren<QPushButton*>();
}

QPushButton* key_with(QWidget* w, const QString& caption)
{
    for (QPushButton* key : keys(w))
        if (key->text() == caption)
            return key;
    return nullptr;
}

void press(QWidget* w, const QString& caption)
{
    QPushButton* key = key_with(w, caption);
    QVERIFY2(key, qPrintable(caption));
    QTest::mouseClick(key, Qt::LeftButton);
}

// The score mark of the i-th right answer, 0 the first.
QLabel* mark(QWidget* w, int i)
{
    return child<QLabel>(w, QStringLiteral("lblten(%1)").arg(i).toLatin1().constData());
}

// The score as the column of marks shows it: one mark for each right answer.
int score_shown(QWidget* w)
{
    int shown = 0;
    for (int i = 0; i < 10; ++i)
        shown += mark(w, i)->isVisible() ? 1 : 0;
    return shown;
}

// The colour a control is filled with, read just inside its border.
QColor ground_of(QWidget* w)
{
    return w->grab().toImage().pixelColor(3, 3);
}

} // namespace

Q_DECLARE_METATYPE(data::ReadingHelps)

class tst_reading : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void design_fills_the_width_that_limits_it();
    void shown_sentence_data();
    void shown_sentence();
    void overlay_follows_the_measured_sentence();
    void comparison_data();
    void comparison();
    void marks_climb_from_the_bottom();
    void redo_data();
    void redo();
    void tenth_problem_ends_the_run();
    void run_result_data();
    void run_result();
    void pause_blocks_keys_clear_and_check();
    void mistake_at_leisure_data();
    void mistake_at_leisure();
    void mistake_help_switched();
    void leaving_during_the_pause_data();
    void leaving_during_the_pause();
    void span_failure_data();
    void span_failure();
    void keyboard_reads_as_the_kana_chart();
    void key_presses();
    void computer_keyboard_and_input_method();

private:
    frmkanjiy1* open_drill(const QList<double>& draws = {});
    frmkanjiy1* open_plan(const data::RunPlan& plan, const QList<double>& draws = {});

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
    // What the next drill is given: the set and the typeface.
    data::ProblemSet m_set;
    data::Settings m_typeface;
    data::ReadingHelps m_helps;
};

void tst_reading::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    m_set = ten_problems();
    m_typeface = {};
    m_helps = {};
    m_typeface.font_name = QStringLiteral("ＭＳ 明朝");
}

void tst_reading::cleanup()
{
    testing::delete_all_windows();
    m_services.reset();
    m_folder.reset();
}

frmkanjiy1* tst_reading::open_drill(const QList<double>& draws)
{
    return open_plan(data::RunPlan::whole_set(data::DrillKind::Reading, m_set, QStringLiteral("set.ka3")), draws);
}

frmkanjiy1* tst_reading::open_plan(const data::RunPlan& plan, const QList<double>& draws)
{
    for (double r : draws)
        m_services->randoms.enqueue(r);
    auto* w = new frmkanjiy1(plan, m_typeface, m_helps);
    w->show();
    return w;
}

void tst_reading::shown_sentence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reading");

    QTest::addRow("span at the start") << "はしをわたる" << 1 << 2 << "橋をわたる" << "はし";
    QTest::addRow("span in the middle") << "あかいはしをわたる" << 4 << 2 << "あかい橋をわたる" << "はし";
    QTest::addRow("span at the end") << "あかいはし" << 4 << 2 << "あかい橋" << "はし";
    QTest::addRow("length 0 inside") << "あかいをわたる" << 4 << 0 << "あかい橋をわたる" << "";
    QTest::addRow("length 0 after the end") << "あかい" << 4 << 0 << "あかい橋" << "";
}

void tst_reading::shown_sentence()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, len);
    QFETCH(QString, shown);
    QFETCH(QString, reading);
    for (data::Problem& problem : m_set.problems)
        problem = {text, QStringLiteral("橋"), static_cast<qint16>(pos), static_cast<qint16>(len)};
    frmkanjiy1* w = open_drill();
    QWidget* overlay = child(w, "Label1");

    QCOMPARE(testing::text(w, "lblmondai"), shown);
    QCOMPARE(overlay->isVisible(), len > 0);
    if (len > 0)
        QCOMPARE(testing::text(w, "Label1"), QStringLiteral("橋"));
    QCOMPARE(testing::text(w, "lblhinto"), QStringLiteral("？"));
    QTest::mouseClick(child(w, "lblhinto"), Qt::LeftButton);
    QCOMPARE(testing::text(w, "lblhinto"), reading.left(1));

    type(w, reading);
    check(w);
    QCOMPARE(testing::text(w, "lblmaru"), QStringLiteral("○"));
    QVERIFY(child(w, "lblmaru")->isVisible());
    QVERIFY(!child(w, "lblmondai")->isVisible());
    QVERIFY(!entry(w)->isVisible());
    // The overlay now shows the reading where the kanji stood.
    QCOMPARE(overlay->isVisible(), len > 0);
    if (len > 0)
        QCOMPARE(testing::text(w, "Label1"), reading);
    QCOMPARE(score_shown(w), 1);
}

// The overlay starts where the kanji is drawn, in the user's face and after narrow
// characters, and draws in the sentence's own font.
void tst_reading::overlay_follows_the_measured_sentence()
{
    m_typeface.font_name = QStringLiteral("ＭＳ 明朝");
    m_typeface.font_bold = true;
    m_set.problems[testing::asking_order({})[0]] = problem_of({u"12はいりのはこ", u"箱", 7, 2, u"12はいりの箱", u"はこ"});
    frmkanjiy1* w = open_drill();
    QWidget* sentence = child(w, "lblmondai");
    QWidget* overlay = child(w, "Label1");

    QCOMPARE(text(w, "lblmondai"), QStringLiteral("12はいりの箱"));
    QVERIFY(sentence->font().bold());
    QCOMPARE(overlay->font(), sentence->font());
    QCOMPARE(overlay->y(), sentence->y());
    const qreal before = QFontMetricsF(sentence->font()).horizontalAdvance(QStringLiteral("12はいりの"));
    QVERIFY2(qAbs(overlay->x() - (sentence->x() + before)) <= 1.0,
             qPrintable(QStringLiteral("overlay at %1, kanji at %2").arg(overlay->x()).arg(sentence->x() + before)));
    // Where a fixed 1.32 × font size per character would have put it, it would miss.
    QVERIFY(qAbs(overlay->x() - (sentence->x() + sentence->font().pointSizeF() * 1.32 * 6)) > 20);
}

void tst_reading::comparison_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("right");

    QTest::addRow("the reading") << "みずうみ" << true;
    QTest::addRow("empty entry") << "" << false;
    QTest::addRow("katakana") << "ミズウミ" << false;
    QTest::addRow("half-width kana") << "ﾐｽﾞｳﾐ" << false;
    QTest::addRow("trailing blank") << "みずうみ " << false;
    QTest::addRow("part of the reading") << "みず" << false;
}

void tst_reading::comparison()
{
    QFETCH(QString, entry);
    QFETCH(bool, right);
    frmkanjiy1* w = open_drill();
    QCOMPARE(text(w, "lblmondai"), QStringLiteral("おおきな湖"));

    type(w, entry);
    check(w);
    QCOMPARE(text(w, "lblmaru"), right ? QStringLiteral("○") : QStringLiteral("×"));
    QCOMPARE(score_shown(w), right ? 1 : 0);
    QCOMPARE(mark(w, 0)->isVisible(), right);
    // The drill has no sound setting: it always plays (leaving_during_the_pause plays with
    // the title's sounds off).
    QCOMPARE(m_services->sounds, QList<Sound>{right ? Sound::Right : Sound::Wrong});
}

// Each right answer shows the next mark of the column, from the bottom up, edge to edge.
void tst_reading::marks_climb_from_the_bottom()
{
    frmkanjiy1* w = open_drill();
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい１もん"));
    for (int i = 0; i < 10; ++i)
        QVERIFY(!mark(w, i)->isVisible());

    const QStringList counters = {QStringLiteral("だい2もん"), QStringLiteral("だい3もん"),
                                  QStringLiteral("だい4もん")};
    for (const QString& counter : counters) {
        answer(w, true);
        QCOMPARE(text(w, "lblkai"), counter);
    }
    const QRect column = child(w, "picten")->rect();
    for (int i = 0; i < 10; ++i) {
        const QByteArray where = QByteArray::number(i);
        QVERIFY2(mark(w, i)->isVisible() == (i < 3), where);
        QVERIFY2(mark(w, i)->text() == QString::number(i * 10 + 10), where);
        const QRect r = mark(w, i)->geometry();
        QVERIFY2(column.contains(r), where);
        QVERIFY2(r.size() == mark(w, 0)->size() && r.x() == 0, where);
        if (i > 0)
            QVERIFY2(qAbs(r.bottom() + 1 - mark(w, i - 1)->y()) <= 1, where);
    }
    const QList<QColor> grounds = {QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192)};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ground_of(mark(w, i)), grounds[i]);
    QCOMPARE(ground_of(mark(w, 9)), QColor(255, 255, 0));
}

void tst_reading::redo_data()
{
    QTest::addColumn<bool>("first_right");
    QTest::addColumn<bool>("redo_right");
    QTest::addColumn<int>("score");

    QTest::addRow("right, redone wrong") << true << false << 1;
    QTest::addRow("wrong, redone right") << false << true << 0;
    QTest::addRow("right, redone right") << true << true << 1;
}

void tst_reading::redo()
{
    QFETCH(bool, first_right);
    QFETCH(bool, redo_right);
    QFETCH(int, score);
    frmkanjiy1* w = open_drill();
    QWidget* redo_button = child(w, "cmdmodoru");
    QVERIFY(!redo_button->isEnabled());
    const QString first = text(w, "lblmondai");

    answer(w, first_right);
    const QString second = text(w, "lblmondai");
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい2もん"));
    QVERIFY(redo_button->isEnabled());

    type(w, QStringLiteral("あ"));
    click(w, "cmdmodoru");
    QCOMPARE(text(w, "lblkai"), QStringLiteral("なおし"));
    QCOMPARE(text(w, "lblmondai"), first);
    QCOMPARE(entry(w)->text(), QString());
    QVERIFY(!redo_button->isEnabled());

    type(w, redo_right ? reading_on_show(w) : QStringLiteral("ん"));
    check(w);
    QCOMPARE(text(w, "lblmaru"), redo_right ? QStringLiteral("○") : QStringLiteral("×"));
    QCOMPARE(m_services->sounds.size(), 1); // the redo is unscored and silent
    end_pause(w);

    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい2もん"));
    QCOMPARE(text(w, "lblmondai"), second);
    QVERIFY(redo_button->isEnabled());
    QCOMPARE(score_shown(w), score);
    QCOMPARE(mark(w, 0)->isVisible(), score == 1);
    QVERIFY(!mark(w, 1)->isVisible());

    // The same problem can be redone again, one at a time.
    click(w, "cmdmodoru");
    QCOMPARE(text(w, "lblmondai"), first);
}

// The ten problems come in the order drawn from the random numbers; the pause after the
// tenth hands over through `finished`, and the drill opens nothing itself.
void tst_reading::tenth_problem_ends_the_run()
{
    const QList<double> draws = {0.99, 0.0, 0.5, 0.25, 0.75, 0.33, 0.66, 0.1, 0.55};
    frmkanjiy1* w = open_drill(draws);
    QVERIFY(m_services->randoms.isEmpty());
    QSignalSpy finished(w, &frmkanjiy1::finished);
    QSignalSpy back(w, &frmkanjiy1::back_to_title);
    QStringList asked;
    for (int i = 0; i < 9; ++i) {
        asked << text(w, "lblmondai");
        answer(w, true);
    }
    asked << text(w, "lblmondai");
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい10もん"));
    QStringList expected;
    for (int k : testing::asking_order(draws))
        expected << str(kSet[k].shown);
    QCOMPARE(asked, expected);

    type(w, reading_on_show(w));
    check(w);
    // No redo during the pause.
    click(w, "cmdmodoru");
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい10もん"));
    QVERIFY(child(w, "lblmaru")->isVisible());
    QCOMPARE(score_shown(w), 10);
    for (int i = 0; i < 10; ++i)
        QVERIFY(mark(w, i)->isVisible());
    QCOMPARE(finished.count(), 0);

    end_pause(w);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(back.count(), 0);
    QCOMPARE(finished[0][0].value<data::RunResult>().score, 10);
    // Nothing else opened: the drill alone is on show, for the navigator to replace.
    QCOMPARE(testing::shown_windows(), QWidgetList{w});
}

// At the end the drill hands back its run: the problems in the order asked, those whose
// first check was wrong, and the right first checks, for a whole set and for a practice run
// over a few problems. Per problem asked: o right, x wrong; O right, then redone wrong from
// the next problem, X wrong, then redone right: a redo changes nothing of the result.
void tst_reading::run_result_data()
{
    QTest::addColumn<QList<int>>("chosen"); // empty: the whole set; else a practice run over these
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("marks");
    QTest::addRow("whole set") << QList<int>{}
                               << QList<double>{0.99, 0.0, 0.5, 0.25, 0.75, 0.33, 0.66, 0.1, 0.55}
                               << QStringLiteral("oxOXooxxoo");
    QTest::addRow("practice of three") << QList<int>{2, 5, 7} << QList<double>{0.7, 0.9}
                                       << QStringLiteral("Xox");
}

void tst_reading::run_result()
{
    QFETCH(QList<int>, chosen);
    QFETCH(QList<double>, draws);
    QFETCH(QString, marks);
    QList<data::Problem> some;
    for (int k : chosen)
        some << m_set.problems[k];
    const data::RunPlan plan = chosen.isEmpty()
        ? data::RunPlan::whole_set(data::DrillKind::Reading, m_set, QStringLiteral("set.ka3"))
        : data::RunPlan::practice_over(data::DrillKind::Reading, some);
    frmkanjiy1* w = open_plan(plan, draws);
    QVERIFY(m_services->randoms.isEmpty());
    std::optional<data::RunResult> result;
    connect(w, &frmkanjiy1::finished, this, [&result](const data::RunResult& r) { result = r; });
    const QList<int> order = testing::asking_order(draws, int(plan.problems.size()));
    QCOMPARE(marks.size(), order.size());
    QList<data::Problem> asked, missed;
    int score = 0;
    for (int n = 0; n < marks.size(); ++n) {
        const data::Problem& problem = plan.problems[order[n]];
        QCOMPARE(text(w, "lblmondai"), data::with_span_replaced(problem.sentence, problem.pos, problem.len, problem.answer));
        asked << problem;
        const QChar mark = marks[n];
        const bool right = mark.toLower() == u'o';
        answer(w, right);
        if (right)
            ++score;
        else
            missed << problem;
        if (mark.isUpper()) {
            click(w, "cmdmodoru");
            answer(w, !right);
        }
    }
    QVERIFY(result);
    QCOMPARE(result->plan, plan);
    QCOMPARE(result->asked, asked);
    QCOMPARE(result->missed, missed);
    QCOMPARE(result->score, score);
    QCOMPARE(score_shown(w), score);
}

void tst_reading::pause_blocks_keys_clear_and_check()
{
    frmkanjiy1* w = open_drill();
    type(w, QStringLiteral("みず"));
    check(w);
    QCOMPARE(text(w, "lblmaru"), QStringLiteral("×"));
    // The result stays for one second.
    QVERIFY(pause_timer(w)->isActive() && pause_timer(w)->isSingleShot());
    QCOMPARE(pause_timer(w)->interval(), 1000);

    press(w, QStringLiteral("あ"));
    click(w, "cmdkesu");
    QCOMPARE(entry(w)->text(), QStringLiteral("みず"));
    check(w);
    QTest::keyClick(entry(w), Qt::Key_Return);
    QCOMPARE(m_services->sounds.size(), 1);
    QCOMPARE(text(w, "lblmaru"), QStringLiteral("×"));
    // The hint is not blocked.
    QTest::mouseClick(child(w, "lblhinto"), Qt::LeftButton);
    QCOMPARE(text(w, "lblhinto"), QStringLiteral("み"));

    end_pause(w);
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい2もん"));
    QCOMPARE(entry(w)->text(), QString());
    QCOMPARE(text(w, "lblhinto"), QStringLiteral("？"));
    QVERIFY(entry(w)->isVisible());
    QVERIFY(!child(w, "lblmaru")->isVisible());
    press(w, QStringLiteral("あ"));
    QCOMPARE(entry(w)->text(), QStringLiteral("あ"));
    click(w, "cmdkesu");
    QCOMPARE(entry(w)->text(), QString());
    QCOMPARE(w->focusWidget(), entry(w));
}

void tst_reading::mistake_at_leisure_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("by_enter");
    QTest::addRow("a wrong reading, つぎ") << QStringLiteral("ん") << QStringLiteral("かいた こたえ\n「ん」") << false;
    QTest::addRow("nothing typed, Enter") << QString() << QStringLiteral("かいた こたえ\n（なし）") << true;
}

// With まちがいを じっくり見る, a wrong answer stays with the sentence, what was typed and
// the right reading until the child goes on; the keys wait as in the pause; the score and
// the sounds are as without it, and a right answer has its one-second pause.
void tst_reading::mistake_at_leisure()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, by_enter);
    m_helps.matigai_miru = true;
    frmkanjiy1* w = open_drill();
    QVERIFY(testing::action(w, "mnumatigai_miru")->isChecked());
    const QString sentence = text(w, "lblmondai");
    const QString reading = reading_on_show(w);
    type(w, typed);
    check(w);
    QCOMPARE(text(w, "lblmaru"), QStringLiteral("×"));
    QCOMPARE(m_services->sounds, QList<Sound>{Sound::Wrong});
    QVERIFY(!pause_timer(w)->isActive());
    QVERIFY(child(w, "pnlmatigai")->isVisible());
    QCOMPARE(text(w, "lblmatigai_bun"), sentence);
    QCOMPARE(text(w, "lblkaita"), shown);
    QCOMPARE(text(w, "lbltadasii"), QStringLiteral("ただしい よみ\n「%1」").arg(reading));
    press(w, QStringLiteral("あ"));
    click(w, "cmdkesu");
    QCOMPARE(entry(w)->text(), typed);
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい１もん"));

    if (by_enter)
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
    else
        click(w, "cmdtugi");
    QVERIFY(!child(w, "pnlmatigai")->isVisible());
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい2もん"));
    QVERIFY(entry(w)->isVisible());
    QCOMPARE(entry(w)->text(), QString());
    QCOMPARE(score_shown(w), 0);

    type(w, reading_on_show(w));
    check(w);
    QVERIFY(pause_timer(w)->isActive());
    QVERIFY(!child(w, "pnlmatigai")->isVisible());
    end_pause(w);
    QCOMPARE(score_shown(w), 1);
}

// Off by default, as the drill was; switched, the choice is handed back to be kept.
void tst_reading::mistake_help_switched()
{
    frmkanjiy1* w = open_drill();
    QAction* item = testing::action(w, "mnumatigai_miru");
    QVERIFY(item->isCheckable() && !item->isChecked());
    QSignalSpy changed(w, &frmkanjiy1::helps_changed);
    type(w, QStringLiteral("ん"));
    check(w);
    QVERIFY(pause_timer(w)->isActive());
    QVERIFY(!child(w, "pnlmatigai")->isVisible());
    end_pause(w);
    testing::trigger(w, "mnumatigai_miru");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<data::ReadingHelps>(), data::ReadingHelps{true});
    type(w, QStringLiteral("ん"));
    check(w);
    QVERIFY(!pause_timer(w)->isActive());
    QVERIFY(child(w, "pnlmatigai")->isVisible());
}

void tst_reading::leaving_during_the_pause_data()
{
    QTest::addColumn<bool>("back");
    QTest::addRow("もどる") << true;
    QTest::addRow("おわり") << false;
}

// Leaving in the middle of a result pause: もどる brings the title screen in the drill's
// place through the navigator, おわり ends the program; neither goes on to the next problem.
void tst_reading::leaving_during_the_pause()
{
    QFETCH(bool, back);
    QVERIFY(m_folder->store().save_problem_set(m_folder->file(QStringLiteral("set.ka3")), m_set).done);
    Navigator navigator(m_folder->worker(), data::Session{}, writing::AidSources{});
    navigator.start();
    frmhyosi* title = testing::shown_window<frmhyosi>();
    QVERIFY(title);
    // The title's sounds off: the reading drill plays its sounds all the same.
    testing::trigger(title, "mnuotonasi");
    testing::click_item(title, "File1", QStringLiteral("set.ka3"));
    click(title, "opyomi");
    click(title, "cmdok");
    QPointer<frmkanjiy1> w = qobject_cast<frmkanjiy1*>(navigator.current());
    QVERIFY(w && w->isVisible());
    QSignalSpy finished(w.data(), &frmkanjiy1::finished);
    answer(w, true);
    QCOMPARE(m_services->sounds, QList<Sound>{Sound::Right});
    type(w, reading_on_show(w));
    check(w);
    QVERIFY(testing::action(w, "mnuback")->isEnabled());
    QTimer* timer = pause_timer(w);

    testing::trigger(w, back ? "mnuback" : "mnuend");
    QVERIFY(!timer->isActive());
    QCOMPARE(m_services->ended, back ? 0 : 1);
    QCOMPARE(bool(testing::shown_window<frmhyosi>()), back);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.isNull(), back);
    QCOMPARE(finished.count(), 0);
    if (!back) {
        // The interrupted check does not go on to the next problem.
        QCOMPARE(text(w, "lblkai"), QStringLiteral("だい2もん"));
        QVERIFY(child(w, "lblmaru")->isVisible());
    }
}

void tst_reading::span_failure_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("len");
    // What the child types for it: the empty entry, or the reading of the sentence still
    // on show from the problem before.
    QTest::addColumn<bool>("empty_entry");

    QTest::addRow("start 0") << 0 << 2 << false;
    QTest::addRow("negative length") << 1 << -1 << true;
    QTest::addRow("past the end") << 6 << 3 << false;
    QTest::addRow("length 0 two past the end") << 9 << 0 << true;
}

// A problem whose span lies outside its sentence is reported as unusable when its turn
// comes; the sentence before stays, and nothing typed scores a point for it.
void tst_reading::span_failure()
{
    QFETCH(int, pos);
    QFETCH(int, len);
    QFETCH(bool, empty_entry);
    const QList<int> order = testing::asking_order({});
    m_set.problems[order[1]].pos = static_cast<qint16>(pos);
    m_set.problems[order[1]].len = static_cast<qint16>(len);
    frmkanjiy1* w = open_drill();
    QVERIFY(m_services->messages.isEmpty());
    const QString first = text(w, "lblmondai");
    QWidget* overlay = child(w, "Label1");
    type(w, reading_on_show(w));
    check(w);
    const QString overlay_text = text(w, "Label1");
    const QRect overlay_place = overlay->geometry();
    end_pause(w);

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("この問題は使えません。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("問題の変更"));
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::Ok);
    QCOMPARE(text(w, "lblmondai"), first);
    QCOMPARE(text(w, "Label1"), overlay_text);
    QCOMPARE(overlay->geometry(), overlay_place);

    // The run goes on.
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい2もん"));
    const int score = score_shown(w);
    if (!empty_entry)
        type(w, reading_on_show(w));
    check(w);
    QCOMPARE(text(w, "lblmaru"), QStringLiteral("×"));
    QCOMPARE(score_shown(w), score);
    QCOMPARE(m_services->sounds, (QList<Sound>{Sound::Right, Sound::Wrong}));
    end_pause(w);
    QCOMPARE(text(w, "lblkai"), QStringLiteral("だい3もん"));
    QCOMPARE(text(w, "lblmondai"), str(kSet[order[2]].shown));
}

// The keys read as the kana chart a child knows: columns from the right, each column from
// top to bottom the a, i, u, e and o rows, a blank key where the chart has no kana; the
// plain, voiced, half-voiced and small kana each in a colour of their own.
void tst_reading::keyboard_reads_as_the_kana_chart()
{
    const QColor yellow(255, 255, 0), green(0, 255, 0), cyan(0, 255, 255), grey(128, 128, 128);
    const struct {
        const char16_t* kana; // top to bottom; a full-width blank where the chart has none
        QColor ground;
        bool small;
    } chart[] = {
        {u"あいうえお", yellow, false}, {u"かきくけこ", yellow, false}, {u"さしすせそ", yellow, false},
        {u"たちつてと", yellow, false}, {u"なにぬねの", yellow, false}, {u"はひふへほ", yellow, false},
        {u"まみむめも", yellow, false}, {u"や　ゆ　よ", yellow, false}, {u"らりるれろ", yellow, false},
        {u"わ　　　を", yellow, false}, {u"ん　　　　", yellow, false},
        {u"がぎぐげご", green, false},  {u"ざじずぜぞ", green, false},  {u"だぢづでど", green, false},
        {u"ばびぶべぼ", green, false},
        {u"ぱぴぷぺぽ", cyan, false},
        {u"っ　　　　", grey, true},    {u"ゃ　ゅ　ょ", grey, true},
    };
    constexpr int kColumns = int(std::size(chart));

    frmkanjiy1* w = open_drill();
    QWidget* board = child(w, "picboard");
    const QList<QPushButton*> all = keys(w);
    QCOMPARE(all.size(), kColumns * 5);
    // The board's columns, rightmost first, and its rows, top first, as the keys stand.
    QList<int> lefts, tops;
    for (QPushButton* key : all) {
        if (!lefts.contains(key->x()))
            lefts << key->x();
        if (!tops.contains(key->y()))
            tops << key->y();
    }
    std::sort(lefts.begin(), lefts.end(), std::greater<int>());
    std::sort(tops.begin(), tops.end());
    QCOMPARE(lefts.size(), kColumns);
    QCOMPARE(tops.size(), 5);

    const QSize key_size = all[0]->size();
    const double plain_points = key_with(w, QStringLiteral("あ"))->font().pointSizeF();
    for (QPushButton* key : all) {
        const int column = int(lefts.indexOf(key->x())), row = int(tops.indexOf(key->y()));
        const QChar c(chart[column].kana[row]);
        const QString caption = c == QChar(u'　') ? QString() : QString(c);
        const QByteArray where = key->objectName().toLatin1() + " in column " + QByteArray::number(column)
            + ", row " + QByteArray::number(row);
        QVERIFY2(key->isVisible(), where);
        QVERIFY2(key->text() == caption, where + " reads " + key->text().toUtf8());
        QVERIFY2(key->isEnabled() == !caption.isEmpty(), where);
        QVERIFY2(ground_of(key) == chart[column].ground, where);
        // Every key of one size, the whole chart on the board, each key within a pixel of
        // meeting its neighbours (the pitch is exact, the size rounded), so that the columns
        // and rows do not drift apart across the board.
        QVERIFY2(key->size() == key_size, where);
        QVERIFY2(board->rect().contains(key->geometry()), where);
        if (column > 0)
            QVERIFY2(qAbs(key->x() + key_size.width() - lefts[column - 1]) <= 1, where);
        if (row > 0)
            QVERIFY2(qAbs(tops[row - 1] + key_size.height() - key->y()) <= 1, where);
        // The small kana are drawn smaller than the others, which are all of one size.
        if (caption.isEmpty())
            continue;
        if (chart[column].small)
            QVERIFY2(key->font().pointSizeF() < plain_points, where);
        else
            QVERIFY2(key->font().pointSizeF() == plain_points, where);
    }
    // The board lies on the screen, below the buttons.
    QVERIFY(w->screen()->geometry().contains(QRect(board->mapToGlobal(QPoint(0, 0)), board->size())));
    QVERIFY(board->y() > child(w, "cmdtasikame")->geometry().bottom());
}

void tst_reading::key_presses()
{
    frmkanjiy1* w = open_drill();
    press(w, QStringLiteral("や"));
    press(w, QStringLiteral("ま"));
    QCOMPARE(entry(w)->text(), QStringLiteral("やま"));
    QCOMPARE(w->focusWidget(), entry(w));

    click(w, "cmdkesu");
    QCOMPARE(entry(w)->text(), QString());
    press(w, QStringLiteral("き"));
    press(w, QStringLiteral("ゃ"));
    QCOMPARE(entry(w)->text(), QStringLiteral("きゃ"));

    // A key appends at the end wherever the caret stands.
    entry(w)->setCursorPosition(0);
    press(w, QStringLiteral("く"));
    QCOMPARE(entry(w)->text(), QStringLiteral("きゃく"));

    // A blank key types nothing.
    QPushButton* blank = key_with(w, QString());
    QVERIFY(blank);
    QTest::mouseClick(blank, Qt::LeftButton);
    QCOMPARE(entry(w)->text(), QStringLiteral("きゃく"));

    for (int i = 0; i < 200; ++i)
        press(w, QStringLiteral("あ"));
    QCOMPARE(entry(w)->text().size(), 203);
}

void tst_reading::computer_keyboard_and_input_method()
{
    frmkanjiy1* w = open_drill();
    QCOMPARE(w->focusWidget(), entry(w));
    type(w, QStringLiteral("みず"));
    QInputMethodEvent composing(QStringLiteral("うみ"), {});
    QCoreApplication::sendEvent(entry(w), &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("うみ"));
    QCoreApplication::sendEvent(entry(w), &commit);
    QCOMPARE(entry(w)->text(), QStringLiteral("みずうみ"));

    // Enter in the entry checks the answer, as the default button does.
    QTest::keyClick(entry(w), Qt::Key_Return);
    QVERIFY(child(w, "lblmaru")->isVisible());
    QCOMPARE(text(w, "lblmaru"), QStringLiteral("○"));
}

// On a screen wider in proportion than the design (4:3 and squarer), the height sets the
// scale only as far as the rows, which reach 790 design units across, still fit: then they
// fill the width, the score column ending at the window's right edge.
void tst_reading::design_fills_the_width_that_limits_it()
{
    frmkanjiy1* w = open_drill();
    w->show();
    const QSize inner = w->centralWidget()->size();
    const float scale = std::min(float(inner.height()) / 573, float(inner.width()) / 790);
    QCOMPARE(child(w, "lbl1(0)")->width(), int(platform::placed(scale, 40)));
    QWidget* column = child(w, "picten");
    const int right = column->mapTo(w->centralWidget(), QPoint(column->width(), 0)).x();
    if (float(inner.width()) / 790 < float(inner.height()) / 573)
        QVERIFY2(qAbs(right - inner.width()) <= 1, qPrintable(QString::number(right)));
    QVERIFY(right <= inner.width());
}

KANJI_TEST_MAIN(tst_reading, 1024, 768)

#include "tst_reading.moc"

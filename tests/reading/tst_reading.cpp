// The reading drill window and its kana keyboard, driven as a child would drive them.
// The screen is made just tall enough for an area of 573 pixels below the menu bar, the
// height the window was designed for, so design values appear unchanged.

#include "core/app_state.h"
#include "core/folders.h"
#include "core/startup.h"
#include "reading/frmkanjiy1.h"
#include "records/frmtokuten.h"
#include "title/frmhyosi.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

struct Problem {
    const char16_t* text;
    const char16_t* kanji;
    int pos;
    int len;
    const char16_t* shown;
    const char16_t* reading;
};

// Ten problems with distinct sentences; with random draws of 0 they are asked in the
// order 0, 2, 3, …, 9, 1.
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

void load(const Problem& p, int slot)
{
    core::AppState& s = core::app_state();
    s.mondai_text[slot] = str(p.text);
    s.mondai_kanji_y[slot] = str(p.kanji);
    s.mondai_pos[slot] = static_cast<qint16>(p.pos);
    s.mondai_len[slot] = static_cast<qint16>(p.len);
}

void load_set()
{
    for (int i = 0; i < 10; ++i)
        load(kSet[i], i);
    core::app_state().mondai_last = 9;
    core::app_state().font_name = QStringLiteral("ＭＳ 明朝");
}

// The reading of the problem on show, found from the sentence the child sees.
QString reading_on_show(const frmkanjiy1& w)
{
    for (const Problem& p : kSet)
        if (w.lblmondai->text() == str(p.shown))
            return str(p.reading);
    return QStringLiteral("?not in the set?");
}

// Types `text` into the entry as key presses of the computer's keyboard.
void type(frmkanjiy1& w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w.txtkana, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void check(frmkanjiy1& w)
{
    QTest::mouseClick(w.cmdtasikame, Qt::LeftButton);
}

// The one-second result pause, ended at once.
void end_pause(frmkanjiy1& w)
{
    QVERIFY(w.pause_timer->isActive());
    QTimerEvent tick(w.pause_timer->timerId());
    QCoreApplication::sendEvent(w.pause_timer, &tick);
}

void answer(frmkanjiy1& w, bool right)
{
    w.txtkana->clear();
    type(w, right ? reading_on_show(w) : QStringLiteral("ん"));
    check(w);
    end_pause(w);
}

QPushButton* key_with(frmkanjiy1& w, const QString& caption)
{
    for (QPushButton* key : w.lbl1)
        if (key->text() == caption)
            return key;
    return nullptr;
}

void press(frmkanjiy1& w, const QString& caption)
{
    QPushButton* key = key_with(w, caption);
    QVERIFY2(key, qPrintable(caption));
    QTest::mouseClick(key, Qt::LeftButton);
}

// The colour a control is filled with, read just inside its border.
QColor ground_of(QWidget* w)
{
    return w->grab().toImage().pixelColor(3, 3);
}

} // namespace

class TestReading : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shown_sentence_data();
    void shown_sentence();
    void overlay_follows_the_measured_sentence();
    void comparison_data();
    void comparison();
    void marks_climb_from_the_bottom();
    void redo_data();
    void redo();
    void tenth_problem_ends_the_run();
    void pause_blocks_keys_clear_and_check();
    void leaving_during_the_pause_data();
    void leaving_during_the_pause();
    void span_failure_data();
    void span_failure();
    void keyboard_table();
    void key_presses();
    void computer_keyboard_and_input_method();

private:
    frmkanjiy1* open_drill();

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
};

void TestReading::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    load_set();
}

void TestReading::cleanup()
{
    testing::delete_all_windows();
    m_services.reset();
    m_folder.reset();
}

frmkanjiy1* TestReading::open_drill()
{
    auto* w = new frmkanjiy1;
    w->show();
    return w;
}

void TestReading::shown_sentence_data()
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

void TestReading::shown_sentence()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, len);
    QFETCH(QString, shown);
    QFETCH(QString, reading);
    for (int i = 0; i < 10; ++i) {
        core::app_state().mondai_text[i] = text;
        core::app_state().mondai_kanji_y[i] = QStringLiteral("橋");
        core::app_state().mondai_pos[i] = static_cast<qint16>(pos);
        core::app_state().mondai_len[i] = static_cast<qint16>(len);
    }
    frmkanjiy1& w = *open_drill();

    QCOMPARE(w.lblmondai->text(), shown);
    QCOMPARE(w.Label1->isVisible(), len > 0);
    if (len > 0)
        QCOMPARE(w.Label1->text(), QStringLiteral("橋"));
    QCOMPARE(w.lblhinto->text(), QStringLiteral("？"));
    QTest::mouseClick(w.lblhinto, Qt::LeftButton);
    QCOMPARE(w.lblhinto->text(), reading.left(1));

    type(w, reading);
    check(w);
    QCOMPARE(w.lblmaru->text(), QStringLiteral("○"));
    QVERIFY(w.lblmaru->isVisible());
    QVERIFY(!w.lblmondai->isVisible());
    QVERIFY(!w.txtkana->isVisible());
    // The overlay now shows the reading where the kanji stood.
    QCOMPARE(w.Label1->isVisible(), len > 0);
    if (len > 0)
        QCOMPARE(w.Label1->text(), reading);
    QCOMPARE(core::app_state().score, qint16(1));
}

// The overlay starts where the kanji is drawn, in the user's face and after narrow
// characters, and draws in the sentence's own font.
void TestReading::overlay_follows_the_measured_sentence()
{
    core::app_state().font_name = QStringLiteral("ＭＳ 明朝");
    core::app_state().font_bold = true;
    load({u"12はいりのはこ", u"箱", 7, 2, u"12はいりの箱", u"はこ"}, 0);
    frmkanjiy1& w = *open_drill();

    QVERIFY(w.lblmondai->font().bold());
    QCOMPARE(w.Label1->font(), w.lblmondai->font());
    QCOMPARE(w.Label1->y(), w.lblmondai->y());
    const qreal before = QFontMetricsF(w.lblmondai->font()).horizontalAdvance(QStringLiteral("12はいりの"));
    QVERIFY2(qAbs(w.Label1->x() - (w.lblmondai->x() + before)) <= 1.0,
             qPrintable(QStringLiteral("overlay at %1, kanji at %2").arg(w.Label1->x()).arg(w.lblmondai->x() + before)));
    // Where the fixed 1.32 × font size per character would have put it, it would miss.
    QVERIFY(qAbs(w.Label1->x() - (w.lblmondai->x() + 50 * 1.32 * 6)) > 20);
}

void TestReading::comparison_data()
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

void TestReading::comparison()
{
    QFETCH(QString, entry);
    QFETCH(bool, right);
    frmkanjiy1& w = *open_drill();
    QCOMPARE(w.lblmondai->text(), QStringLiteral("おおきな湖"));

    type(w, entry);
    check(w);
    QCOMPARE(w.lblmaru->text(), right ? QStringLiteral("○") : QStringLiteral("×"));
    QCOMPARE(core::app_state().score, qint16(right ? 1 : 0));
    QCOMPARE(w.lblten[0]->isVisible(), right);
    // Played whatever the sound setting says.
    QCOMPARE(m_services->sounds,
             QStringList{core::program_file(QString::fromLatin1(right ? core::kSoundRight : core::kSoundWrong))});
}

void TestReading::marks_climb_from_the_bottom()
{
    frmkanjiy1& w = *open_drill();
    QCOMPARE(w.lblkai->text(), QStringLiteral("だい１もん"));
    for (QLabel* mark : w.lblten)
        QVERIFY(!mark->isVisible());

    const QStringList counters = {QStringLiteral("だい2もん"), QStringLiteral("だい3もん"),
                                  QStringLiteral("だい4もん")};
    for (const QString& counter : counters) {
        answer(w, true);
        QCOMPARE(w.lblkai->text(), counter);
    }
    const QList<QColor> grounds = {QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192)};
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(w.lblten[i]->isVisible(), i < 3);
        QCOMPARE(w.lblten[i]->text(), QString::number(i * 10 + 10));
        QCOMPARE(w.lblten[i]->geometry(), QRect(0, 225 - 25 * i, 80, 25));
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ground_of(w.lblten[i]), grounds[i]);
    QCOMPARE(ground_of(w.lblten[9]), QColor(255, 255, 0));
}

void TestReading::redo_data()
{
    QTest::addColumn<bool>("first_right");
    QTest::addColumn<bool>("redo_right");
    QTest::addColumn<int>("score");

    QTest::addRow("right, redone wrong") << true << false << 1;
    QTest::addRow("wrong, redone right") << false << true << 0;
    QTest::addRow("right, redone right") << true << true << 1;
}

void TestReading::redo()
{
    QFETCH(bool, first_right);
    QFETCH(bool, redo_right);
    QFETCH(int, score);
    frmkanjiy1& w = *open_drill();
    QVERIFY(!w.cmdmodoru->isEnabled());
    const QString first = w.lblmondai->text();

    answer(w, first_right);
    const QString second = w.lblmondai->text();
    QCOMPARE(w.lblkai->text(), QStringLiteral("だい2もん"));
    QVERIFY(w.cmdmodoru->isEnabled());

    type(w, QStringLiteral("あ"));
    QTest::mouseClick(w.cmdmodoru, Qt::LeftButton);
    QCOMPARE(w.lblkai->text(), QStringLiteral("なおし"));
    QCOMPARE(w.lblmondai->text(), first);
    QCOMPARE(w.txtkana->text(), QString());
    QVERIFY(!w.cmdmodoru->isEnabled());

    type(w, redo_right ? reading_on_show(w) : QStringLiteral("ん"));
    check(w);
    QCOMPARE(w.lblmaru->text(), redo_right ? QStringLiteral("○") : QStringLiteral("×"));
    QCOMPARE(m_services->sounds.size(), 1);   // the redo is unscored and silent
    end_pause(w);

    QCOMPARE(w.lblkai->text(), QStringLiteral("だい2もん"));
    QCOMPARE(w.lblmondai->text(), second);
    QVERIFY(w.cmdmodoru->isEnabled());
    QCOMPARE(core::app_state().score, qint16(score));
    QCOMPARE(w.lblten[0]->isVisible(), score == 1);
    QVERIFY(!w.lblten[1]->isVisible());

    // The same problem can be redone again, one at a time.
    QTest::mouseClick(w.cmdmodoru, Qt::LeftButton);
    QCOMPARE(w.lblmondai->text(), first);
}

void TestReading::tenth_problem_ends_the_run()
{
    QPointer<frmkanjiy1> w = open_drill();
    QStringList asked;
    for (int i = 0; i < 9; ++i) {
        asked << w->lblmondai->text();
        answer(*w, true);
    }
    asked << w->lblmondai->text();
    QCOMPARE(w->lblkai->text(), QStringLiteral("だい10もん"));
    // Each problem of the set is asked once.
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), 10);

    type(*w, reading_on_show(*w));
    check(*w);
    QTest::mouseClick(w->cmdmodoru, Qt::LeftButton);
    QCOMPARE(w->lblkai->text(), QStringLiteral("だい10もん"));
    QVERIFY(!w->naosi);
    QCOMPARE(core::app_state().score, qint16(10));
    for (QLabel* mark : w->lblten)
        QVERIFY(mark->isVisible());

    end_pause(*w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QCOMPARE(core::app_state().score, qint16(10));
    // The score screen took the drill's place.
    QVERIFY(testing::shown_window<frmtokuten>());
}

void TestReading::pause_blocks_keys_clear_and_check()
{
    frmkanjiy1& w = *open_drill();
    type(w, QStringLiteral("みず"));
    check(w);
    QCOMPARE(w.lblmaru->text(), QStringLiteral("×"));

    press(w, QStringLiteral("あ"));
    QTest::mouseClick(w.cmdkesu, Qt::LeftButton);
    QCOMPARE(w.txtkana->text(), QStringLiteral("みず"));
    check(w);
    QTest::keyClick(w.txtkana, Qt::Key_Return);
    QCOMPARE(m_services->sounds.size(), 1);
    QCOMPARE(w.lblmaru->text(), QStringLiteral("×"));
    // The hint is not blocked.
    QTest::mouseClick(w.lblhinto, Qt::LeftButton);
    QCOMPARE(w.lblhinto->text(), QStringLiteral("み"));

    end_pause(w);
    QCOMPARE(w.lblkai->text(), QStringLiteral("だい2もん"));
    QCOMPARE(w.txtkana->text(), QString());
    QCOMPARE(w.lblhinto->text(), QStringLiteral("？"));
    QVERIFY(w.txtkana->isVisible());
    QVERIFY(!w.lblmaru->isVisible());
    press(w, QStringLiteral("あ"));
    QCOMPARE(w.txtkana->text(), QStringLiteral("あ"));
    QTest::mouseClick(w.cmdkesu, Qt::LeftButton);
    QCOMPARE(w.txtkana->text(), QString());
    QCOMPARE(w.focusWidget(), w.txtkana);
}

void TestReading::leaving_during_the_pause_data()
{
    QTest::addColumn<bool>("back");
    QTest::addRow("もどる") << true;
    QTest::addRow("おわり") << false;
}

void TestReading::leaving_during_the_pause()
{
    QFETCH(bool, back);
    QPointer<frmkanjiy1> w = open_drill();
    answer(*w, true);
    type(*w, reading_on_show(*w));
    check(*w);
    QCOMPARE(w->mnuback->isEnabled(), true);

    (back ? w->mnuback : w->mnuend)->trigger();
    QVERIFY(!w->pause_timer->isActive());
    QCOMPARE(m_services->ended, back ? 0 : 1);
    QCOMPARE(bool(testing::shown_window<frmhyosi>()), back);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.isNull(), back);
    if (!back) {
        // The interrupted check does not go on to the next problem.
        QCOMPARE(w->lblkai->text(), QStringLiteral("だい2もん"));
        QVERIFY(w->lblmaru->isVisible());
    }
}

void TestReading::span_failure_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("len");

    QTest::addRow("start 0") << 0 << 2;
    QTest::addRow("negative length") << 1 << -1;
    QTest::addRow("past the end") << 6 << 3;
    QTest::addRow("length 0 two past the end") << 9 << 0;
}

void TestReading::span_failure()
{
    // Problem 2, "えきまであるく", is asked second.
    QFETCH(int, pos);
    QFETCH(int, len);
    core::app_state().mondai_pos[2] = static_cast<qint16>(pos);
    core::app_state().mondai_len[2] = static_cast<qint16>(len);
    frmkanjiy1& w = *open_drill();
    QVERIFY(m_services->messages.isEmpty());
    const QString first = w.lblmondai->text();
    type(w, reading_on_show(w));
    check(w);
    const QString overlay_text = w.Label1->text();
    const QRect overlay = w.Label1->geometry();
    end_pause(w);

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("この問題は使えません。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("問題の変更"));
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::Ok);
    QCOMPARE(w.lblmondai->text(), first);
    QCOMPARE(w.Label1->text(), overlay_text);
    QCOMPARE(w.Label1->geometry(), overlay);

    // The run goes on; the problem has no reading, so nothing typed (not even the empty
    // entry, which the previous problem's stale reading slot might hold) scores a point.
    QCOMPARE(w.lblkai->text(), QStringLiteral("だい2もん"));
    const int score = core::app_state().score;
    core::app_state().mondai_kanji[2].clear();
    check(w);
    QCOMPARE(w.lblmaru->text(), QStringLiteral("×"));
    QCOMPARE(core::app_state().score, score);
    QCOMPARE(m_services->sounds.size(), 2);
    end_pause(w);
    QCOMPARE(w.lblkai->text(), QStringLiteral("だい3もん"));
    QCOMPARE(w.lblmondai->text(), str(kSet[3].shown));
}

void TestReading::keyboard_table()
{
    static const char16_t* const rows[5] = {
        u"ゃっぱばだざがんわらやまはなたさかあ",
        u"－－ぴびぢじぎ－－り－みひにちしきい",
        u"ゅ－ぷぶづずぐ－－るゆむふぬつすくう",
        u"－－ぺべでぜげ－－れ－めへねてせけえ",
        u"ょ－ぽぼどぞご－をろよもほのとそこお",
    };
    static const QList<int> blanks = {18, 19, 25, 26, 28, 37, 43, 44, 54, 55, 61, 62, 64, 73, 79};
    static const QList<int> small = {0, 1, 36, 72};
    const QColor grey(128, 128, 128), cyan(0, 255, 255), green(0, 255, 0), yellow(255, 255, 0);
    const QColor column_ground[18] = {grey,   grey,   cyan,   green,  green,  green,
                                      green,  yellow, yellow, yellow, yellow, yellow,
                                      yellow, yellow, yellow, yellow, yellow, yellow};

    frmkanjiy1& w = *open_drill();
    QCOMPARE(w.centralWidget()->height(), 573);
    QCOMPARE(w.scale(), 1.0f);
    QCOMPARE(w.picboard->geometry(), QRect(40, 320, 720, 203));
    QCOMPARE(w.picboard->findChildren<QPushButton*>().size(), 90);

    for (int i = 0; i < 90; ++i) {
        const int row = i / 18, column = i % 18;
        QPushButton* key = w.lbl1[i];
        const QChar c(rows[row][column]);
        const QString caption = c == QChar(u'－') ? QString() : QString(c);
        const QByteArray where = QByteArray::number(i);
        QVERIFY2(key->parentWidget() == w.picboard && key->isVisible(), where);
        QVERIFY2(key->text() == caption, where);
        QVERIFY2(key->isEnabled() == !blanks.contains(i), where);
        QVERIFY2(key->geometry() == QRect(column * 40, row * 40, 40, 40), where);
        QVERIFY2(ground_of(key) == column_ground[column], where);
        QVERIFY2(key->font().pointSizeF() == (small.contains(i) ? 20.0 : 28.0), where);
    }
    // Read from the top right, the chart starts with あ and its column ends with お.
    QCOMPARE(w.picboard->childAt(700, 20)->property("text").toString(), QStringLiteral("あ"));
    QCOMPARE(w.picboard->childAt(700, 180)->property("text").toString(), QStringLiteral("お"));
}

void TestReading::key_presses()
{
    frmkanjiy1& w = *open_drill();
    press(w, QStringLiteral("や"));
    press(w, QStringLiteral("ま"));
    QCOMPARE(w.txtkana->text(), QStringLiteral("やま"));
    QCOMPARE(w.focusWidget(), w.txtkana);

    QTest::mouseClick(w.cmdkesu, Qt::LeftButton);
    QCOMPARE(w.txtkana->text(), QString());
    press(w, QStringLiteral("き"));
    press(w, QStringLiteral("ゃ"));
    QCOMPARE(w.txtkana->text(), QStringLiteral("きゃ"));

    // A key appends at the end wherever the caret stands.
    w.txtkana->setCursorPosition(0);
    press(w, QStringLiteral("く"));
    QCOMPARE(w.txtkana->text(), QStringLiteral("きゃく"));

    QTest::mouseClick(w.lbl1[18], Qt::LeftButton);
    QCOMPARE(w.txtkana->text(), QStringLiteral("きゃく"));

    for (int i = 0; i < 200; ++i)
        press(w, QStringLiteral("あ"));
    QCOMPARE(w.txtkana->text().size(), 203);
}

void TestReading::computer_keyboard_and_input_method()
{
    frmkanjiy1& w = *open_drill();
    QCOMPARE(w.focusWidget(), w.txtkana);
    type(w, QStringLiteral("みず"));
    QInputMethodEvent composing(QStringLiteral("うみ"), {});
    QCoreApplication::sendEvent(w.txtkana, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("うみ"));
    QCoreApplication::sendEvent(w.txtkana, &commit);
    QCOMPARE(w.txtkana->text(), QStringLiteral("みずうみ"));

    // Enter in the entry checks the answer, as the default button does.
    QTest::keyClick(w.txtkana, Qt::Key_Return);
    QVERIFY(w.lblmaru->isVisible());
    QCOMPARE(w.lblmaru->text(), QStringLiteral("○"));
}

// The offscreen screen is sized so that the drill's area below its menu bar is 573 pixels
// high: the menu bar is measured first, in an application of its own.
int main(int argc, char* argv[])
{
    int menu_height = 0;
    {
        QApplication probe(argc, argv);
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("えらぶ"));
        menu_height = window.menuBar()->sizeHint().height();
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral(R"({"screens":[{"name":"s0","x":0,"y":0,"width":1024,"height":%1,)"
                              R"("logicalDpi":96,"dpr":1}]})")
                   .arg(573 + menu_height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());

    core::set_application_attributes();
    QApplication application(argc, argv);
    core::prepare_application(application);
    TestReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reading.moc"

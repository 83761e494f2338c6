// The writing drill's helps beyond the child's own marking: the stroke order of the model
// answer, the strokes kept as point lists, and the computer's looks after たしかめ (what it
// saw, and the child's stroke count, order and direction) with their rows. Runs offscreen on a screen of 1016 × 762, where the board is 500 × 380,
// the size the handwriting fixtures were written on.

#include "app/navigator.h"
#include "data/drill.h"
#include "data/session.h"
#include "data/settings.h"
#include "data/store_worker.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/stroke_numbers.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "widgets/picture_box.h"
#include "widgets/stroke_order_text.h"
#include "writing/drill_aids.h"
#include "writing/frmkanjik.h"
#include "writing/ink.h"
#include "writing/second_look.h"

#include "handwriting/tests/fixture.h"
#include "handwriting/tests/reference_writing.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using handwriting::CharacterCheck;
using handwriting::OrderCheck;
using handwriting::OrderVerdict;
using handwriting::Strokes;
using handwriting::Verdict;
using testing::FakeServices;
using testing::TestFolder;
using testing::click;
using testing::text;
using testing::trigger;
using widgets::PictureBox;

namespace {

const QString kStrokeFace = QStringLiteral("KanjiStrokeOrders");
const QColor kGreen(0, 128, 0);
const QColor kPracticeGrey(128, 128, 128);
const QColor kAnswerRed(255, 0, 0);
const QColor kGround(192, 255, 192);  // the drill's background

#if defined(KANJI_TEST_HANDWRITING)
const QString kModel = QStringLiteral(KANJI_TEST_HANDWRITING_MODEL);
#else
const QString kModel;
#endif
#if defined(KANJI_TEST_STROKE_ORDER)
const QString kStrokeTable = QStringLiteral(KANJI_TEST_STROKE_ORDER);
#else
const QString kStrokeTable;
#endif
const QString kComputersErr = QStringLiteral("コンピュータも まちがえることが あるよ。");
const QColor kStrokeFacePractice(160, 220, 255);

// A set whose every problem has the answer `answer`, so that the problem on show does not
// matter.
data::ProblemSet set_of(const QString& answer)
{
    data::ProblemSet set;
    for (int i = 0; i < 10; ++i)
        set.problems.append({QStringLiteral("もんだい") + QString::number(i), answer, 1, 2});
    return set;
}

void send_mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A stroke through `points` with `button` held.
void stroke(QWidget* board, const QList<QPointF>& points, Qt::MouseButton button = Qt::LeftButton)
{
    send_mouse(board, QEvent::MouseButtonPress, points.first(), button, button);
    for (qsizetype i = 1; i < points.size(); ++i)
        send_mouse(board, QEvent::MouseMove, points[i], Qt::NoButton, button);
    send_mouse(board, QEvent::MouseButtonRelease, points.last(), button, Qt::NoButton);
}

bool all_of_colour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

// The bounding box of what is not the board's green.
QRect ink_box(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kGreen)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The colour of most pixels that are not the board's green.
QColor most_common_ink(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != kGreen)
                ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            std::tie(best, most) = std::pair{it.key(), it.value()};
    return QColor(best);
}

#define SKIP_WITHOUT_STROKE_FACE()                                                     \
    if (!QFontDatabase::hasFamily(kStrokeFace))                                                 \
        QSKIP("no stroke-order face: install fonts-kanjistrokeorders");

CharacterCheck check(const char16_t* character, Verdict verdict, const char16_t* first = u"")
{
    return {QString::fromUtf16(character), verdict, QString::fromUtf16(first)};
}

OrderCheck order(const char16_t* character, OrderVerdict verdict, int expected, int written, int stroke = 0)
{
    return {QString::fromUtf16(character), verdict, expected, written, stroke};
}

QString shown(const Strokes& strokes)
{
    QStringList lines;
    for (const handwriting::Stroke& s : strokes) {
        QStringList points;
        for (const QPointF& p : s)
            points << QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 10).arg(p.y(), 0, 'g', 10);
        lines << points.join(QLatin1Char(' '));
    }
    return QLatin1Char('{') + lines.join(QStringLiteral(" | ")) + QLatin1Char('}');
}

// Empty when `actual` has the strokes of `expected`, each point within `tolerance` pixels of
// its own; otherwise both, for the failure.
QString differences(const Strokes& actual, const Strokes& expected, qreal tolerance = 1e-6)
{
    bool same = actual.size() == expected.size();
    for (qsizetype i = 0; same && i < actual.size(); ++i) {
        same = actual[i].size() == expected[i].size();
        for (qsizetype k = 0; same && k < actual[i].size(); ++k)
            same = QLineF(actual[i][k], expected[i][k]).length() <= tolerance;
    }
    return same ? QString() : QStringLiteral("kept %1\nexpected %2").arg(shown(actual), shown(expected));
}

#define COMPARE_STROKES(actual, expected)                                                       \
    do {                                                                                        \
        const QString why = differences((actual), (expected));                                  \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                               \
    } while (false)

} // namespace

class tst_writing_aids : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<FakeServices> fake;
    QPointer<frmkanjik> window;
    // The looks handed to the worker and not run yet, when the test holds them back.
    QList<std::function<void()>> held;
    // What the next drill is given: its set, the child's helps and where the aids are found.
    data::ProblemSet set;
    data::WritingHelps helps;
    writing::AidSources sources;
    // The helps the drill on show handed back, in order.
    QList<data::WritingHelps> handed_back;

    frmkanjik* open()
    {
        data::Settings typeface;
        typeface.font_name = QStringLiteral("IPAMincho");
        handed_back.clear();
        window = new frmkanjik(data::RunPlan::whole_set(data::DrillKind::Writing, set, QStringLiteral("set.ka3")),
                               {typeface, true, helps, sources});
        connect(window.data(), &frmkanjik::helps_changed, this,
                [this](const data::WritingHelps& changed) { handed_back << changed; });
        window->show();
        return window;
    }
    template <class T = QWidget>
    T* get(const char* name) const
    {
        return testing::child<T>(window.data(), name);
    }
    PictureBox* board() const { return get<PictureBox>("pickotae"); }
    QAction* item(const char* name) const { return testing::action(window.data(), name); }
    Strokes kept() const { return testing::child<writing::DrillAids>(window.data(), "aids")->ink().strokes(); }
    // The looks of the drill on show are held back until the test runs them.
    void hold_looks()
    {
        testing::child<writing::SecondLook>(window.data(), "second_look")
            ->set_runner([this](std::function<void()> job) { held.append(std::move(job)); });
    }
    // Runs the held looks and delivers what they said.
    void run_held()
    {
        for (const auto& job : std::exchange(held, {}))
            job();
        QCoreApplication::sendPostedEvents();
    }
    QString said() const { return text(window, "lblkonpyuta"); }
    QString order_said() const { return text(window, "lblkakijyun"); }
    // Every file in the test folder, the per-user settings among them.
    QStringList files_in_folder() const
    {
        QStringList files;
        QDirIterator it(folder->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    // A writing run of the set in the program's folder, started on the title screen.
    void start_from_title()
    {
        frmhyosi* title = testing::shown_window<frmhyosi>();
        QVERIFY(title);
        testing::click_item(title, "File1", QStringLiteral("set.ka3"));
        click(title, "opkaki");
        click(title, "cmdok");
        window = testing::shown_window<frmkanjik>();
    }
    QString answer_face() const { return QFontInfo(get<QLabel>("lblkotae")->font()).family(); }
#if defined(KANJI_TEST_HANDWRITING)
    // One of the handwriting fixtures, written on a board of the drill's size at scale 1.
    static Fixture fixture(const QString& name)
    {
        QString error;
        const Fixture f = read_fixture(
            QStringLiteral(KANJI_TEST_HANDWRITING_FIXTURES "/%1.strokes").arg(name), &error);
        if (f.strokes.isEmpty())
            qWarning("%s", qPrintable(error));
        return f;
    }
#endif

private slots:
    void init()
    {
        folder = std::make_unique<TestFolder>();
        fake = std::make_unique<FakeServices>();
        sources = {};
        sources.looks = writing::find_look_sources(kModel, kStrokeTable);
        helps = {};
        held.clear();
        set = set_of(QStringLiteral("三"));
    }
    void cleanup()
    {
        held.clear();
        testing::delete_all_windows();
        fake.reset();
        folder.reset();
    }

    // 書き順を見る: disabled while the child writes, enabled once the model answer is shown
    // or practised, and the model answer in the stroke-order face, at the answer's size,
    // until the next problem.
    void stroke_order_through_a_run_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addRow("one character") << QStringLiteral("湖");
        QTest::addRow("two characters") << QStringLiteral("勉強");
    }
    void stroke_order_through_a_run()
    {
        SKIP_WITHOUT_STROKE_FACE();
        QFETCH(QString, answer);
        set = set_of(answer);
        open();
        auto* label = get<QLabel>("lblkotae");
        const QFont own = label->font();
        QAction* show = item("mnukakijyun");
        QVERIFY(!show->isEnabled());
        QCOMPARE(show->toolTip(), show->text()); // no tip of its own: nothing to explain
        trigger(window, "mnukakijyun"); // disabled: nothing
        QCOMPARE(text(window, "lblkotae"), QString());

        click(window, "cmdtasikame");
        QVERIFY(show->isEnabled());
        QCOMPARE(answer_face(), QFontInfo(own).family());
        trigger(window, "mnukakijyun");
        QCOMPARE(text(window, "lblkotae"), answer);
        QCOMPARE(answer_face(), kStrokeFace);
        QCOMPARE(label->font().pointSizeF(), own.pointSizeF());
        // The marks go on as before, in that face until the next problem.
        click(window, "cmdmaru");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("○"));
        QCOMPARE(text(window, "lblten"), QStringLiteral("10点"));
        QVERIFY(show->isEnabled());

        click(window, "cmdtugi");
        QVERIFY(!show->isEnabled());
        QCOMPARE(label->font(), own);
        QCOMPARE(text(window, "lblkotae"), QString());
        // Practice shows the model too: the item is there before たしかめ.
        click(window, "cmdrensyu");
        QVERIFY(show->isEnabled());
        trigger(window, "mnukakijyun");
        QCOMPARE(text(window, "lblkotae"), answer);
        QCOMPARE(answer_face(), kStrokeFace);
        click(window, "cmdtugi");
        QVERIFY(!show->isEnabled());
        QCOMPARE(label->font(), own);
    }

    // 書き順でれんしゅう: the grey model drawn in the stroke-order face; the choice is handed
    // back to be kept for the user, the drill itself writes nothing.
    void stroke_order_practice()
    {
        SKIP_WITHOUT_STROKE_FACE();
        const QStringList files = files_in_folder();
        open();
        QAction* practice = item("mnukakijyun_rensyu");
        QVERIFY(practice->isEnabled() && practice->isCheckable() && !practice->isChecked());
        click(window, "cmdrensyu");
        const QImage own_face = board()->snapshot();

        // Switched while the model is on the board, the model changes at once.
        trigger(window, "mnukakijyun_rensyu");
        QVERIFY(practice->isChecked());
        const QImage stroke_face = board()->snapshot();
        QVERIFY(stroke_face != own_face);
        click(window, "cmdrensyu");
        QCOMPARE(board()->snapshot(), stroke_face);
        // In pale blue, standing where the model in the board's own face stands (its line is
        // lifted to the same baseline), so that it stays inside the board.
        QCOMPARE(most_common_ink(stroke_face), kStrokeFacePractice);
        QCOMPARE(most_common_ink(own_face), kPracticeGrey);
        const QRect own_ink = ink_box(own_face), stroke_ink = ink_box(stroke_face);
        QVERIFY2(std::abs(own_ink.center().y() - stroke_ink.center().y()) < own_ink.height() / 6,
                 qPrintable(QStringLiteral("%1 against %2").arg(stroke_ink.center().y()).arg(own_ink.center().y())));
        QVERIFY(stroke_ink.top() > 0 && stroke_ink.bottom() < stroke_face.height() - 1);
        QCOMPARE(QFontInfo(board()->font()).family(), QFontInfo(QFont(QStringLiteral("IPAMincho"))).family());

        QCOMPARE(handed_back, (QList<data::WritingHelps>{{true, true}}));
        QCOMPARE(files_in_folder(), files);
        // Without the model on the board, switching draws nothing.
        click(window, "cmdclear");
        trigger(window, "mnukakijyun_rensyu");
        QVERIFY(all_of_colour(board()->snapshot(), kGreen));
        trigger(window, "mnukakijyun_rensyu");
        handed_back.clear();
        // The next drill given that choice starts with it.
        testing::delete_all_windows();
        helps = {true, true};
        open();
        QVERIFY(item("mnukakijyun_rensyu")->isChecked());
        trigger(window, "mnukakijyun_rensyu");
        QCOMPARE(handed_back, (QList<data::WritingHelps>{{false, true}}));
        QCOMPARE(files_in_folder(), files);
    }

    // What the child sees in the stroke-order face, on every screen the drill is run on (see
    // CMakeLists.txt): the model answer's and the practice model's stroke numbers at least 14
    // pixels high (the board's in the screen's pixels), and the answer's text as it was.
    void stroke_numbers_readable_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("strokes");
        QTest::addRow("one character") << QStringLiteral("湖") << 12;
        QTest::addRow("two characters") << QStringLiteral("勉強") << 21;
    }
    void stroke_numbers_readable()
    {
        SKIP_WITHOUT_STROKE_FACE();
        QFETCH(QString, answer);
        QFETCH(int, strokes);
        set = set_of(answer);
        helps.kakijyun_rensyu = true;
        open();
        click(window, "cmdtasikame");
        trigger(window, "mnukakijyun");
        QCOMPARE(text(window, "lblkotae"), answer);
        auto* label = get<QLabel>("lblkotae");
        const QImage shown = label->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const auto readable = [&](const QImage& picture, const QColor& ink, const QColor& ground, const QFont& font) {
            const QList<QRect> digits = testing::digits_seen(picture, ink, ground, QFontInfo(font).pixelSize() * ratio);
            QVERIFY2(digits.size() >= strokes, qPrintable(QString::number(digits.size())));
            for (const QRect& digit : digits)
                QVERIFY2(digit.height() >= 14 * ratio,
                         qPrintable(QStringLiteral("a digit %1 high at (%2, %3)").arg(digit.height()).arg(digit.x()).arg(digit.y())));
        };
        readable(shown, kAnswerRed, kGround, label->font());

        click(window, "cmdrensyu");
        QFont practice = board()->font();
        practice.setFamily(kStrokeFace);
        readable(board()->snapshot(), kPracticeGrey, kGreen, practice);
    }

#if defined(KANJI_TEST_HANDWRITING)
    // The helps come in with the drill's look, each item checked as they say; switching one
    // hands both back, the other as it was, and writes nothing.
    void helps_come_with_the_look_data()
    {
        QTest::addColumn<bool>("rensyu");
        QTest::addColumn<bool>("konpyuta");
        QTest::addColumn<QByteArray>("switched");
        QTest::addRow("stroke face on, look off: face off") << true << false << QByteArray("mnukakijyun_rensyu");
        QTest::addRow("both off: look on") << false << false << QByteArray("mnukonpyuta");
        QTest::addRow("as at first: face on") << false << true << QByteArray("mnukakijyun_rensyu");
        QTest::addRow("as at first: look off") << false << true << QByteArray("mnukonpyuta");
    }
    void helps_come_with_the_look()
    {
        SKIP_WITHOUT_STROKE_FACE();
        QFETCH(bool, rensyu);
        QFETCH(bool, konpyuta);
        QFETCH(QByteArray, switched);
        const QStringList files = files_in_folder();
        helps = {rensyu, konpyuta};
        open();
        QCOMPARE(item("mnukakijyun_rensyu")->isChecked(), rensyu);
        QCOMPARE(item("mnukonpyuta")->isChecked(), konpyuta);
        QVERIFY(handed_back.isEmpty());
        trigger(window, switched.constData());
        data::WritingHelps after = helps;
        (switched == "mnukonpyuta" ? after.konpyuta : after.kakijyun_rensyu) ^= true;
        QCOMPARE(handed_back, QList<data::WritingHelps>{after});
        QCOMPARE(item("mnukakijyun_rensyu")->isChecked(), after.kakijyun_rensyu);
        QCOMPARE(item("mnukonpyuta")->isChecked(), after.konpyuta);
        QCOMPARE(files_in_folder(), files);
    }
#endif

    // Through the navigator, a help switched in one run is kept for the user, in the
    // per-user settings and nowhere else, and the next run starts with it.
    void helps_kept_for_the_user()
    {
        SKIP_WITHOUT_STROKE_FACE();
        const QByteArray settings_file = testing::sjis(QStringLiteral("\"app_path\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n"));
        folder->write(QStringLiteral("yomisettei.dat"), settings_file);
        QVERIFY(folder->store().save_problem_set(folder->file(QStringLiteral("set.ka3")), set).done);
        Navigator navigator(folder->worker(), data::Session{}, sources);
        navigator.start();
        start_from_title();
        QVERIFY(window);
        QVERIFY(!item("mnukakijyun_rensyu")->isChecked());
        trigger(window, "mnukakijyun_rensyu");
        QCOMPARE(data::read_writing_helps().kakijyun_rensyu, true);
        const bool look_available = item("mnukonpyuta")->isEnabled();
        if (look_available) {
            trigger(window, "mnukonpyuta");
            QCOMPARE(data::read_writing_helps().konpyuta, false);
        }
        QCOMPARE(navigator.session().helps, data::read_writing_helps());
        trigger(window, "mnumodoru");
        start_from_title();
        QVERIFY(window);
        QVERIFY(item("mnukakijyun_rensyu")->isChecked());
        // Off when the child switched it off, and off when it cannot be had.
        QVERIFY(!item("mnukonpyuta")->isChecked());
        folder->settle();
        QCOMPARE(folder->read(QStringLiteral("yomisettei.dat")), settings_file);
    }

    // The per-user settings file's folder cannot be written: a help switched on or off works
    // for this run, and the child's parent is told that the choice is not kept.
    void help_not_kept_is_told()
    {
        QVERIFY(folder->store().save_problem_set(folder->file(QStringLiteral("set.ka3")), set).done);
        Navigator navigator(folder->worker(), data::Session{}, sources);
        navigator.start();
        start_from_title();
        QVERIFY(window);
        const QString ini = data::user_settings_path();
        const testing::ReadOnlyFolder read_only(QFileInfo(ini).absolutePath());
        if (!read_only.held())
            QSKIP("this file system lets the test process write every folder");
        int switched = 0;
        for (const char* name : {"mnukakijyun_rensyu", "mnukonpyuta"}) {
            if (!item(name)->isEnabled())
                continue;
            const bool before = item(name)->isChecked();
            trigger(window, name);
            QCOMPARE(item(name)->isChecked(), !before);
            ++switched;
            QCOMPARE(fake->messages.size(), switched);
            QCOMPARE(fake->messages.last().text,
                     QStringLiteral("設定のファイル「") + ini
                         + QStringLiteral("」に書きこめませんでした。\r"
                                          "この設定は保存されていないので、つぎに起動したときは、もとの設定にもどります。"));
        }
        if (switched == 0)
            QSKIP("neither help can be switched on this system (no stroke-order face, no recogniser)");
        QVERIFY(!QFileInfo::exists(ini));
    }

    // Without the face both items are disabled, their tool tips saying why, and the model
    // answer keeps its own face.
    void stroke_face_missing()
    {
        sources.stroke_order_face = QStringLiteral("NoSuchStrokeOrderFace");
        helps = {true, true};
        open();
        const QFont own = get<QLabel>("lblkotae")->font();
        for (const char* name : {"mnukakijyun", "mnukakijyun_rensyu"}) {
            QVERIFY2(!item(name)->isEnabled(), name);
            QVERIFY2(item(name)->toolTip().contains(QStringLiteral("NoSuchStrokeOrderFace")), name);
        }
        QVERIFY(!item("mnukakijyun_rensyu")->isChecked());
        click(window, "cmdrensyu");
        QVERIFY(!item("mnukakijyun")->isEnabled());
        click(window, "cmdtasikame");
        QVERIFY(!item("mnukakijyun")->isEnabled());
        trigger(window, "mnukakijyun");
        QCOMPARE(get<QLabel>("lblkotae")->font(), own);
        // The remembered choice stays for a system that has the face: nothing is handed back.
        QVERIFY(handed_back.isEmpty());
    }

    // The pen strokes as point lists, through what the board's tools do to its picture.
    void strokes_kept()
    {
        open();
        QWidget* b = board();
        const QList<QPointF> across = {{50, 100}, {150, 100}, {250, 104}};
        const QList<QPointF> down = {{400, 50}, {402, 150}, {404, 300}};
        stroke(b, across);
        stroke(b, down);
        QCOMPARE(kept(), (Strokes{across, down}));
        // Other buttons draw nothing and keep nothing.
        stroke(b, {{20, 300}, {200, 320}}, Qt::RightButton);
        QCOMPARE(kept(), (Strokes{across, down}));

        // The eraser cuts out of the strokes what it paints over of their paths, which lie
        // half its width from its own. Passing beside the first stroke leaves it, and so does
        // grazing the edge of its ink without reaching its path.
        click(window, "cmdkesu");
        const int width = board()->draw_width();
        const qreal half = width / 2.0;
        stroke(b, {{100, 104 + width + 1.0}, {200, 104 + width + 1.0}});
        QCOMPARE(kept(), (Strokes{across, down}));
        const qreal grazing = 100 - width * 0.75;  // between the path's reach and the ink's
        stroke(b, {{60, grazing}, {140, grazing}});
        QCOMPARE(kept(), (Strokes{across, down}));
        // Across the end of the second: it ends on its path where the eraser's edge crosses it.
        stroke(b, {{380, 300}, {420, 300}});
        const qreal t = (150 - half) / 150;  // along the last segment, (402, 150) to (404, 300)
        const QList<QPointF> shorter = {{400, 50}, {402, 150}, {402 + 2 * t, 300 - half}};
        COMPARE_STROKES(kept(), (Strokes{across, shorter}));
        // Along all of the first: it is gone.
        stroke(b, {{40, 100}, {150, 100}, {260, 104}});
        COMPARE_STROKES(kept(), Strokes{shorter});
        // Undo brings back what the last stroke took, whole; one level, as on the board.
        click(window, "cmdyarinaosi");
        COMPARE_STROKES(kept(), (Strokes{across, shorter}));
        trigger(window, "mnuyarinaosu");
        COMPARE_STROKES(kept(), (Strokes{across, shorter}));
        // Across the middle of the first: two strokes in its place, the first ending and the
        // second starting where the eraser's edges cross its path.
        stroke(b, {{100, 80}, {100, 120}});
        COMPARE_STROKES(kept(), (Strokes{{{50, 100}, {100 - half, 100}},
                                         {{100 + half, 100}, {150, 100}, {250, 104}},
                                         shorter}));
        click(window, "cmdyarinaosi");
        COMPARE_STROKES(kept(), (Strokes{across, shorter}));

        click(window, "cmdsen");
        const QList<QPointF> third = {{60, 250}, {120, 260}};
        stroke(b, third);
        click(window, "cmdclear");
        QVERIFY(kept().isEmpty());
        QVERIFY(all_of_colour(board()->snapshot(), kGreen));
        click(window, "cmdyarinaosi"); // the clear undone with the last stroke
        COMPARE_STROKES(kept(), (Strokes{across, shorter}));

        click(window, "cmdtugi");
        QVERIFY(kept().isEmpty());
        click(window, "cmdyarinaosi"); // the last problem's board, as the picture does
        COMPARE_STROKES(kept(), (Strokes{across, shorter}));
        click(window, "cmdrensyu");
        QVERIFY(kept().isEmpty());
    }

    // The shortest distance between two segments, by which ink_erase checks the eraser's cuts.
    void segment_distance_data()
    {
        QTest::addColumn<QLineF>("ab");
        QTest::addColumn<QLineF>("cd");
        QTest::addColumn<qreal>("distance");
        QTest::addRow("crossing") << QLineF(0, 0, 10, 10) << QLineF(0, 10, 10, 0) << 0.0;
        QTest::addRow("parallel") << QLineF(0, 0, 10, 0) << QLineF(0, 3, 10, 3) << 3.0;
        QTest::addRow("end beside a middle") << QLineF(5, 4, 5, 9) << QLineF(0, 0, 10, 0) << 4.0;
        QTest::addRow("ends apart") << QLineF(0, 0, 1, 0) << QLineF(4, 4, 9, 9) << 5.0;
        QTest::addRow("a point") << QLineF(3, 5, 3, 5) << QLineF(0, 1, 10, 1) << 4.0;
    }
    void segment_distance()
    {
        QFETCH(QLineF, ab);
        QFETCH(QLineF, cd);
        QFETCH(qreal, distance);
        QCOMPARE(writing::segment_distance(ab.p1(), ab.p2(), cd.p1(), cd.p2()), distance);
        QCOMPARE(writing::segment_distance(cd.p2(), cd.p1(), ab.p2(), ab.p1()), distance);
    }

    // What one stroke of the eraser leaves of the strokes written with the pen, on Ink alone.
    // The eraser is 10 wide, so it paints over what of a path lies closer than 5 to its own.
    void ink_erase_data()
    {
        QTest::addColumn<Strokes>("written");
        QTest::addColumn<qreal>("pen");  // the pen's width
        QTest::addColumn<QList<QPointF>>("eraser");
        QTest::addColumn<Strokes>("left");
        const QList<QPointF> line = {{0, 0}, {100, 0}};
        const Strokes one = {line};
        const qreal chord = 5 * std::sqrt(2.0);  // half the eraser's, crossing the path at 45°

        QTest::addRow("beside") << one << 10.0 << QList<QPointF>{{0, 20}, {100, 20}} << one;
        QTest::addRow("grazing the ink's edge") << one << 10.0 << QList<QPointF>{{0, 8}, {100, 8}} << one;
        QTest::addRow("its edge along the path") << one << 10.0 << QList<QPointF>{{0, 5}, {100, 5}} << one;
        QTest::addRow("across the middle")
            << one << 10.0 << QList<QPointF>{{50, -20}, {50, 20}}
            << Strokes{{{0, 0}, {45, 0}}, {{55, 0}, {100, 0}}};
        QTest::addRow("across at 45°") << one << 10.0 << QList<QPointF>{{30, -20}, {70, 20}}
                                        << Strokes{{{0, 0}, {50 - chord, 0}}, {{50 + chord, 0}, {100, 0}}};
        // The round end of the eraser, 3 short of the path, reaches 4 along it either way.
        QTest::addRow("its round end") << one << 10.0 << QList<QPointF>{{50, -20}, {50, -3}}
                                       << Strokes{{{0, 0}, {46, 0}}, {{54, 0}, {100, 0}}};
        QTest::addRow("a dot of the eraser") << one << 10.0 << QList<QPointF>{{50, 3}, {50, 3}}
                                             << Strokes{{{0, 0}, {46, 0}}, {{54, 0}, {100, 0}}};
        QTest::addRow("across the end") << one << 10.0 << QList<QPointF>{{97, -20}, {97, 20}}
                                        << Strokes{{{0, 0}, {92, 0}}};
        QTest::addRow("across the start") << one << 10.0 << QList<QPointF>{{3, -20}, {3, 20}}
                                          << Strokes{{{8, 0}, {100, 0}}};
        QTest::addRow("along all of it") << one << 10.0 << QList<QPointF>{{0, 0}, {100, 0}} << Strokes{};
        QTest::addRow("over a corner") << Strokes{{{0, 0}, {50, 0}, {50, 50}}} << 10.0
                                       << QList<QPointF>{{50, 0}, {50, 0}}
                                       << Strokes{{{0, 0}, {45, 0}}, {{50, 5}, {50, 50}}};
        QTest::addRow("across both arms")
            << Strokes{{{0, 0}, {0, 60}, {40, 60}, {40, 0}}} << 10.0 << QList<QPointF>{{-20, 30}, {60, 30}}
            << Strokes{{{0, 0}, {0, 25}}, {{0, 35}, {0, 60}, {40, 60}, {40, 35}}, {{40, 25}, {40, 0}}};
        // The pieces take the stroke's place among the others.
        const QList<QPointF> above = {{0, -50}, {100, -50}};
        const QList<QPointF> below = {{0, 50}, {100, 50}};
        QTest::addRow("among others") << Strokes{above, line, below} << 10.0
                                      << QList<QPointF>{{50, -20}, {50, 20}}
                                      << Strokes{above, {{0, 0}, {45, 0}}, {{55, 0}, {100, 0}}, below};
        // The eraser's second segment cuts the piece that its first left.
        QTest::addRow("two cuts in one stroke of the eraser")
            << one << 10.0 << QList<QPointF>{{50, -20}, {50, 20}, {80, 20}, {80, -20}}
            << Strokes{{{0, 0}, {45, 0}}, {{55, 0}, {75, 0}}, {{85, 0}, {100, 0}}};
        // A piece is kept if it reaches as far as the stroke is wide.
        QTest::addRow("a leftover a little longer than the pen is wide")
            << one << 10.0 << QList<QPointF>{{84, -20}, {84, 20}}
            << Strokes{{{0, 0}, {79, 0}}, {{89, 0}, {100, 0}}};
        QTest::addRow("a leftover a little shorter goes")
            << one << 10.0 << QList<QPointF>{{86, -20}, {86, 20}} << Strokes{{{0, 0}, {81, 0}}};
        QTest::addRow("the stroke's own width counts")
            << one << 20.0 << QList<QPointF>{{80, -20}, {80, 20}} << Strokes{{{0, 0}, {75, 0}}};
        // A curl, a path of 16 in a box of 7 by 6, is a dot.
        QTest::addRow("a curl left over goes")
            << Strokes{{{0, 0}, {50, 0}, {54, 2}, {50, 4}, {54, 6}}} << 10.0
            << QList<QPointF>{{42, -20}, {42, 20}}
            << Strokes{{{0, 0}, {37, 0}}};
        // What the eraser does not cut stays, however short.
        const Strokes dot = {{{50, 0}, {50, 0}}};
        QTest::addRow("a dot beside") << dot << 10.0 << QList<QPointF>{{0, 8}, {100, 8}} << dot;
        QTest::addRow("a dot erased") << dot << 10.0 << QList<QPointF>{{0, 4}, {100, 4}} << Strokes{};
    }
    void ink_erase()
    {
        QFETCH(Strokes, written);
        QFETCH(qreal, pen);
        QFETCH(QList<QPointF>, eraser);
        QFETCH(Strokes, left);
        const qreal width = 10;
        writing::Ink ink;
        for (const handwriting::Stroke& s : written) {
            ink.start();
            for (qsizetype i = 1; i < s.size(); ++i)
                ink.pen(s[i - 1], s[i], pen);
        }
        QCOMPARE(ink.strokes(), written);
        ink.start();
        for (qsizetype i = 1; i < eraser.size(); ++i)
            ink.erase(eraser[i - 1], eraser[i], width);
        COMPARE_STROKES(ink.strokes(), left);
        // Nothing that is left lies under the eraser.
        for (const handwriting::Stroke& s : ink.strokes())
            for (qsizetype i = 1; i < s.size(); ++i)
                for (qsizetype k = 1; k < eraser.size(); ++k)
                    QVERIFY(writing::segment_distance(s[i - 1], s[i], eraser[k - 1], eraser[k])
                            >= width / 2 - 1e-9);
        ink.undo();
        QCOMPARE(ink.strokes(), written);
    }

    // Undo and clear after a cut: one level, kept at each stroke start; the pen then opens a
    // stroke of its own after the pieces.
    void ink_undo_after_a_cut()
    {
        writing::Ink ink;
        const handwriting::Stroke line = {{0, 0}, {50, 0}, {100, 0}};
        ink.start();
        ink.pen(line[0], line[1], 10);
        ink.pen(line[1], line[2], 10);
        ink.start();
        ink.erase({25, -20}, {25, 20}, 10);
        const Strokes cut = {{{0, 0}, {20, 0}}, {{30, 0}, {50, 0}, {100, 0}}};
        COMPARE_STROKES(ink.strokes(), cut);
        ink.start();
        ink.erase({75, -20}, {75, 20}, 10);
        const Strokes twice = {{{0, 0}, {20, 0}}, {{30, 0}, {50, 0}, {70, 0}}, {{80, 0}, {100, 0}}};
        COMPARE_STROKES(ink.strokes(), twice);
        ink.undo();
        COMPARE_STROKES(ink.strokes(), cut);
        ink.undo();
        COMPARE_STROKES(ink.strokes(), cut);
        ink.start();
        ink.pen({0, 50}, {100, 50}, 10);
        COMPARE_STROKES(ink.strokes(), (cut + Strokes{{{0, 50}, {100, 50}}}));
        ink.start();
        ink.clear();
        QVERIFY(ink.strokes().isEmpty());
        ink.undo();
        COMPARE_STROKES(ink.strokes(), (cut + Strokes{{{0, 50}, {100, 50}}}));
    }

    // What the second look's row says for the checks of an answer's characters, and
    // whether that is the computer agreeing.
    void label_texts_data()
    {
        QTest::addColumn<QList<CharacterCheck>>("checks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");
        QTest::addRow("seen") << QList{check(u"湖", Verdict::Seen, u"胡")}
                              << QStringLiteral("コンピュータにも「湖」に見えたよ") << true;
        QTest::addRow("not seen") << QList{check(u"湖", Verdict::NotSeen, u"胡")}
                                  << QStringLiteral("コンピュータには「胡」に見えたよ") << false;
        QTest::addRow("no guess") << QList{check(u"湖", Verdict::NotSeen)}
                                  << QStringLiteral("コンピュータには「湖」に見えなかったよ") << false;
        QTest::addRow("both halves seen")
            << QList{check(u"勉", Verdict::Seen, u"勉"), check(u"強", Verdict::Seen, u"弓")}
            << QStringLiteral("コンピュータにも「勉強」に見えたよ") << true;
        // Half by half, the seen one first, even when its first guess was another.
        QTest::addRow("first half not seen")
            << QList{check(u"漢", Verdict::NotSeen, u"港"), check(u"字", Verdict::Seen, u"守")}
            << QStringLiteral("「字」は 見えたよ。\n「漢」は「港」に 見えたよ。") << false;
        QTest::addRow("second half without a guess")
            << QList{check(u"勉", Verdict::Seen, u"勉"), check(u"強", Verdict::NotSeen)}
            << QStringLiteral("「勉」は 見えたよ。\n「強」は 見えなかったよ。") << false;
        QTest::addRow("one half not written")
            << QList{check(u"勉", Verdict::Seen, u"勉"), check(u"強", Verdict::NoStrokes)}
            << QStringLiteral("「勉」は 見えたよ。\n「強」は 見つからなかったよ。") << false;
        QTest::addRow("neither half seen")
            << QList{check(u"勉", Verdict::NotSeen, u"免"), check(u"強", Verdict::NotSeen, u"弓")}
            << QStringLiteral("「勉」は「免」に 見えたよ。\n「強」は「弓」に 見えたよ。") << false;
        QTest::addRow("no strokes") << QList{check(u"湖", Verdict::NoStrokes)} << QString() << false;
        QTest::addRow("no strokes in either half")
            << QList{check(u"勉", Verdict::NoStrokes), check(u"強", Verdict::NoStrokes)} << QString() << false;
        QTest::addRow("model unreadable") << QList{check(u"湖", Verdict::Unavailable)} << QString() << false;
        QTest::addRow("empty answer") << QList<CharacterCheck>{} << QString() << false;
    }
    void label_texts()
    {
        QFETCH(QList<CharacterCheck>, checks);
        QFETCH(QString, text);
        QFETCH(bool, good);
        QCOMPARE(writing::second_look_text(checks), (writing::LookText{text, good && !text.isEmpty()}));
    }

    // What the stroke-order row says: the first fault, character by character; praise only
    // when a character with a reference was written right and none was wrong.
    void order_texts_data()
    {
        QTest::addColumn<QList<OrderCheck>>("checks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");
        QTest::addRow("right") << QList{order(u"木", OrderVerdict::Right, 4, 4)}
                               << QStringLiteral("書き順も ばっちり！") << true;
        QTest::addRow("too few") << QList{order(u"右", OrderVerdict::TooFew, 5, 4)}
                                 << QStringLiteral("5かく で かくよ（4かく だったね）") << false;
        QTest::addRow("too many") << QList{order(u"三", OrderVerdict::TooMany, 3, 4)}
                                  << QStringLiteral("3かく で かくよ（4かく だったね）") << false;
        QTest::addRow("out of order") << QList{order(u"木", OrderVerdict::OutOfOrder, 4, 4, 3)}
                                      << QStringLiteral("3かくめ の 書き順が ちがうかも") << false;
        QTest::addRow("reversed") << QList{order(u"木", OrderVerdict::Reversed, 4, 4, 2)}
                                  << QStringLiteral("2かくめ は むきが ぎゃくかも") << false;
        QTest::addRow("a kana: nothing") << QList{order(u"の", OrderVerdict::Unknown, 0, 1)} << QString() << false;
        QTest::addRow("nothing written") << QList{order(u"木", OrderVerdict::NoStrokes, 4, 0)} << QString() << false;
        QTest::addRow("both halves right")
            << QList{order(u"漢", OrderVerdict::Right, 13, 13), order(u"字", OrderVerdict::Right, 6, 6)}
            << QStringLiteral("書き順も ばっちり！") << true;
        QTest::addRow("second half out of order")
            << QList{order(u"漢", OrderVerdict::Right, 13, 13), order(u"字", OrderVerdict::OutOfOrder, 6, 6, 4)}
            << QStringLiteral("「字」の 4かくめ の 書き順が ちがうかも") << false;
        QTest::addRow("first half short, second reversed")
            << QList{order(u"漢", OrderVerdict::TooFew, 13, 12), order(u"字", OrderVerdict::Reversed, 6, 6, 1)}
            << QStringLiteral("「漢」は 13かく で かくよ（12かく だったね）") << false;
        QTest::addRow("a kana beside a right kanji")
            << QList{order(u"お", OrderVerdict::Unknown, 0, 3), order(u"話", OrderVerdict::Right, 13, 13)}
            << QStringLiteral("書き順も ばっちり！") << true;
        QTest::addRow("one half not written")
            << QList{order(u"勉", OrderVerdict::Reversed, 10, 10, 7), order(u"強", OrderVerdict::NoStrokes, 11, 0)}
            << QStringLiteral("「勉」の 7かくめ は むきが ぎゃくかも") << false;
    }
    void order_texts()
    {
        QFETCH(QList<OrderCheck>, checks);
        QFETCH(QString, text);
        QFETCH(bool, good);
        QCOMPARE(writing::order_text(checks), (writing::LookText{text, good}));
    }

    // ますめ: off at first; on, the board shows one cell of the guide cross per character of
    // the answer on its screen and nowhere in its picture; kept for the user.
    void guide_cross_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addRow("one character") << QStringLiteral("湖");
        QTest::addRow("two characters") << QStringLiteral("勉強");
    }
    void guide_cross()
    {
        QFETCH(QString, answer);
        set = set_of(answer);
        open();
        QAction* guide = item("mnumasume");
        QVERIFY(guide->isCheckable() && guide->isEnabled() && !guide->isChecked());
        QVERIFY(board()->guide_rects().isEmpty());
        QCOMPARE(board()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 board()->snapshot().convertToFormat(QImage::Format_RGB32));
        trigger(window, "mnumasume");
        QCOMPARE(handed_back, (QList<data::WritingHelps>{{false, true, true, true}}));
        QCOMPARE(board()->guide_rects().size(), answer.size());
        const QImage screen = board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(screen != board()->snapshot().convertToFormat(QImage::Format_RGB32));
        QVERIFY(all_of_colour(board()->snapshot(), kGreen));
        // The next problem keeps it; switched off, the screen is the picture again.
        click(window, "cmdtugi");
        QCOMPARE(board()->guide_rects().size(), answer.size());
        trigger(window, "mnumasume");
        QVERIFY(board()->guide_rects().isEmpty());
        // Remembered: the next drill starts with it.
        testing::delete_all_windows();
        helps.masume = true;
        open();
        QVERIFY(item("mnumasume")->isChecked());
        QCOMPARE(board()->guide_rects().size(), answer.size());
    }

    // The child's strokes looked at for their number, order and direction, through the
    // drill: 木 written as the school writes it, then with a fault each, as the table's own
    // strokes drawn on the board.
    void order_looked_at_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::addRow("as in school") << "none" << QStringLiteral("書き順も ばっちり！");
        QTest::addRow("two strokes swapped") << "swap" << QStringLiteral("1かくめ の 書き順が ちがうかも");
        QTest::addRow("one reversed") << "reverse" << QStringLiteral("2かくめ は むきが ぎゃくかも");
        QTest::addRow("one missing") << "missing" << QStringLiteral("4かく で かくよ（3かく だったね）");
        QTest::addRow("one extra") << "extra" << QStringLiteral("4かく で かくよ（5かく だったね）");
    }
    void order_looked_at()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        if (!sources.looks.stroke_order)
            QSKIP("no stroke-order table: install python3-kanjidraw and build again");
        const auto reference = sources.looks.stroke_order->of(u"木");
        QVERIFY(reference);
        Strokes strokes = written_reference(*reference, QRectF(70, 10, 360, 360), 3);
        if (fault == "swap")
            strokes.swapItemsAt(0, 1);
        else if (fault == "reverse")
            std::reverse(strokes[1].begin(), strokes[1].end());
        else if (fault == "missing")
            strokes.removeLast();
        else if (fault == "extra")
            strokes.append({{300, 300}, {330, 330}});
        set = set_of(QStringLiteral("木"));
        helps.konpyuta = false;
        open();
        hold_looks();
        for (const handwriting::Stroke& s : strokes)
            stroke(board(), s);
        click(window, "cmdtasikame");
        QCOMPARE(order_said(), QString());
        run_held();
        QCOMPARE(order_said(), text);
        QCOMPARE(said(), QString());
        // Praise in green, advice in blue, each with the pencil beside it.
        const bool good = fault == "none";
        QCOMPARE(get<QLabel>("lblkakijyun")->palette().color(QPalette::WindowText),
                 good ? QColor(0, 100, 0) : QColor(0, 0, 160));
        QVERIFY(!get<QLabel>("imgkakijyun")->pixmap().isNull());
        QVERIFY(get<QLabel>("imgkonpyuta")->pixmap().isNull());
        // The child still marks; the next problem starts with nothing said.
        QVERIFY(get("cmdmaru")->isEnabled());
        click(window, "cmdtugi");
        QCOMPARE(order_said(), QString());
        QVERIFY(get<QLabel>("imgkakijyun")->pixmap().isNull());
    }

    // Without its model the item is disabled and unchecked, its tool tip naming the file,
    // and たしかめ says nothing.
    void model_missing()
    {
        sources.looks = writing::find_look_sources(folder->file(QStringLiteral("handwriting-ja-grade1to3.model")),
                                                   kStrokeTable);
        open();
        QAction* look = item("mnukonpyuta");
        QVERIFY(!look->isEnabled());
        QVERIFY(!look->isChecked());
        // Built without recognition, the tool tip says that instead.
        const QString why = kModel.isEmpty() ? QStringLiteral("libzinnia-dev")
                                             : QStringLiteral("handwriting-ja-grade1to3.model");
        QVERIFY2(look->toolTip().contains(why), qPrintable(look->toolTip()));
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("三"));
        QCOMPARE(said(), QString());
        // The choice of the user is not overwritten by a missing model: nothing is handed back.
        QVERIFY(handed_back.isEmpty());
    }

#if defined(KANJI_TEST_HANDWRITING)
    // たしかめ shows the model at once; the look runs elsewhere and its text comes after.
    // A look still under way when the next problem comes is never said.
    void check_returns_before_recognition()
    {
        const Fixture written = fixture("san");
        open();
        hold_looks();
        for (const handwriting::Stroke& s : written.strokes)
            stroke(board(), s);
        click(window, "cmdtasikame");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("三"));
        QVERIFY(get("cmdmaru")->isEnabled());
        QCOMPARE(held.size(), 1);
        QCOMPARE(said(), QString());
        run_held();
        QCOMPARE(said(), QStringLiteral("コンピュータにも「三」に見えたよ"));
        // The child still marks; the look changes nothing of it.
        click(window, "cmdbatu");
        QCOMPARE(text(window, "lblkotae"), QStringLiteral("×"));
        QCOMPARE(said(), QStringLiteral("コンピュータにも「三」に見えたよ"));

        click(window, "cmdtugi");
        QCOMPARE(said(), QString());
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        click(window, "cmdtugi");
        run_held();
        QCOMPARE(said(), QString());
    }

    // Nothing is looked at without strokes, for an empty answer, or when the child switched
    // the look off; switching it off also takes away what was said.
    void nothing_to_look_at()
    {
        set.problems[testing::asking_order({})[1]].answer = QString();
        open();
        hold_looks();
        QVERIFY(item("mnukonpyuta")->isChecked());
        click(window, "cmdtasikame"); // no strokes
        QVERIFY(held.isEmpty());
        QCOMPARE(said(), QString());
        click(window, "cmdtugi");
        stroke(board(), {{120, 90}, {380, 92}}); // an empty answer
        click(window, "cmdtasikame");
        QVERIFY(held.isEmpty());
        click(window, "cmdtugi");
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        run_held();
        QVERIFY(!said().isEmpty());
        trigger(window, "mnukonpyuta");
        QVERIFY(!item("mnukonpyuta")->isChecked());
        QCOMPARE(said(), QString());
        QCOMPARE(handed_back, (QList<data::WritingHelps>{{false, false}}));
        // The stroke order is still looked at, and only it is said.
        click(window, "cmdtugi");
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        run_held();
        QCOMPARE(said(), QString());
        QCOMPARE(order_said(), QStringLiteral("3かく で かくよ（1かく だったね）"));
        trigger(window, "mnukakijyun_mite");
        QCOMPARE(order_said(), QString());
        QCOMPARE(handed_back.last(), (data::WritingHelps{false, false, false, false}));
        click(window, "cmdtugi");
        stroke(board(), {{120, 90}, {380, 92}});
        click(window, "cmdtasikame");
        QVERIFY(held.isEmpty());
        QCOMPARE(said(), QString());
        QCOMPARE(order_said(), QString());

        // Remembered: the next drill, given what was handed back, starts with the looks off.
        testing::delete_all_windows();
        helps = handed_back.last();
        open();
        QVERIFY(!item("mnukonpyuta")->isChecked());
        QVERIFY(item("mnukonpyuta")->isEnabled());
        QVERIFY(!item("mnukakijyun_mite")->isChecked());
    }

    // Answers written on the board as the fixtures hold them: what the computer saw, with
    // a two-character answer split into its halves. The strokes of 三 written for 十 are
    // not seen as 十.
    void prepared_strokes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addRow("三") << "san" << "三" << "コンピュータにも「三」に見えたよ";
        QTest::addRow("十") << "juu" << "十" << "コンピュータにも「十」に見えたよ";
        QTest::addRow("川") << "kawa" << "川" << "コンピュータにも「川」に見えたよ";
        QTest::addRow("山川") << "yamakawa" << "山川" << "コンピュータにも「山川」に見えたよ";
        QTest::addRow("三 for 十") << "san" << "十" << "コンピュータには「三」に見えたよ\nコンピュータも まちがえることが あるよ。";
        QTest::addRow("大木 for 大水") << "taiboku" << "大水"
                                      << "「大」は 見えたよ。\n「水」は「木」に 見えたよ。\nコンピュータも まちがえることが あるよ。";
    }
    void prepared_strokes()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        const Fixture written = this->fixture(fixture);
        QVERIFY(!written.strokes.isEmpty());
        set = set_of(answer);
        open();
        QCOMPARE(QSizeF(board()->size()), written.board);
        hold_looks();
        for (const handwriting::Stroke& s : written.strokes)
            stroke(board(), s);
        QCOMPARE(kept(), written.strokes);
        click(window, "cmdtasikame");
        run_held();
        QCOMPARE(said(), text);
    }

    // Once a run, the first time the computer does not see the answer, the child is told
    // that it can be wrong; its doubt in orange beside the puzzled screen, its agreement in
    // green beside the smiling one.
    void computer_can_be_wrong_once_a_run()
    {
        const Fixture written = fixture("san");
        set = set_of(QStringLiteral("十"));
        set.problems[testing::asking_order({})[2]].answer = QStringLiteral("三");
        helps.kakijyun_mite = false;
        open();
        hold_looks();
        const QString doubt = QStringLiteral("コンピュータには「三」に見えたよ");
        QList<QImage> pictures;
        for (const QString& expected : {doubt + u'\n' + kComputersErr, doubt, QStringLiteral("コンピュータにも「三」に見えたよ")}) {
            for (const handwriting::Stroke& s : written.strokes)
                stroke(board(), s);
            click(window, "cmdtasikame");
            run_held();
            QCOMPARE(said(), expected);
            const bool agrees = expected.startsWith(QStringLiteral("コンピュータにも"));
            QCOMPARE(get<QLabel>("lblkonpyuta")->palette().color(QPalette::WindowText),
                     agrees ? QColor(0, 100, 0) : QColor(176, 72, 0));
            pictures << get<QLabel>("imgkonpyuta")->pixmap().toImage();
            QVERIFY(!pictures.last().isNull());
            click(window, "cmdtugi");
        }
        QCOMPARE(pictures[1], pictures[0]);
        QVERIFY(pictures[2] != pictures[0]);
        QCOMPARE(order_said(), QString());
    }

    // On the drill's own worker thread: the label is filled when the look is done, and the
    // recogniser goes with the drill.
    void worker_thread()
    {
        const Fixture written = fixture("kawa");
        QVERIFY(!written.strokes.isEmpty());
        set = set_of(QStringLiteral("川"));
        open();
        for (const handwriting::Stroke& s : written.strokes)
            stroke(board(), s);
        QPointer<writing::SecondLook> look = testing::child<writing::SecondLook>(window.data(), "second_look");
        QSignalSpy said_spy(look.data(), &writing::SecondLook::said);
        click(window, "cmdtasikame");
        QVERIFY(said_spy.wait(10000));
        QCOMPARE(said(), QStringLiteral("コンピュータにも「川」に見えたよ"));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(look.isNull());
    }
#endif
};

KANJI_TEST_MAIN(tst_writing_aids, 1016, 762)

#include "tst_writing_aids.moc"

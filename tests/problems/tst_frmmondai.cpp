// The problem editor, driven through its controls: what it shows, what it asks, what it
// hands over to be saved, and the bytes of the files saved. It is opened from the title
// screen, so that saving goes through the navigator to the store's thread, as in the
// program; save_waits_for_the_answer alone answers the editor itself.

#include "app/navigator.h"
#include "data/drill.h"
#include "data/session.h"
#include "data/store_worker.h"
#include "problems/frmmondai.h"
#include "reading/frmkanjiy1.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "writing/frmkanjik.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace testing;

namespace {

// A problem as keystrokes: the position and length stay text because type_problem types them into
// Text3 and Text4, and problem_of turns them into numbers for comparison with stored sets.
struct Problem {
    const char16_t* sentence;
    const char16_t* answer;
    // Counted in characters from 1. In あたらしいはし the はし that 橋 replaces starts at the sixth
    // character, so "6", with a length of "2".
    const char* pos;
    // Length of the kana the answer stands for, not of the answer itself: 注意 has two characters
    // but its チュウイ counts four, the small ュ being one of them.
    const char* len;
};

// The ten problems of fixtures/ten.ka3, as a teacher types them.
constexpr Problem kTen[] = {
    {u"みずうみでおよぐ", u"湖", "1", "4"},   {u"あたらしいはし", u"橋", "6", "2"},
    {u"さかみちをのぼる", u"坂道", "1", "4"}, {u"えきまであるく", u"駅", "1", "2"},
    {u"にわにはなをうえる", u"植", "7", "1"}, {u"くすりをのむ", u"薬", "1", "3"},
    {u"さむいふゆ", u"寒", "1", "2"},         {u"しあわせなひ", u"幸", "1", "4"},
    {u"ゆびで、さす", u"指", "1", "2"},       {u"チュウイする", u"注意", "1", "4"},
};

// The tables hold char16_t literals so that they can be constexpr; a QString is built from them at
// each use.
QString str(const char16_t* s) { return QString::fromUtf16(s); }

// Reading offers both extensions while saving offers ka3 alone, so the two filters are compared
// separately.
const QString kLoadFilter = QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam");
const QString kSaveFilter = QStringLiteral("漢字問題３年|*.ka3");
const QString kCountText = QStringLiteral("問題は１０問必ず作成してください。");
const QString kCountTitle = QStringLiteral("問題数がたりません。");
const QString kDeleteQuestion = QStringLiteral("この問題を消していいですか。もどすことはできません。");
const QString kLastProblem = QStringLiteral("この問題が最後です。");
const QString kStillThere = QStringLiteral("作った問題はそのまま残っています。");

// The expected form of a typed problem. The numbers go through int and are narrowed to the 16 bits
// the set keeps; the values in kTen are single digits, so nothing is lost.
data::Problem problem_of(const Problem& p)
{
    return {str(p.sentence), str(p.answer), static_cast<qint16>(QByteArray(p.pos).toInt()),
            static_cast<qint16>(QByteArray(p.len).toInt())};
}

// The problems of kTen but the one at `deleted` (-1: none).
QList<data::Problem> ten_without(int deleted = -1)
{
    QList<data::Problem> problems;
    // With -1 no index matches and all ten are kept in order; with 3 the list holds indexes 0 to 2
    // and then 4 to 9, nine in all.
    for (int i = 0; i < 10; ++i)
        if (i != deleted)
            problems << problem_of(kTen[i]);
    return problems;
}

// The bytes of a set file holding `problems`.
QByteArray file_of(const QList<data::Problem>& problems)
{
    // The text can be absent when the set cannot be written out; the result is then empty bytes.
    const auto text = data::problem_set_text({problems});
    return text ? sjis(*text) : QByteArray();
}

// A control's place in its window.
QRect place_in(QWidget* window, QWidget* control)
{
    // mapTo is used because a control may sit inside the central widget, where its own geometry
    // would be relative to that parent and not to the window.
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so every row starts
// with a new folder, new fakes and a newly opened editor. The tests queue the answers to dialogs
// and questions in `fake` before the click that asks for them, and afterwards read what was asked
// from its lists.
class tst_frmmondai : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    // Stands in for the dialogs, the questions and the random draws. `files` and `answers` are
    // queues used up one entry per request; with nothing queued a file dialog counts as cancelled
    // and a yes/no question as answered No.
    std::unique_ptr<FakeServices> fake;
    // Works on the folder's worker, so it has to be destroyed before `folder` is replaced or
    // released.
    std::unique_ptr<Navigator> navigator;
    // The windows are deleted behind the tests' back by delete_all_windows and by the navigator,
    // so a QPointer is held: it turns null with the editor instead of dangling.
    QPointer<frmmondai> w;

    // The editor as the title screen's 問題をつくる opens it, with `mondai_folder` the problem
    // folder of the session.
    void open_editor(const QString& mondai_folder = QString::fromLatin1(data::kAppPathToken))
    {
        // The old windows go first, then the navigator that worked with them, so that shown_window
        // below can find only windows of the new run.
        delete_all_windows();
        navigator.reset();
        data::Session session;
        session.settings.mondai_folder = mondai_folder;
        navigator = std::make_unique<Navigator>(folder->worker(), session, writing::AidSources{});
        navigator->start();
        frmhyosi* title = shown_window<frmhyosi>();
        // A failing QVERIFY returns from this helper alone; the test is marked failed, but the
        // caller's next statement still runs.
        QVERIFY(title);
        click(title, "cmdmondai");
        w = shown_window<frmmondai>();
        QVERIFY(w);
        // What the title said of a problem folder that is gone is not the editor's.
        fake->messages.clear();
    }
    // 保存する, the save dialog answered with `path` (cancelled when empty), once the store's
    // thread has answered.
    void save_as(const QString& path)
    {
        // An empty path queues nothing, which the fake dialog answers as a cancel. Queuing an
        // empty string instead would leave an entry in the queue for a later dialog.
        if (!path.isEmpty())
            fake->files.enqueue(path);
        click(w, "cmdhozon");
        // The file is written on another thread and the editor hears of it afterwards. Without
        // this wait the checks that follow would see the set still on show and perhaps no file.
        folder->settle();
    }
    // The problems the editor holds, as もどる to the first and 次の問題 from there show them,
    // numbers too (a set read from a file shows its numbers when stepping forward).
    void compare_steps(const QList<data::Problem>& expected)
    {
        // As many presses as a set has places reach the first problem from wherever the editor
        // stands; the presses left over are harmless, since もどる on the first problem stays there.
        for (int i = 0; i < data::kProblemSlots; ++i)
            click(w, "cmdmodoru");
        // Stepping forward also keeps the boxes of the problem being left, so this walk can change
        // a set whose number boxes are shown empty. Use it on a set that counts as read from a
        // file.
        for (int i = 0; i < expected.size(); ++i) {
            if (i > 0)
                click(w, "cmdtugi");
            // Names the failing problem in the test output, counted from 1 as in the window's
            // labels.
            const QByteArray where = "problem " + QByteArray::number(i + 1);
            QVERIFY2(text(w, "Text1") == expected[i].sentence, where);
            QVERIFY2(text(w, "Text2") == expected[i].answer, where);
            QVERIFY2(text(w, "Text3") == QString::number(expected[i].pos), where);
            QVERIFY2(text(w, "Text4") == QString::number(expected[i].len), where);
        }
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(w, name); }
    // Expects empty boxes: a number box takes a single typed character, so a digit already there
    // would keep the new one out.
    void type_problem(const Problem& p)
    {
        type_text(box("Text1"), str(p.sentence));
        type_text(box("Text2"), str(p.answer));
        type_text(box("Text3"), QString::fromLatin1(p.pos));
        type_text(box("Text4"), QString::fromLatin1(p.len));
    }
    // Types the ten problems with 次の問題 after each of the first nine.
    void type_ten()
    {
        // 次の問題 stores a problem as it leaves it, so nine presses store nine problems. The tenth
        // stays in the boxes, from where saving takes it; a press there would only change the
        // label.
        for (int i = 0; i < 10; ++i) {
            type_problem(kTen[i]);
            if (i < 9)
                click(w, "cmdtugi");
        }
    }
    QByteArray fixture() const
    {
        // The path is looked up by QtTest, so the test does not depend on the directory it is
        // started from. A fixture that cannot be opened gives empty bytes.
        QFile file(QFINDTESTDATA("fixtures/ten.ka3"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
    // Reads `bytes` as the file `name` of the program's folder through よみこむ.
    void read_set(const QByteArray& bytes, const QString& name = QStringLiteral("old.ka3"))
    {
        // The file has to exist and its path be queued before the click, which opens the dialog
        // and reads the file. Callers check the result at once, without settle, since reading is
        // done when the click returns.
        folder->write(name, bytes);
        fake->files.enqueue(folder->file(name));
        click(w, "cmdyomikomu");
    }
    // Pass false for `numbers` where the editor shows a sentence and an answer but leaves both
    // number boxes empty, as it does when stepping forward through a set that was typed and not
    // read.
    void compare_boxes(const Problem& p, bool numbers = true)
    {
        QCOMPARE(text(w, "Text1"), str(p.sentence));
        QCOMPARE(text(w, "Text2"), str(p.answer));
        QCOMPARE(text(w, "Text3"), numbers ? QString::fromLatin1(p.pos) : QString());
        QCOMPARE(text(w, "Text4"), numbers ? QString::fromLatin1(p.len) : QString());
    }

private slots:
    void init()
    {
        // The folder comes first because the navigator works on its worker, and the fakes come
        // before the editor because open_editor clears their messages.
        folder = std::make_unique<TestFolder>();
        fake = std::make_unique<FakeServices>();
        open_editor();
    }

    void cleanup()
    {
        // The reverse of the order of setting up: windows, navigator, fakes, and the folder last,
        // once nothing is left that uses its worker or its files.
        delete_all_windows();
        navigator.reset();
        fake.reset();
        folder.reset();
    }

    void opens_with_one_empty_problem()
    {
        // The number label is written differently depending on how the problem came on show: 第１問
        // with a full-width digit when opened, 第1問 after reading, 第 1 問 with spaces after
        // stepping, 第10問 on pressing next at the tenth. The exact strings in these tests tell
        // those paths apart.
        QCOMPARE(w->windowTitle(), QStringLiteral("問題を作る"));
        QCOMPARE(text(w, "Label1"), QStringLiteral("第１問"));
        // The count stays blank on a fresh set until a step is taken.
        QCOMPARE(text(w, "Label2"), QString());
        QCOMPARE(w->focusWidget(), box("Text1"));
        // The set holds that one problem: the next makes two.
        click(w, "cmdtugi");
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 2 問です。"));
    }

    // The boxes and buttons lie inside the window apart from one another, every caption
    // reads whole, and no label's text runs under a box or a button.
    void controls_lie_apart_inside_the_window()
    {
        // The area is taken from the central widget so that a control reaching under the menu bar
        // would be caught, which the window's whole rectangle would let pass.
        const QRect area(w->centralWidget()->mapTo(w, QPoint(0, 0)), w->centralWidget()->size());
        QVERIFY(w->rect().contains(area));
        // Name and place of each box and button in window coordinates, gathered first so that the
        // pairs can be compared here and the labels checked against the same places below.
        QList<QPair<QString, QRect>> solid;
        for (const char* name : {"Text1", "Text2", "Text3", "Text4", "cmdyomikomu", "cmdmodoru",
                                 "cmdtugi", "cmdkesu", "cmdhozon", "cmdcancel"}) {
            auto* control = child<QWidget>(w, name);
            solid.append({QString::fromLatin1(name), place_in(w, control)});
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                // Width is measured by advance and height by the tight rectangle, the ink alone.
                // Both must be strictly smaller than the button, or the caption would be cut or
                // touch its edge.
                const QFontMetrics metrics(button->font());
                QVERIFY2(metrics.horizontalAdvance(button->text()) < button->width()
                             && metrics.tightBoundingRect(button->text()).height() < button->height(),
                         name);
            }
        }
        for (qsizetype i = 0; i < solid.size(); ++i) {
            // Starting at i + 1 compares each pair once, 45 pairs for ten controls. Rectangles
            // that merely touch do not intersect in QRect's sense, so neighbours may share an
            // edge.
            QVERIFY2(area.contains(solid[i].second), qPrintable(solid[i].first));
            for (qsizetype j = i + 1; j < solid.size(); ++j)
                QVERIFY2(!solid[i].second.intersects(solid[j].second),
                         qPrintable(solid[i].first + u'/' + solid[j].first));
        }
        // The labels' text as drawn: the longest caption of each, at its alignment.
        read_set(fixture());
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
            auto* label = child<QLabel>(w, name);
            // Asks where the text lands inside the label with its alignment and wrapping. The ink
            // is measured because a label's own rectangle may reach further than what it draws.
            const QRect drawn = label->fontMetrics().boundingRect(
                label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, label->text());
            // Wrapped text that needs more lines than the label has room for gives a rectangle
            // taller than the contents, which fails here.
            QVERIFY2(label->contentsRect().contains(drawn), name);
            const QRect on_window = drawn.translated(label->mapTo(w, QPoint(0, 0)));
            QVERIFY2(area.contains(on_window), name);
            for (const auto& [other, place] : solid)
                QVERIFY2(!on_window.intersects(place), qPrintable(QString::fromLatin1(name) + u'/' + other));
        }
    }

    void ten_typed_problems_save_byte_exact()
    {
        const QString problem_folder = folder->subfolder(QStringLiteral("mondai"));
        // The editor opened by init uses the program's folder; this one is opened with a separate
        // problem folder so that the folder the dialog starts in can be told from it.
        open_editor(problem_folder);
        // The first problem is typed apart from the loop so that the labels can be checked after
        // the first step, when the count changes from blank to two.
        type_problem(kTen[0]);
        click(w, "cmdtugi");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 2 問"));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 2 問です。"));
        for (int i = 1; i < 10; ++i) {
            type_problem(kTen[i]);
            if (i < 9)
                click(w, "cmdtugi");
        }
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 10 問"));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));

        save_as(folder->file(QStringLiteral("mondai/new.ka3")));

        QVERIFY(fake->messages.isEmpty());
        // Compares raw bytes, so the encoding, the line ends and the quoting all count, not just
        // the problems read back.
        QCOMPARE(folder->read(QStringLiteral("mondai/new.ka3")), fixture());
        // Exactly one dialog was opened: neither typing nor stepping asks for a file.
        QCOMPARE(fake->file_requests.size(), 1);
        const auto& request = fake->file_requests.constFirst();
        QVERIFY(request.save);
        QCOMPARE(request.folder, problem_folder);
        QCOMPARE(request.filter, kSaveFilter);
        // The extension is given without its dot.
        QCOMPARE(request.default_ext, QStringLiteral("ka3"));
        // A new, empty set follows.
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 1 問"));
        QCOMPARE(text(w, "Label2"), QString());
        QCOMPARE(text(w, "Text1"), QString());
        QCOMPARE(text(w, "Text3"), QString());
        QCOMPARE(w->focusWidget(), box("Text1"));
        // Every problem of the set saved is gone from the editor, which holds one again.
        for (int i = 1; i < 10; ++i) {
            // Nine steps visit places 2 to 10; each would show old text if the saved set had
            // merely been hidden, and the count grows from 2 to 10 as in a new editor.
            click(w, "cmdtugi");
            QCOMPARE(text(w, "Label2"), QStringLiteral("全部で %1 問です。").arg(i + 1));
            QVERIFY(text(w, "Text1").isEmpty() && text(w, "Text2").isEmpty());
        }
    }

    void enter_presses_the_focused_button_or_next()
    {
        // Return is pressed inside a box, where no button has the focus, so it acts as 次の問題.
        type_text(box("Text1"), str(kTen[0].sentence));
        QTest::keyClick(box("Text1"), Qt::Key_Return);
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 2 問"));
        auto* back = child<QPushButton>(w, "cmdmodoru");
        // With the focus on もどる the same key has to press that button; if it still pressed next,
        // the label would read 第 3 問.
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Return);
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 1 問"));
        // The first problem was kept by 次の問題.
        QCOMPARE(text(w, "Text1"), str(kTen[0].sentence));
    }

    void next_on_the_tenth_only_changes_the_label()
    {
        type_ten();
        // Pressed twice to show that nothing builds up: the count stays ten and the boxes keep
        // what was typed.
        for (int press = 0; press < 2; ++press) {
            click(w, "cmdtugi");
            QCOMPARE(text(w, "Label1"), QStringLiteral("第10問"));
            QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
            compare_boxes(kTen[9]);
        }
        // Nor does it keep the tenth problem (saving does): back and forward again, its
        // place is empty.
        click(w, "cmdmodoru");
        click(w, "cmdtugi");
        QCOMPARE(text(w, "Text1"), QString());
        QCOMPARE(text(w, "Text2"), QString());
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
    }

    void save_refused_below_ten_data()
    {
        // One is the set as it is opened, nine the nearest count that must still be refused.
        QTest::addColumn<int>("problems");
        QTest::addRow("one") << 1;
        QTest::addRow("nine") << 9;
    }
    void save_refused_below_ten()
    {
        QFETCH(int, problems);
        for (int i = 0; i < problems; ++i) {
            type_problem(kTen[i]);
            if (i + 1 < problems)
                click(w, "cmdtugi");
        }
        // A path is queued although no dialog should open. If the editor did ask, it would get a
        // usable answer and write x.ka3, and the checks below would notice.
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w, "cmdhozon");
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, kCountText);
        QCOMPARE(fake->messages[0].title, kCountTitle);
        // The count is checked before the dialog opens, so the user is not asked for a name in
        // vain.
        QVERIFY(fake->file_requests.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));
        // The boxes are not kept either: from the problem before, the last one's place is
        // empty (with one problem there is no problem before to step from).
        if (problems > 1) {
            click(w, "cmdmodoru");
            click(w, "cmdtugi");
            QCOMPARE(text(w, "Text1"), QString());
        }
    }

    void failed_read_tells_and_keeps_the_set_data()
    {
        // An empty name stands for a cancelled dialog, and a name with empty bytes for a file that
        // is chosen but does not exist.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("cancelled") << QString() << QByteArray();
        QTest::addRow("missing file") << QStringLiteral("gone.ka3") << QByteArray();
        // The leading number is the index of the last problem, not the count: 0 goes with one
        // problem and 9 with a full set. Here 12 would mean thirteen problems.
        QTest::addRow("count above nine")
            << QStringLiteral("big.ka3") << sjis(QStringLiteral("12\r\n\"やま\",\"山\",1,2\r\n"));
        QTest::addRow("fewer problems than counted")
            << QStringLiteral("short.ka3")
            << sjis(QStringLiteral("2\r\n\"やま\",\"山\",1,2\r\n\"かわ\",\"川\",1,2\r\n"));
        // The count and the layout are valid here, so only the encoding can be the reason for
        // refusing.
        QTest::addRow("not code page 932")
            << QStringLiteral("utf8.ka3") << QStringLiteral("0\r\n\"やま\",\"山\",1,2\r\n").toUtf8();
    }
    void failed_read_tells_and_keeps_the_set()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // A good set is loaded first, so that the checks can tell a set that was kept from one
        // that was emptied or half replaced.
        read_set(fixture());
        QVERIFY(fake->messages.isEmpty());

        if (!bytes.isEmpty())
            folder->write(name, bytes);
        if (!name.isEmpty())
            fake->files.enqueue(folder->file(name));
        click(w, "cmdyomikomu");

        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, QStringLiteral("この問題は読み込めません。"));
        QCOMPARE(fake->messages[0].title, QStringLiteral("エラー"));
        // The last request is the failing one; the fixture's own dialog comes before it in the
        // list.
        const auto& request = fake->file_requests.last();
        QVERIFY(!request.save);
        // The session names the program's folder as the problem folder, so the open dialog starts
        // there.
        QCOMPARE(request.folder, folder->path());
        QCOMPARE(request.filter, kLoadFilter);
        QCOMPARE(text(w, "Label1"), QStringLiteral("第1問"));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[0]);
        // The set read before is what would be saved: handed over whole (to a folder that is
        // not there, so that the editor keeps it).
        QSignalSpy handed(w.data(), &frmmondai::save_asked);
        save_as(folder->file(QStringLiteral("gone/x.ka3")));
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed[0][1].value<data::ProblemSet>(), data::ProblemSet{ten_without()});
        compare_boxes(kTen[0]);
        // No set counts as read now: stepping forward shows empty number boxes.
        click(w, "cmdtugi");
        compare_boxes(kTen[1], false);
    }

    void read_set_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("ka3") << QStringLiteral("old.ka3");
        QTest::addRow("kam") << QStringLiteral("old.kam");
    }
    // Shares its name with the helper that takes bytes. QtTest runs this one, a slot without
    // parameters, while the call inside passes bytes and so picks the helper.
    void read_set()
    {
        QFETCH(QString, name);
        // Leaves a typed problem and a second place behind, so that the count of ten below proves
        // the read replaces the set and does not add to it.
        type_problem(kTen[5]);
        click(w, "cmdtugi");
        read_set(fixture(), name);
        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(fake->file_requests[0].filter, kLoadFilter);
        QCOMPARE(text(w, "Label1"), QStringLiteral("第1問"));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[0]);
        // A set read from a file shows its numbers when stepping forward.
        click(w, "cmdtugi");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 2 問"));
        compare_boxes(kTen[1]);
    }

    void read_numbers_longer_than_the_box_are_kept()
    {
        // Position 10 is こ, the last of the ten characters a sentence may have, and the only
        // position needing two digits. Typing could not enter it, as the box takes one character.
        read_set(sjis(QStringLiteral("0\r\n\"あいうえおかきくけこ\",\"子\",10,1\r\n")));
        QCOMPARE(text(w, "Text3"), QStringLiteral("10"));
        // The step forward stores what the box holds and the step back shows what was stored; a
        // box cut to one character would come back as 1.
        click(w, "cmdtugi");
        click(w, "cmdmodoru");
        QCOMPARE(text(w, "Text3"), QStringLiteral("10"));
    }

    void typed_set_back_and_forward()
    {
        type_problem(kTen[0]);
        click(w, "cmdtugi");
        type_problem(kTen[1]);
        // This opens an empty third place, which is why the count stays at 3 further down although
        // only two problems have text.
        click(w, "cmdtugi");
        click(w, "cmdmodoru");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 2 問"));
        compare_boxes(kTen[1]);
        click(w, "cmdmodoru");
        compare_boxes(kTen[0]);
        // Already on the first problem: the press leaves it there.
        click(w, "cmdmodoru");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 1 問"));

        click(w, "cmdtugi");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 2 問"));
        // Stepping back showed the numbers of this same problem, stepping forward does not. They
        // are still stored at this point.
        compare_boxes(kTen[1], false);
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 3 問です。"));
        // Leaving the problem stores its boxes as they stand, and the two empty number boxes
        // overwrite 1 and 4's counterparts, the 6 and 2 typed earlier, with zeros.
        click(w, "cmdtugi");
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 3 問です。"));
        // The second problem was kept with the empty numbers it was shown with.
        click(w, "cmdmodoru");
        QCOMPARE(text(w, "Text3"), QStringLiteral("0"));
        QCOMPARE(text(w, "Text4"), QStringLiteral("0"));
        click(w, "cmdmodoru");
        // The first problem keeps its 1 because its numbers were on show, having been reached by
        // stepping back, when it was last left.
        QCOMPARE(text(w, "Text3"), QStringLiteral("1"));
    }

    void position_box_value_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // A half-width or full-width digit is stored as its value, and text that is no number as
        // 0. In the last row 1 is accepted and 2 no longer fits, so 1 is stored and not 12.
        QTest::addRow("digit") << QStringLiteral("7") << 7;
        QTest::addRow("full-width digit") << QStringLiteral("３") << 3;
        QTest::addRow("letter") << QStringLiteral("a") << 0;
        QTest::addRow("kana") << QStringLiteral("い") << 0;
        QTest::addRow("minus alone") << QStringLiteral("-") << 0;
        QTest::addRow("empty") << QString() << 0;
        QTest::addRow("second character refused") << QStringLiteral("12") << 1;
    }
    void position_box_value()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        type_text(box("Text1"), QStringLiteral("やまにのぼる"));
        type_text(box("Text3"), typed);
        type_text(box("Text4"), typed);
        // Stepping away stores the number and stepping back shows it, so the boxes then hold what
        // was understood and not what was typed.
        click(w, "cmdtugi");
        click(w, "cmdmodoru");
        QCOMPARE(text(w, "Text3"), QString::number(stored));
        QCOMPARE(text(w, "Text4"), QString::number(stored));
    }

    void box_length_limits()
    {
        // Twelve kana are typed and the first ten stay; of three kanji two stay. The surplus keys
        // are dropped without a message.
        type_text(box("Text1"), QStringLiteral("あいうえおかきくけこさし"));
        type_text(box("Text2"), QStringLiteral("山川谷"));
        QCOMPARE(text(w, "Text1"), QStringLiteral("あいうえおかきくけこ"));
        QCOMPARE(text(w, "Text2"), QStringLiteral("山川"));
    }

    // Deleting a problem of a full set moves the problems after it up and empties the last
    // place, and shows the problem before it (the new first, when the first went).
    void delete_from_a_full_set_data()
    {
        // `deleted` and `shown` index kTen from 0, `number` is the label afterwards. Deleting
        // index 3 shows index 2 as 第 3 問; deleting index 0 shows index 1, which has moved up and
        // is now 第 1 問.
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("number");
        QTest::addRow("the first") << 0 << 1 << QStringLiteral("第 1 問");
        QTest::addRow("the fourth") << 3 << 2 << QStringLiteral("第 3 問");
        QTest::addRow("the fifth") << 4 << 3 << QStringLiteral("第 4 問");
    }
    void delete_from_a_full_set()
    {
        QFETCH(int, deleted);
        QFETCH(int, shown);
        QFETCH(QString, number);
        read_set(fixture());
        for (int i = 0; i < deleted; ++i)
            click(w, "cmdtugi");
        // Makes sure that the intended problem is on show before it is deleted, since the delete
        // button acts on the current one.
        compare_boxes(kTen[deleted]);
        // Has to be queued before the click, as the question is answered inside it; otherwise the
        // answer would be No.
        fake->answers.enqueue(platform::Answer::Yes);
        click(w, "cmdkesu");

        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, kDeleteQuestion);
        QCOMPARE(fake->messages[0].title, QStringLiteral("問題の削除"));
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::YesNoDefaultNo);
        QCOMPARE(text(w, "Label1"), number);
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 9 問です。"));
        compare_boxes(kTen[shown]);

        // With nine problems left, saving must be refused again; the queued path would let a
        // wrongly opened dialog write the file.
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w, "cmdhozon");
        QCOMPARE(fake->messages.last().text, kCountText);
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));

        // The nine left in their order, then the emptied tenth place.
        compare_steps(ten_without(deleted) << data::Problem{});
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        // With a tenth typed there (over the numbers shown), that is the set saved.
        for (const char* name : {"Text3", "Text4"})
            box(name)->clear();
        type_problem(kTen[deleted]);
        save_as(folder->file(QStringLiteral("x.ka3")));
        // The deleted problem was typed into the tenth place, so it is expected at the end and not
        // where it used to be.
        QCOMPARE(folder->read(QStringLiteral("x.ka3")), file_of(ten_without(deleted) << problem_of(kTen[deleted])));
    }

    // Answered いいえ (the default button), the question deletes nothing.
    void delete_answered_no_deletes_nothing()
    {
        read_set(fixture());
        for (int i = 0; i < 4; ++i)
            click(w, "cmdtugi");
        // No answer is queued, so the fake answers No.
        click(w, "cmdkesu");
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, kDeleteQuestion);
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::YesNoDefaultNo);
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 5 問"));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[4]);
        // Walks all ten places and ends on the tenth with its numbers on show, so the save that
        // follows takes that problem from the boxes unchanged.
        compare_steps(ten_without());
        save_as(folder->file(QStringLiteral("x.ka3")));
        QCOMPARE(folder->read(QStringLiteral("x.ka3")), fixture());
    }

    void delete_the_last_problem_warns_first()
    {
        read_set(fixture());
        // Nine steps from the first problem reach the tenth, the last of the set.
        for (int i = 0; i < 9; ++i)
            click(w, "cmdtugi");
        click(w, "cmdkesu");  // answered No
        QCOMPARE(fake->messages.size(), 2);
        // The warning is a plain notice with OK and does not replace the question: both appear, in
        // this order, each time the last problem is to be deleted.
        QCOMPARE(fake->messages[0].text, kLastProblem);
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::Ok);
        QCOMPARE(fake->messages[1].text, kDeleteQuestion);
        QCOMPARE(fake->messages[1].buttons, platform::Buttons::YesNoDefaultNo);
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[9]);

        fake->answers.enqueue(platform::Answer::Yes);
        click(w, "cmdkesu");
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 9 問です。"));
        // There is no problem after the deleted one to move up, so the one before it comes on
        // show.
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 9 問"));
        compare_boxes(kTen[8]);
        // Its place is empty.
        click(w, "cmdtugi");
        QCOMPARE(text(w, "Text1"), QString());
        QCOMPARE(text(w, "Text2"), QString());
    }

    void delete_the_only_problem()
    {
        read_set(sjis(QStringLiteral("0\r\n\"みずうみでおよぐ\",\"湖\",1,4\r\n")));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 1 問です。"));
        fake->answers.enqueue(platform::Answer::Yes);
        click(w, "cmdkesu");
        // The only problem is also the last one, so the notice comes before the question here too.
        QCOMPARE(fake->messages.size(), 2);
        QCOMPARE(fake->messages[0].text, kLastProblem);
        QCOMPARE(text(w, "Label2"), QStringLiteral("問題がありません。"));
        QCOMPARE(text(w, "Label1"), QStringLiteral("第1問"));
        // Unlike deleting from a longer set, the boxes still show the deleted problem although the
        // count label says there is none.
        compare_boxes(kTen[0]);
        // The set holds one place still: the next makes two.
        click(w, "cmdtugi");
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 2 問です。"));
    }

    void start_over()
    {
        read_set(fixture());
        click(w, "cmdtugi");
        click(w, "cmdtugi");
        trigger(w, "mnuhajimekara");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 1 問"));
        // Starting over states a count of one, whereas the new set after a save leaves this label
        // blank.
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 1 問です。"));
        QCOMPARE(text(w, "Text1"), QString());
        QCOMPARE(text(w, "Text4"), QString());
        // The set still counts as read: stepping forward shows the numbers, and every place
        // is empty; the set held one problem.
        for (int i = 1; i < 10; ++i) {
            // Each step adds a place, from 2 up to 10. Had the old problems stayed in the set,
            // their texts would show up on the way.
            click(w, "cmdtugi");
            QCOMPARE(text(w, "Label2"), QStringLiteral("全部で %1 問です。").arg(i + 1));
            const QByteArray where = "problem " + QByteArray::number(i + 1);
            QVERIFY2(text(w, "Text1").isEmpty() && text(w, "Text2").isEmpty(), where);
            QVERIFY2(text(w, "Text3") == u"0" && text(w, "Text4") == u"0", where);
        }
    }

    void save_refused_for_text_the_file_cannot_keep_data()
    {
        // `problem` counts from 0 while the message counts from 1, so 3 is expected as 第 4 問.
        // `answer` says which of the two texts carries the refused character.
        QTest::addColumn<int>("problem");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addRow("double quote in a sentence")
            << 3 << false << QStringLiteral("はし\"をわたる")
            << QStringLiteral("第 4 問の問題に「\"」が入っています。\r「\"」は保存できません。\r\r"
                              "なおしてから保存してください。");
        QTest::addRow("double quote in the tenth answer, still in its box")
            << 9 << true << QStringLiteral("湖\"")
            << QStringLiteral("第 10 問の答えに「\"」が入っています。\r「\"」は保存できません。\r\r"
                              "なおしてから保存してください。");
        QTest::addRow("character outside code page 932")
            << 0 << false << QStringLiteral("한をかく")
            << QStringLiteral("第 1 問の問題に保存できない文字「한」が入っています。\r\r"
                              "なおしてから保存してください。");
    }
    void save_refused_for_text_the_file_cannot_keep()
    {
        QFETCH(int, problem);
        QFETCH(bool, answer);
        // This local hides the support function of the same name, which is why the label checks at
        // the end write testing::text in full.
        QFETCH(QString, text);
        QFETCH(QString, message);
        for (int i = 0; i < 10; ++i) {
            if (i == problem) {
                type_text(box("Text1"), answer ? str(kTen[i].sentence) : text);
                type_text(box("Text2"), answer ? text : str(kTen[i].answer));
                type_text(box("Text3"), QStringLiteral("1"));
                type_text(box("Text4"), QStringLiteral("2"));
            } else {
                type_problem(kTen[i]);
            }
            if (i < 9)
                click(w, "cmdtugi");
        }
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w, "cmdhozon");
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, message);
        QCOMPARE(fake->messages[0].title, QStringLiteral("保存できません"));
        // The texts are checked before a file name is asked for, so a refusal leaves the queued
        // path unused.
        QVERIFY(fake->file_requests.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));
        QCOMPARE(testing::text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        // The editor stays on the tenth problem even when the message is about another; only the
        // number in the message leads to the faulty one.
        QCOMPARE(testing::text(w, "Label1"), QStringLiteral("第 10 問"));
    }

    // Keys cannot type a line break into a box, but pasting can put one there.
    void pasted_line_break_is_refused_on_save_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        // The two rows use different break characters, a line feed and a carriage return. Both
        // texts fit their boxes, 7 of 10 characters and 2 of 2, so the length limit does not cut
        // the break off.
        QTest::addRow("in a sentence") << false << QStringLiteral("はし\nをわたる")
            << QStringLiteral("第 5 問の問題に改行が入っています。\r改行は保存できません。\r\r"
                              "なおしてから保存してください。");
        QTest::addRow("in an answer") << true << QStringLiteral("植\r")
            << QStringLiteral("第 5 問の答えに改行が入っています。\r改行は保存できません。\r\r"
                              "なおしてから保存してください。");
    }
    void pasted_line_break_is_refused_on_save()
    {
        QFETCH(bool, answer);
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        for (int i = 0; i < 10; ++i) {
            type_problem(kTen[i]);
            if (i == 4) {
                QLineEdit* target = box(answer ? "Text2" : "Text1");
                // Pasting inserts at the cursor, so the typed text is removed first.
                target->clear();
                QGuiApplication::clipboard()->setText(pasted);
                target->paste();
                // Makes sure that the break really arrived in the box; if it were dropped or
                // replaced on pasting, the rest would test nothing.
                QCOMPARE(target->text(), pasted);
            }
            if (i < 9)
                click(w, "cmdtugi");
        }
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w, "cmdhozon");
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, message);
        QVERIFY(fake->file_requests.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
    }

    void failed_write_tells_and_keeps_the_set_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // before the path: %1
        // The + binds tighter than <<, so the closing sentence joins the message before the row
        // receives it. The %1 is filled in later, when the test folder's path is known.
        QTest::addRow("folder gone") << "gone/x.ka3"
                                     << QStringLiteral("問題を保存できませんでした。\r%1\r\r") + kStillThere;
        QTest::addRow("a link in the file's place")
            << "link.ka3" << QStringLiteral("「%1」はほかのファイルへのリンクなので、書きこみません。\r") + kStillThere;
    }
    void failed_write_tells_and_keeps_the_set()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        folder->write(QStringLiteral("target.ka3"), "before");
        // Made for both rows, though only the second saves to it. The link points to a file with
        // known content, so writing through it would be seen.
        QVERIFY(QFile::link(folder->file(QStringLiteral("target.ka3")), folder->file(QStringLiteral("link.ka3"))));
        type_ten();
        const QString path = folder->file(name);
        save_as(path);
        QCOMPARE(fake->messages.size(), 1);
        // The message shows the path with the platform's own separators, while the test builds it
        // with slashes.
        QCOMPARE(fake->messages[0].text, message.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(fake->messages[0].title, QStringLiteral("保存できません"));
        // The link is refused and not followed: the file it points to still has its old content.
        QCOMPARE(folder->read(QStringLiteral("target.ka3")), QByteArray("before"));
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 10 問"));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[9]);
        // Saving again elsewhere still writes the whole set.
        save_as(folder->file(QStringLiteral("x.ka3")));
        QCOMPARE(folder->read(QStringLiteral("x.ka3")), fixture());
    }

    void cancelled_save_keeps_the_set()
    {
        type_ten();
        QSignalSpy handed(w.data(), &frmmondai::save_asked);
        save_as({});
        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(fake->file_requests.size(), 1);
        // A cancelled dialog ends the save before anything is handed over, so the store's thread
        // has nothing to do.
        QCOMPARE(handed.size(), 0);
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 10 問"));
        compare_boxes(kTen[9]);
        QVERIFY(QDir(folder->path()).entryList({QStringLiteral("*.ka3")}).isEmpty());
    }

    // A full set is handed over to be saved; the editor writes nothing itself and waits for
    // the answer with the set on show and its controls off. Only an answer that the set was
    // kept starts a new one; a failure keeps the set and says why, and the set can be
    // handed over again.
    void save_waits_for_the_answer_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::addRow("kept") << true;
        QTest::addRow("not kept") << false;
    }
    void save_waits_for_the_answer()
    {
        QFETCH(bool, kept);
        // Without the navigator nobody else answers save_asked, and the state between asking and
        // answering can be examined for as long as the test likes.
        delete_all_windows();
        navigator.reset();
        // Built directly with the problem folder and the folder of the family's own sets. Nothing
        // here deletes it; cleanup does, through delete_all_windows.
        w = new frmmondai({QString::fromLatin1(data::kAppPathToken), folder->store().own_sets_folder()});
        w->show();
        QSignalSpy asked(w.data(), &frmmondai::save_asked);
        type_ten();
        const QString path = folder->file(QStringLiteral("mine.ka3"));
        fake->files.enqueue(path);
        click(w, "cmdhozon");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toString(), path);
        QCOMPARE(asked[0][1].value<data::ProblemSet>(), data::ProblemSet{ten_without()});
        // The path has been handed over but no file exists, so the editor itself wrote nothing.
        QVERIFY(!folder->exists(QStringLiteral("mine.ka3")));
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 10 問"));
        compare_boxes(kTen[9]);
        // Disabled controls keep the set from being changed or handed over a second time while the
        // answer is pending.
        QVERIFY(!child<QPushButton>(w, "cmdhozon")->isEnabled());
        QVERIFY(!box("Text1")->isEnabled());

        data::Outcome outcome;
        // The answer is made by hand in place of the store's: a save without failures means kept,
        // and one recorded failure means not kept.
        outcome.change = data::Change::SaveSet;
        if (!kept)
            outcome.fail({data::Event::WriteFailed, data::FileKind::ProblemSet, path});
        w->saved(outcome);
        QVERIFY(child<QPushButton>(w, "cmdhozon")->isEnabled());
        QVERIFY(box("Text1")->isEnabled());
        if (kept) {
            QVERIFY(fake->messages.isEmpty());
            QCOMPARE(text(w, "Label1"), QStringLiteral("第 1 問"));
            QCOMPARE(text(w, "Label2"), QString());
            QCOMPARE(text(w, "Text1"), QString());
            return;
        }
        QCOMPARE(fake->messages.size(), 1);
        // The expected text comes from told, which words the failure; value(0) gives an empty
        // string and not a crash if there were none.
        QCOMPARE(fake->messages[0].text, told(outcome).value(0));
        QVERIFY(fake->messages[0].text.contains(kStillThere));
        QCOMPARE(fake->messages[0].title, QStringLiteral("保存できません"));
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 10 問"));
        QCOMPARE(text(w, "Label2"), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[9]);
        fake->files.enqueue(path);
        click(w, "cmdhozon");
        QCOMPARE(asked.size(), 2);
        // The second request carries the same ten problems, so neither the first request nor its
        // failure took anything from the set.
        QCOMPARE(asked[1][1].value<data::ProblemSet>(), data::ProblemSet{ten_without()});
    }

    void save_dialog_folder_data()
    {
        QTest::addColumn<QString>("mondai_folder");
        QTest::addColumn<bool>("read_first");
        QTest::addColumn<QString>("expected");  // empty: the folder of the family's own sets
        QTest::addRow("problem folder") << QStringLiteral("mondai") << false << QStringLiteral("mondai");
        QTest::addRow("program folder") << QStringLiteral("app_path") << false << QString();
        QTest::addRow("problem folder gone") << QStringLiteral("gone") << false << QString();
        // Opening the read dialog first, even though it is cancelled, makes the save dialog start
        // in the own sets' folder although the problem folder exists.
        QTest::addRow("after the open dialog") << QStringLiteral("mondai") << true << QString();
    }
    void save_dialog_folder()
    {
        QFETCH(QString, mondai_folder);
        QFETCH(bool, read_first);
        QFETCH(QString, expected);
        const QString problems_folder = folder->subfolder(QStringLiteral("mondai"));
        // The app_path token is passed on as it is, while the other names become full paths inside
        // the test folder; "gone" is never created and so names a missing folder.
        open_editor(mondai_folder == u"app_path" ? mondai_folder : folder->file(mondai_folder));
        if (read_first)
            click(w, "cmdyomikomu");
        type_ten();
        // No path is queued, so the dialog is cancelled. The request is recorded all the same, and
        // its folder is all this test needs.
        click(w, "cmdhozon");
        const auto& request = fake->file_requests.last();
        QVERIFY(request.save);
        QCOMPARE(request.folder, expected.isEmpty() ? folder->store().own_sets_folder() : problems_folder);
    }

    // Where the program's folder cannot be written, both dialogs start in the user's data
    // folder, which holds the family's own sets.
    void dialogs_start_in_the_users_folder_data()
    {
        QTest::addColumn<bool>("read_first");
        QTest::addRow("save") << false;
        QTest::addRow("open, then save") << true;
    }
    void dialogs_start_in_the_users_folder()
    {
        QFETCH(bool, read_first);
        // A new folder whose program folder cannot be written from the start, as the
        // program then finds it.
        delete_all_windows();
        navigator.reset();
        folder = std::make_unique<TestFolder>();
        // Created while the folder can still be written; afterwards nothing new could be added
        // directly inside it.
        folder->subfolder(QStringLiteral(".local/share"));
        // A local object, so it is gone again before cleanup removes the folder.
        ReadOnlyFolder program(folder->path());
        // Some accounts and file systems ignore the missing write permission. The situation cannot
        // be produced there, so the test is skipped and not failed.
        if (!program.held())
            QSKIP("this file system lets the test process write every folder");
        data::Store& store = folder->store();
        // Confirms that the store really uses a folder other than the program's; otherwise the
        // comparisons below would prove little.
        QVERIFY(store.separate());
        open_editor();
        if (read_first) {
            click(w, "cmdyomikomu");
            QCOMPARE(fake->file_requests.last().folder, store.data_folder());
            // The cancelled dialog leaves an error message behind; it is dropped so that the check
            // after saving sees only what the save said.
            fake->messages.clear();
        }
        type_ten();
        const QString path = QDir(store.data_folder()).filePath(QStringLiteral("mine.ka3"));
        save_as(path);
        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(fake->file_requests.last().folder, store.data_folder());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), fixture());
    }

    void back_to_the_title_is_asked_for_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::addRow("表紙へ button") << false;
        QTest::addRow("表紙へ menu item") << true;
    }
    void back_to_the_title_is_asked_for()
    {
        QFETCH(bool, menu);
        QSignalSpy back(w.data(), &frmmondai::back_to_title);
        type_problem(kTen[0]);
        if (menu)
            trigger(w, "mnucancel");
        else
            click(w, "cmdcancel");
        QCOMPARE(back.count(), 1);
        // A typed problem is still unsaved at this point, yet leaving asks no question.
        QVERIFY(fake->messages.isEmpty());
        // Going back to the title must not end the program; the fake counts each request to end
        // it.
        QCOMPARE(fake->ended, 0);
        // The navigator takes the editor's place with the title screen.
        QVERIFY(shown_window<frmhyosi>());
        QVERIFY(!shown_window<frmmondai>());
    }

    // What the editor saves, the title screen lists and both drills ask, in the order the
    // random draws give.
    void saved_set_reaches_both_drills_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addRow("writing") << true;
        QTest::addRow("reading") << false;
    }
    void saved_set_reaches_both_drills()
    {
        QFETCH(bool, writing);
        const QString problem_folder = folder->subfolder(QStringLiteral("mondai"));
        // Saving into the session's problem folder is what lets the title screen list the file.
        open_editor(problem_folder);
        type_ten();
        save_as(folder->file(QStringLiteral("mondai/mine.ka3")));
        click(w, "cmdcancel");

        frmhyosi* title = shown_window<frmhyosi>();
        QVERIFY(title);
        auto* list = child<QListWidget>(title, "File1");
        const auto items = list->findItems(QStringLiteral("mine.ka3"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // A list receives mouse events on its viewport, and visualItemRect is in viewport
        // coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        click(title, writing ? "opkaki" : "opyomi");
        const QList<double> draws{0.5, 0.25, 0.75, 0.1, 0.9, 0.3, 0.6, 0.2, 0.8, 0.4};
        // The draws have to be in place before cmdok starts the run, because the order of the
        // problems depends on them.
        fake->randoms.append(draws);
        QSignalSpy started(title, &frmhyosi::start_run);
        click(title, "cmdok");
        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(started.size(), 1);
        const auto plan = started[0][0].value<data::RunPlan>();
        // The label joins the kind of drill with the file's name without its extension.
        QCOMPARE(plan.study_label, writing ? QStringLiteral("かく,mine") : QStringLiteral("よむ,mine"));
        // The plan still holds the problems in the file's order; the drawn order decides only
        // which is asked first.
        QCOMPARE(plan.problems, ten_without());

        QList<double> left = draws;
        // Runs the same drawing function on a copy of the same ten numbers, so the expected first
        // problem is calculated and not written down. An exhausted list gives 0.0 where takeFirst
        // on an empty list would be invalid.
        const int first = data::ransu(10, [&left] { return left.isEmpty() ? 0.0 : left.takeFirst(); })[0];
        const Problem& p = kTen[first];
        // The two drills are different classes, and the conditional operator needs a common type,
        // hence the casts to QWidget.
        QWidget* drill = writing ? static_cast<QWidget*>(shown_window<frmkanjik>())
                                 : static_cast<QWidget*>(shown_window<frmkanjiy1>());
        QVERIFY(drill);
        // The writing drill shows the kana sentence as typed. The reading drill shows the answer
        // in place of its span: for みずうみでおよぐ with 1 and 4 that is 湖でおよぐ.
        QCOMPARE(text(drill, "lblmondai"),
                 writing ? str(p.sentence)
                         : data::with_span_replaced(str(p.sentence), QByteArray(p.pos).toInt(),
                                                    QByteArray(p.len).toInt(), str(p.answer)));
    }

    void menu_items_act_as_their_buttons()
    {
        type_problem(kTen[0]);
        trigger(w, "mnutugi");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 2 問"));
        trigger(w, "mnumodoru");
        QCOMPARE(text(w, "Label1"), QStringLiteral("第 1 問"));
        // The set holds two problems and the first is on show, so the question comes without the
        // last-problem notice. With no answer queued it is answered No.
        trigger(w, "mnukesu");
        QCOMPARE(fake->messages.last().text, kDeleteQuestion);
        trigger(w, "mnuhozon");
        QCOMPARE(fake->messages.last().text, kCountText);
        // No file is queued, so the dialog counts as cancelled, which the editor reports as a
        // failed read.
        trigger(w, "mnuyomikomu");
        QCOMPARE(fake->file_requests.last().filter, kLoadFilter);
        QCOMPARE(fake->messages.last().title, QStringLiteral("エラー"));

        trigger(w, "mnusetumei");
        QCOMPARE(fake->messages.last().title, QStringLiteral("読んでね"));
        // The help is one string with carriage returns between its lines; splitting it lets a
        // mismatch point to the line at fault. The empty entries are the blank lines.
        QCOMPARE(fake->messages.last().text.split(u'\r'),
                 QStringList({QStringLiteral("位置と文字数を入れると、その部分が"),
                              QStringLiteral("赤く色が変わります。"), QString(),
                              QStringLiteral("位置--漢字に変えたい部分が、前から何文字目か。"),
                              QStringLiteral("　　　先頭なら１です。"), QString(),
                              QStringLiteral("文字数--読み仮名の文字数です。"),
                              QStringLiteral("　　　　「かわ」は、２です。")}));

        trigger(w, "mnuend");
        // The fake only counts the request, so the test process keeps running after the menu item
        // for ending the program.
        QCOMPARE(fake->ended, 1);
    }
};

KANJI_TEST_MAIN(tst_frmmondai, 800, 600)
#include "tst_frmmondai.moc"

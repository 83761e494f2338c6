// The problem editor, driven through its controls: what it shows, what it asks, and the
// bytes of the files it writes.

#include "core/app_state.h"
#include "problems/frmmondai.h"
#include "problems/problem_file.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "platform/file_widgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using testing::FakeServices;
using testing::TestFolder;
using testing::delete_all_windows;
using testing::shown_window;

namespace {

struct Problem {
    const char16_t* sentence;
    const char16_t* answer;
    const char* pos;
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

QString str(const char16_t* s) { return QString::fromUtf16(s); }

// Types `text` key by key, as the keyboard delivers it.
void type(QWidget* box, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

const QString kLoadFilter = QStringLiteral("漢字問題３年|*.ka3|漢字問題ファイル|*.kam");
const QString kSaveFilter = QStringLiteral("漢字問題３年|*.ka3");
const QString kCountText = QStringLiteral("問題は１０問必ず作成してください。");
const QString kCountTitle = QStringLiteral("問題数がたりません。");
const QString kDeleteQuestion = QStringLiteral("この問題を消していいですか。もどすことはできません。");
const QString kLastProblem = QStringLiteral("この問題が最後です。");

} // namespace

class tst_frmmondai : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<FakeServices> fake;
    QPointer<frmmondai> w;

    void open_editor()
    {
        w = new frmmondai;
        w->show();
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void type_problem(const Problem& p)
    {
        type(w->Text1, str(p.sentence));
        type(w->Text2, str(p.answer));
        type(w->Text3, QString::fromLatin1(p.pos));
        type(w->Text4, QString::fromLatin1(p.len));
    }
    // Types the ten problems with 次の問題 after each of the first nine.
    void type_ten()
    {
        for (int i = 0; i < 10; ++i) {
            type_problem(kTen[i]);
            if (i < 9)
                click(w->cmdtugi);
        }
    }
    QByteArray fixture() const
    {
        QFile file(QFINDTESTDATA("fixtures/ten.ka3"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
    // Reads `bytes` as the file `name` of the program's folder through よみこむ.
    void read_set(const QByteArray& bytes, const QString& name = QStringLiteral("old.ka3"))
    {
        folder->write(name, bytes);
        fake->files.enqueue(folder->file(name));
        click(w->cmdyomikomu);
    }
    void compare_boxes(const Problem& p, bool numbers = true)
    {
        QCOMPARE(w->Text1->text(), str(p.sentence));
        QCOMPARE(w->Text2->text(), str(p.answer));
        QCOMPARE(w->Text3->text(), numbers ? QString::fromLatin1(p.pos) : QString());
        QCOMPARE(w->Text4->text(), numbers ? QString::fromLatin1(p.len) : QString());
    }
    static frmhyosi* title_screen() { return shown_window<frmhyosi>(); }

private slots:
    void init()
    {
        folder = std::make_unique<TestFolder>();
        fake = std::make_unique<FakeServices>();
        core::app_state().mondai_folder = QStringLiteral("app_path");
        open_editor();
    }

    void cleanup()
    {
        delete_all_windows();
        fake.reset();
        folder.reset();
    }

    void opens_with_one_empty_problem()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("問題を作る"));
        QCOMPARE(w->centralWidget()->size(), QSize(479, 233));
        QCOMPARE(w->Label1->text(), QStringLiteral("第１問"));
        QCOMPARE(w->Label2->text(), QString());
        QCOMPARE(core::app_state().mondai_last, 0);
        QCOMPARE(w->focusWidget(), w->Text1);
    }

    void ten_typed_problems_save_byte_exact()
    {
        const QString problem_folder = folder->subfolder(QStringLiteral("mondai"));
        core::app_state().mondai_folder = problem_folder;
        type_problem(kTen[0]);
        click(w->cmdtugi);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 2 問"));
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 2 問です。"));
        for (int i = 1; i < 10; ++i) {
            type_problem(kTen[i]);
            if (i < 9)
                click(w->cmdtugi);
        }
        QCOMPARE(w->Label1->text(), QStringLiteral("第 10 問"));
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 10 問です。"));

        fake->files.enqueue(folder->file(QStringLiteral("mondai/new.ka3")));
        click(w->cmdhozon);

        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(folder->read(QStringLiteral("mondai/new.ka3")), fixture());
        QCOMPARE(fake->file_requests.size(), 1);
        const auto& request = fake->file_requests.constFirst();
        QVERIFY(request.save);
        QCOMPARE(request.folder, problem_folder);
        QCOMPARE(request.filter, kSaveFilter);
        QCOMPARE(request.default_ext, QStringLiteral("ka3"));
        // A new, empty set follows.
        QCOMPARE(w->Label1->text(), QStringLiteral("第 1 問"));
        QCOMPARE(w->Label2->text(), QString());
        QCOMPARE(w->Text1->text(), QString());
        QCOMPARE(w->Text3->text(), QString());
        const core::AppState& s = core::app_state();
        QCOMPARE(s.mondai_last, 0);
        QVERIFY(s.mondai_text[0].isEmpty() && s.mondai_text[9].isEmpty());
        QCOMPARE(s.mondai_pos[9], 0);
    }

    void enter_presses_the_focused_button_or_next()
    {
        type(w->Text1, str(kTen[0].sentence));
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 2 問"));
        QCOMPARE(core::app_state().mondai_text[0], str(kTen[0].sentence));
        w->cmdmodoru->setFocus();
        QTest::keyClick(w->cmdmodoru, Qt::Key_Return);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 1 問"));
    }

    void next_on_the_tenth_only_changes_the_label()
    {
        type_ten();
        for (int press = 0; press < 2; ++press) {
            click(w->cmdtugi);
            QCOMPARE(w->Label1->text(), QStringLiteral("第10問"));
            QCOMPARE(w->Label2->text(), QStringLiteral("全部で 10 問です。"));
            compare_boxes(kTen[9]);
            QVERIFY(core::app_state().mondai_text[9].isEmpty());
            QCOMPARE(core::app_state().mondai_last, 9);
        }
    }

    void save_refused_below_ten_data()
    {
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
                click(w->cmdtugi);
        }
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w->cmdhozon);
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, kCountText);
        QCOMPARE(fake->messages[0].title, kCountTitle);
        QVERIFY(fake->file_requests.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));
        // The boxes are not stored either.
        QVERIFY(core::app_state().mondai_text[problems - 1].isEmpty());
    }

    void failed_read_tells_and_keeps_the_set_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("cancelled") << QString() << QByteArray();
        QTest::addRow("missing file") << QStringLiteral("gone.ka3") << QByteArray();
        QTest::addRow("count above nine")
            << QStringLiteral("big.ka3") << testing::sjis(QStringLiteral("12\r\n\"やま\",\"山\",1,2\r\n"));
        QTest::addRow("fewer problems than counted")
            << QStringLiteral("short.ka3")
            << testing::sjis(QStringLiteral("2\r\n\"やま\",\"山\",1,2\r\n\"かわ\",\"川\",1,2\r\n"));
    }
    void failed_read_tells_and_keeps_the_set()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        read_set(fixture());
        QVERIFY(fake->messages.isEmpty());
        const core::AppState before = core::app_state();

        if (!bytes.isEmpty())
            folder->write(name, bytes);
        if (!name.isEmpty())
            fake->files.enqueue(folder->file(name));
        click(w->cmdyomikomu);

        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, QStringLiteral("この問題は読み込めません。"));
        QCOMPARE(fake->messages[0].title, QStringLiteral("エラー"));
        const auto& request = fake->file_requests.last();
        QVERIFY(!request.save);
        QCOMPARE(request.folder, folder->path());
        QCOMPARE(request.filter, kLoadFilter);
        const core::AppState& s = core::app_state();
        QCOMPARE(s.mondai_last, before.mondai_last);
        QCOMPARE(s.mondai_text, before.mondai_text);
        QCOMPARE(s.mondai_pos, before.mondai_pos);
        QCOMPARE(w->Label1->text(), QStringLiteral("第1問"));
        compare_boxes(kTen[0]);
        // No set counts as read now: stepping forward shows empty number boxes.
        click(w->cmdtugi);
        compare_boxes(kTen[1], false);
    }

    void read_set_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("ka3") << QStringLiteral("old.ka3");
        QTest::addRow("kam") << QStringLiteral("old.kam");
    }
    void read_set()
    {
        QFETCH(QString, name);
        type_problem(kTen[5]);
        click(w->cmdtugi);
        read_set(fixture(), name);
        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(fake->file_requests[0].filter, kLoadFilter);
        QCOMPARE(w->Label1->text(), QStringLiteral("第1問"));
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[0]);
        // A set read from a file shows its numbers when stepping forward.
        click(w->cmdtugi);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 2 問"));
        compare_boxes(kTen[1]);
    }

    void read_numbers_longer_than_the_box_are_kept()
    {
        read_set(testing::sjis(QStringLiteral("0\r\n\"あいうえおかきくけこ\",\"子\",10,1\r\n")));
        QCOMPARE(w->Text3->text(), QStringLiteral("10"));
        click(w->cmdtugi);
        QCOMPARE(core::app_state().mondai_pos[0], 10);
    }

    void typed_set_back_and_forward()
    {
        type_problem(kTen[0]);
        click(w->cmdtugi);
        type_problem(kTen[1]);
        click(w->cmdtugi);
        click(w->cmdmodoru);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 2 問"));
        compare_boxes(kTen[1]);
        click(w->cmdmodoru);
        compare_boxes(kTen[0]);
        click(w->cmdmodoru);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 1 問"));

        click(w->cmdtugi);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 2 問"));
        compare_boxes(kTen[1], false);
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 3 問です。"));
        click(w->cmdtugi);
        const core::AppState& s = core::app_state();
        QCOMPARE(s.mondai_pos[1], 0);
        QCOMPARE(s.mondai_len[1], 0);
        QCOMPARE(s.mondai_pos[0], 1);
        QCOMPARE(s.mondai_last, 2);
    }

    void position_box_value_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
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
        type(w->Text1, QStringLiteral("やまにのぼる"));
        type(w->Text3, typed);
        type(w->Text4, typed);
        click(w->cmdtugi);
        QCOMPARE(core::app_state().mondai_pos[0], stored);
        QCOMPARE(core::app_state().mondai_len[0], stored);
    }

    void box_length_limits()
    {
        type(w->Text1, QStringLiteral("あいうえおかきくけこさし"));
        type(w->Text2, QStringLiteral("山川谷"));
        QCOMPARE(w->Text1->text(), QStringLiteral("あいうえおかきくけこ"));
        QCOMPARE(w->Text2->text(), QStringLiteral("山川"));
    }

    void delete_from_a_full_set()
    {
        read_set(fixture());
        for (int i = 0; i < 4; ++i)
            click(w->cmdtugi);
        compare_boxes(kTen[4]);
        fake->answers.enqueue(platform::Answer::Yes);
        click(w->cmdkesu);

        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, kDeleteQuestion);
        QCOMPARE(fake->messages[0].title, QStringLiteral("問題の削除"));
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::YesNo);
        const core::AppState& s = core::app_state();
        QCOMPARE(s.mondai_last, 8);
        for (int i = 4; i < 9; ++i)
            QCOMPARE(s.mondai_text[i], str(kTen[i + 1].sentence));
        QCOMPARE(s.mondai_kanji[8], str(kTen[9].answer));
        QCOMPARE(s.mondai_pos[8], 1);
        QCOMPARE(s.mondai_len[8], 4);
        QVERIFY(s.mondai_text[9].isEmpty() && s.mondai_kanji[9].isEmpty());
        QCOMPARE(s.mondai_len[9], 0);
        // The problem before the deleted one is shown.
        QCOMPARE(w->Label1->text(), QStringLiteral("第 4 問"));
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 9 問です。"));
        compare_boxes(kTen[3]);

        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w->cmdhozon);
        QCOMPARE(fake->messages.last().text, kCountText);
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));
    }

    void delete_the_last_problem_warns_first()
    {
        read_set(fixture());
        for (int i = 0; i < 9; ++i)
            click(w->cmdtugi);
        click(w->cmdkesu);  // answered No
        QCOMPARE(fake->messages.size(), 2);
        QCOMPARE(fake->messages[0].text, kLastProblem);
        QCOMPARE(fake->messages[0].buttons, platform::Buttons::Ok);
        QCOMPARE(fake->messages[1].text, kDeleteQuestion);
        QCOMPARE(core::app_state().mondai_last, 9);
        QCOMPARE(core::app_state().mondai_text[9], str(kTen[9].sentence));

        fake->answers.enqueue(platform::Answer::Yes);
        click(w->cmdkesu);
        QCOMPARE(core::app_state().mondai_last, 8);
        QVERIFY(core::app_state().mondai_text[9].isEmpty());
        QCOMPARE(w->Label1->text(), QStringLiteral("第 9 問"));
        compare_boxes(kTen[8]);
    }

    void delete_the_only_problem()
    {
        read_set(testing::sjis(QStringLiteral("0\r\n\"みずうみでおよぐ\",\"湖\",1,4\r\n")));
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 1 問です。"));
        fake->answers.enqueue(platform::Answer::Yes);
        click(w->cmdkesu);
        QCOMPARE(fake->messages.size(), 2);
        QCOMPARE(fake->messages[0].text, kLastProblem);
        QCOMPARE(w->Label2->text(), QStringLiteral("問題がありません。"));
        QCOMPARE(w->Label1->text(), QStringLiteral("第1問"));
        compare_boxes(kTen[0]);
        QVERIFY(core::app_state().mondai_text[0].isEmpty());
        QCOMPARE(core::app_state().mondai_pos[0], 0);
        QCOMPARE(core::app_state().mondai_last, 0);
    }

    void start_over()
    {
        read_set(fixture());
        click(w->cmdtugi);
        click(w->cmdtugi);
        w->mnuhajimekara->trigger();
        QCOMPARE(w->Label1->text(), QStringLiteral("第 1 問"));
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 1 問です。"));
        QCOMPARE(w->Text1->text(), QString());
        QCOMPARE(w->Text4->text(), QString());
        const core::AppState& s = core::app_state();
        QCOMPARE(s.mondai_last, 0);
        for (int i = 0; i < 10; ++i)
            QVERIFY(s.mondai_text[i].isEmpty() && s.mondai_kanji[i].isEmpty() && s.mondai_pos[i] == 0);
        // The set still counts as read: stepping forward shows the (empty) numbers.
        click(w->cmdtugi);
        QCOMPARE(w->Text3->text(), QStringLiteral("0"));
    }

    void save_refused_for_text_the_file_cannot_keep_data()
    {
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
        QFETCH(QString, text);
        QFETCH(QString, message);
        for (int i = 0; i < 10; ++i) {
            if (i == problem) {
                type(w->Text1, answer ? str(kTen[i].sentence) : text);
                type(w->Text2, answer ? text : str(kTen[i].answer));
                type(w->Text3, QStringLiteral("1"));
                type(w->Text4, QStringLiteral("2"));
            } else {
                type_problem(kTen[i]);
            }
            if (i < 9)
                click(w->cmdtugi);
        }
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w->cmdhozon);
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, message);
        QCOMPARE(fake->messages[0].title, QStringLiteral("保存できません"));
        QVERIFY(fake->file_requests.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));
        QCOMPARE(core::app_state().mondai_last, 9);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 10 問"));
    }

    // Keys cannot type a line break into a box, but pasting can put one there.
    void pasted_line_break_is_refused_on_save_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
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
                QLineEdit* box = answer ? w->Text2 : w->Text1;
                box->clear();
                QGuiApplication::clipboard()->setText(pasted);
                box->paste();
                QCOMPARE(box->text(), pasted);
            }
            if (i < 9)
                click(w->cmdtugi);
        }
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w->cmdhozon);
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text, message);
        QVERIFY(fake->file_requests.isEmpty());
        QVERIFY(!folder->exists(QStringLiteral("x.ka3")));
        QCOMPARE(core::app_state().mondai_last, 9);
    }

    void failed_write_tells_and_keeps_the_set()
    {
        type_ten();
        const QString path = folder->file(QStringLiteral("gone/x.ka3"));
        fake->files.enqueue(path);
        click(w->cmdhozon);
        QCOMPARE(fake->messages.size(), 1);
        QCOMPARE(fake->messages[0].text,
                 QStringLiteral("問題を保存できませんでした。\r") + QDir::toNativeSeparators(path)
                     + QStringLiteral("\r\r作った問題はそのまま残っています。"));
        QCOMPARE(core::app_state().mondai_last, 9);
        QCOMPARE(core::app_state().mondai_text[9], str(kTen[9].sentence));
        QCOMPARE(w->Label2->text(), QStringLiteral("全部で 10 問です。"));
        compare_boxes(kTen[9]);
        // Saving again elsewhere still writes the whole set.
        fake->files.enqueue(folder->file(QStringLiteral("x.ka3")));
        click(w->cmdhozon);
        QCOMPARE(folder->read(QStringLiteral("x.ka3")), fixture());
    }

    void cancelled_save_keeps_the_set()
    {
        type_ten();
        click(w->cmdhozon);
        QVERIFY(fake->messages.isEmpty());
        QCOMPARE(fake->file_requests.size(), 1);
        QCOMPARE(core::app_state().mondai_last, 9);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 10 問"));
        compare_boxes(kTen[9]);
        QVERIFY(QDir(folder->path()).entryList({QStringLiteral("*.ka3")}).isEmpty());
    }

    void save_dialog_folder_data()
    {
        QTest::addColumn<QString>("mondai_folder");
        QTest::addColumn<bool>("read_first");
        QTest::addColumn<QString>("expected");
        QTest::addRow("problem folder") << QStringLiteral("mondai") << false << QStringLiteral("mondai");
        QTest::addRow("program folder") << QStringLiteral("app_path") << false << QString();
        QTest::addRow("problem folder gone") << QStringLiteral("gone") << false << QString();
        QTest::addRow("after the open dialog") << QStringLiteral("mondai") << true << QString();
    }
    void save_dialog_folder()
    {
        QFETCH(QString, mondai_folder);
        QFETCH(bool, read_first);
        QFETCH(QString, expected);
        const QString problems_folder = folder->subfolder(QStringLiteral("mondai"));
        core::app_state().mondai_folder = mondai_folder == QLatin1String("app_path")
            ? mondai_folder
            : folder->file(mondai_folder);
        if (read_first)
            click(w->cmdyomikomu);
        type_ten();
        click(w->cmdhozon);
        const auto& request = fake->file_requests.last();
        QVERIFY(request.save);
        QCOMPARE(request.folder, expected.isEmpty() ? folder->path() : problems_folder);
    }

    void saved_set_loads_in_both_drills_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addRow("writing") << true;
        QTest::addRow("reading") << false;
    }
    void saved_set_loads_in_both_drills()
    {
        QFETCH(bool, writing);
        core::app_state().mondai_folder = folder->subfolder(QStringLiteral("mondai"));
        type_ten();
        fake->files.enqueue(folder->file(QStringLiteral("mondai/mine.ka3")));
        click(w->cmdhozon);
        click(w->cmdcancel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());

        frmhyosi* title = title_screen();
        QVERIFY(title);
        const auto items = title->File1->findItems(QStringLiteral("mine.ka3"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        title->File1->setCurrentItem(items[0]);
        click(writing ? title->opkaki : title->opyomi);
        click(title->cmdok);
        QVERIFY(fake->messages.isEmpty());
        const core::AppState& s = core::app_state();
        QCOMPARE(s.study_label, writing ? QStringLiteral("かく,mine") : QStringLiteral("よむ,mine"));
        QCOMPARE(s.mondai_last, 9);
        QCOMPARE(s.mondai_text[9], str(kTen[9].sentence));
        QCOMPARE(writing ? s.mondai_kanji[9] : s.mondai_kanji_y[9], str(kTen[9].answer));
        QCOMPARE(s.mondai_pos[4], 7);
    }

    void menu_items_act_as_their_buttons()
    {
        type_problem(kTen[0]);
        w->mnutugi->trigger();
        QCOMPARE(w->Label1->text(), QStringLiteral("第 2 問"));
        w->mnumodoru->trigger();
        QCOMPARE(w->Label1->text(), QStringLiteral("第 1 問"));
        w->mnukesu->trigger();
        QCOMPARE(fake->messages.last().text, kDeleteQuestion);
        w->mnuhozon->trigger();
        QCOMPARE(fake->messages.last().text, kCountText);
        w->mnuyomikomu->trigger();
        QCOMPARE(fake->file_requests.last().filter, kLoadFilter);
        QCOMPARE(fake->messages.last().title, QStringLiteral("エラー"));

        w->mnusetumei->trigger();
        QCOMPARE(fake->messages.last().title, QStringLiteral("読んでね"));
        QCOMPARE(fake->messages.last().text.split(u'\r'),
                 QStringList({QStringLiteral("位置と文字数を入れると、その部分が"),
                              QStringLiteral("赤く色が変わります。"), QString(),
                              QStringLiteral("位置--漢字に変えたい部分が、前から何文字目か。"),
                              QStringLiteral("　　　先頭なら１です。"), QString(),
                              QStringLiteral("文字数--読み仮名の文字数です。"),
                              QStringLiteral("　　　　「かわ」は、２です。")}));

        w->mnuend->trigger();
        QCOMPARE(fake->ended, 1);
        QVERIFY(!title_screen());
        w->mnucancel->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(title_screen());
    }
};

QTEST_MAIN(tst_frmmondai)
#include "tst_frmmondai.moc"

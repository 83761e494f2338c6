// The title screen and the problem-folder dialog, driven as a user drives them.

#include "core/app_state.h"
#include "core/folders.h"
#include "core/settings_store.h"
#include "core/startup.h"
#include "platform/file_widgets.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"
#include "title/frmfile.h"
#include "title/frmhyosi.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace testing;

namespace {

QByteArray full_set()
{
    QString text = QStringLiteral("9\r\n");
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("\"みずうみでおよぐ\",\"湖\",1,4\r\n");
    return sjis(text);
}

QStringList listed(const frmhyosi& w)
{
    QStringList names;
    for (int i = 0; i < w.File1->count(); ++i)
        names << w.File1->item(i)->text();
    return names;
}

void click_file(frmhyosi& w, const QString& name)
{
    const auto items = w.File1->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    const QRect rect = w.File1->visualItemRect(items.first());
    QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, rect.center());
}

void type_keys(QWidget* w, const QList<Qt::Key>& keys)
{
    for (Qt::Key key : keys)
        QTest::keyClick(w, key);
}

} // namespace

class TitleTest : public QObject {
    Q_OBJECT
private slots:
    void start_up_opens_the_title_screen_data();
    void start_up_opens_the_title_screen();
    void opening_state_data();
    void opening_state();
    void lists_problem_sets_of_the_folder();
    void missing_folder_lists_program_folder();
    void clicking_a_file_enables_start();
    void start_a_run_data();
    void start_a_run();
    void start_refused_data();
    void start_refused();
    void records_table_on_and_off();
    void font_dialog_rewrites_settings_data();
    void font_dialog_rewrites_settings();
    void hidden_credit_data();
    void hidden_credit();
    void end_menu_ends_the_program();

    void folder_dialog_buttons_data();
    void folder_dialog_buttons();
    void folder_dialog_refuses_bad_folder_data();
    void folder_dialog_refuses_bad_folder();
    void folder_dialog_unreadable_drive();
    void folder_menu_lists_the_new_folder();
};

void TitleTest::start_up_opens_the_title_screen_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no settings file
    QTest::addColumn<QString>("listed_name");
    QTest::addRow("no settings file") << QByteArray() << "own.ka3";
    QTest::addRow("damaged settings file") << QByteArray("\"x\",#TRUE#") << "own.ka3";
    QTest::addRow("a stored problem folder") << QByteArray("\"@\",\"IPAGothic\",#TRUE#,#FALSE#\r\n")
                                             << "there.ka3";
}

void TitleTest::start_up_opens_the_title_screen()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, listed_name);
    TestFolder dir;
    FakeServices fake;
    const QString there = dir.subfolder("there");
    QFile(QDir(there).filePath("there.ka3")).open(QIODevice::WriteOnly);
    dir.write("own.ka3", full_set());
    if (!settings.isEmpty())
        dir.write("yomisettei.dat", settings.replace('@', there.toUtf8()));
    platform::save_setting("pikorinsoft", "password", "seiseki_siyou", "True");
    // The process's current folder plays no part.
    QDir::setCurrent(there);
    core::start_up();
    frmhyosi* w = shown_window<frmhyosi>();
    QVERIFY(w);
    QCOMPARE(listed(*w), QStringList{listed_name});
    QVERIFY(w->cmdseiseki->isVisible());
    QVERIFY(fake.messages.isEmpty());
    delete w;
}

void TitleTest::opening_state_data()
{
    QTest::addColumn<bool>("use_records");
    QTest::addRow("records on") << true;
    QTest::addRow("records off") << false;
}

void TitleTest::opening_state()
{
    QFETCH(bool, use_records);
    TestFolder dir;
    core::AppState& s = core::app_state();
    s.mondai_folder = "app_path";
    s.use_records = use_records;
    s.kaki_mode = true;
    s.sound_on = false;
    s.mondai_last = 9;
    s.mondai_text.fill("old");
    s.mondai_kanji.fill("old");
    frmhyosi w;
    QCOMPARE(w.windowTitle(), QStringLiteral("もじるん。３年 Ver 1.31"));
    QVERIFY(!s.kaki_mode);
    QVERIFY(s.sound_on);
    QVERIFY(w.opyomi->isChecked());
    QVERIFY(!w.opkaki->isChecked());
    QCOMPARE(s.mondai_last, 0);
    QCOMPARE(s.mondai_text[9], QString());
    QCOMPARE(s.mondai_kanji[0], QString());
    QVERIFY(!w.cmdok->isEnabled());
    QVERIFY(!w.mnugakusyu->isEnabled());
    QCOMPARE(w.cmdseiseki->isVisibleTo(&w), use_records);
    QCOMPARE(w.cmdsiyosya->isVisibleTo(&w), use_records);
    QCOMPARE(w.mnuseiseki->isEnabled(), use_records);
    QCOMPARE(w.mnugakusyusya->isEnabled(), use_records);
    QCOMPARE(w.mnunosiyou->isEnabled(), use_records);
    QCOMPARE(w.mnuonsiyou->isEnabled(), !use_records);
    QCOMPARE(w.mnuend->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(w.lbl1->text(), QStringLiteral("もんだいをえらんでね"));
    QCOMPARE(w.cmdok->text(), QStringLiteral("がくしゅうをはじめる"));
    // The offscreen screen is 800 wide: the design layout unchanged.
    QCOMPARE(w.scale(), 1.0f);
    QCOMPARE(w.File1->geometry(), QRect(100, 100, 300, 350));
    QCOMPARE(w.lbl1->font().pointSizeF(), 30.0);
    QCOMPARE(w.opkaki->font().pointSizeF(), 16.0);
    QVERIFY(w.opkaki->font().bold());
}

void TitleTest::lists_problem_sets_of_the_folder()
{
    TestFolder dir;
    const QString folder = dir.subfolder("もんだい");
    for (const char* name : {"b.ka3", "a.ka3", "C.KA3", "note.txt", "x.ka3.bak"})
        QFile(QDir(folder).filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    dir.write("own.ka3", full_set());
    core::app_state().mondai_folder = folder;
    frmhyosi w;
    QCOMPARE(listed(w), (QStringList{"a.ka3", "b.ka3", "C.KA3"}));
    core::app_state().mondai_folder = "app_path";
    frmhyosi w2;
    QCOMPARE(listed(w2), QStringList{"own.ka3"});
}

void TitleTest::missing_folder_lists_program_folder()
{
    TestFolder dir;
    FakeServices fake;
    dir.write("own.ka3", full_set());
    core::app_state().mondai_folder = dir.file("gone");
    frmhyosi w;
    w.report_missing_folder();
    w.report_missing_folder();
    QCOMPARE(listed(w), QStringList{"own.ka3"});
    QCOMPARE(fake.messages.size(), 1);
    QVERIFY(fake.messages[0].text.contains(dir.file("gone")));
    // The stored choice is kept until the user changes it.
    QCOMPARE(core::app_state().mondai_folder, dir.file("gone"));
}

void TitleTest::clicking_a_file_enables_start()
{
    TestFolder dir;
    dir.write("a.ka3", full_set());
    core::app_state().mondai_folder = "app_path";
    frmhyosi w;
    w.show();
    click_file(w, "a.ka3");
    QVERIFY(w.cmdok->isEnabled());
    QVERIFY(w.mnugakusyu->isEnabled());
}

void TitleTest::start_a_run_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("label");
    QTest::addRow("reading") << false << "よむ,abc";
    QTest::addRow("writing") << true << "かく,abc";
}

void TitleTest::start_a_run()
{
    QFETCH(bool, writing);
    QFETCH(QString, label);
    TestFolder dir;
    FakeServices fake;
    dir.write("abc.ka3", full_set());
    core::AppState& s = core::app_state();
    s.mondai_folder = "app_path";
    QPointer<frmhyosi> w = new frmhyosi;
    w->show();
    if (writing)
        QTest::mouseClick(w->opkaki, Qt::LeftButton);
    QCOMPARE(s.kaki_mode, writing);
    click_file(*w, "abc.ka3");
    QTest::mouseClick(w->cmdok, Qt::LeftButton);
    QVERIFY(fake.messages.isEmpty());
    QCOMPARE(s.study_label, label);
    QCOMPARE(s.mondai_last, 9);
    QCOMPARE((writing ? s.mondai_kanji : s.mondai_kanji_y)[9], QStringLiteral("湖"));
    QTRY_VERIFY(w.isNull()); // the title screen closed itself
}

void TitleTest::start_refused_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: select nothing
    QTest::addRow("no file selected after the list was refreshed") << QByteArray();
    QTest::addRow("damaged file") << sjis("12\r\n");
    QTest::addRow("fewer than ten problems") << sjis("0\r\n\"あ\",\"亜\",1,1\r\n");
}

void TitleTest::start_refused()
{
    QFETCH(QByteArray, bytes);
    TestFolder dir;
    FakeServices fake;
    dir.write("abc.ka3", bytes.isEmpty() ? full_set() : bytes);
    core::app_state().mondai_folder = "app_path";
    QPointer<frmhyosi> w = new frmhyosi;
    w->show();
    click_file(*w, "abc.ka3");
    if (bytes.isEmpty())
        w->File1->refresh(); // as after choosing another problem folder
    w->mnugakusyu->trigger();
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].text, QStringLiteral("この問題は読み込めません。"));
    QCOMPARE(fake.messages[0].title, QStringLiteral("エラー"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w.isNull());
    QVERIFY(w->isVisible());
    QCOMPARE(core::app_state().study_label, QString());
    delete w;
}

void TitleTest::records_table_on_and_off()
{
    TestFolder dir;
    FakeServices fake;
    core::app_state().mondai_folder = "app_path";
    frmhyosi w;
    fake.answers.enqueue(platform::Answer::No);
    w.mnuonsiyou->trigger();
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].title, QStringLiteral("成績表について"));
    QCOMPARE(fake.messages[0].text,
             QStringLiteral("成績表を使用するにはMsflxgrd.ocxという\rファイルがシステムに必要です。\r"
                            "成績表を使用しますか。"));
    QCOMPARE(fake.messages[0].buttons, platform::Buttons::YesNo);
    QVERIFY(!core::app_state().use_records);
    QVERIFY(!w.cmdseiseki->isVisibleTo(&w));

    fake.answers.enqueue(platform::Answer::Yes);
    w.mnuonsiyou->trigger();
    QVERIFY(core::app_state().use_records);
    QVERIFY(w.cmdseiseki->isVisibleTo(&w) && w.cmdsiyosya->isVisibleTo(&w));
    QVERIFY(w.mnuseiseki->isEnabled() && w.mnugakusyusya->isEnabled() && w.mnunosiyou->isEnabled());
    QVERIFY(!w.mnuonsiyou->isEnabled());
    QCOMPARE(platform::get_setting("pikorinsoft", "password", "seiseki_siyou", ""), QStringLiteral("True"));

    w.mnunosiyou->trigger();
    QCOMPARE(fake.messages.size(), 2); // switching off asks nothing
    QVERIFY(!core::app_state().use_records);
    QVERIFY(!w.cmdseiseki->isVisibleTo(&w) && !w.cmdsiyosya->isVisibleTo(&w));
    QVERIFY(!w.mnuseiseki->isEnabled() && !w.mnugakusyusya->isEnabled() && !w.mnunosiyou->isEnabled());
    QVERIFY(w.mnuonsiyou->isEnabled());
    QCOMPARE(platform::get_setting("pikorinsoft", "password", "seiseki_siyou", ""), QStringLiteral("False"));
    // A new start reads the choice back.
    core::app_state().use_records = true;
    core::load_records_flag();
    QVERIFY(!core::app_state().use_records);
}

void TitleTest::font_dialog_rewrites_settings_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("line");
    QTest::addRow("cancelled") << true << "\"/tmp\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n";
    QTest::addRow("chosen") << false << "\"/tmp\",\"IPAGothic\",#TRUE#,#TRUE#\r\n";
}

void TitleTest::font_dialog_rewrites_settings()
{
    QFETCH(bool, cancel);
    QFETCH(QString, line);
    TestFolder dir;
    FakeServices fake;
    core::AppState& s = core::app_state();
    s.mondai_folder = "/tmp";
    s.font_name = "ＭＳ 明朝";
    frmhyosi w;
    if (!cancel)
        fake.fonts.enqueue(platform::FontChoice{"IPAGothic", true, true});
    w.mnufont->trigger();
    QCOMPARE(fake.font_requests.size(), 1);
    QCOMPARE(fake.font_requests[0], (platform::FontChoice{"ＭＳ 明朝", false, false}));
    QCOMPARE(dir.read("yomisettei.dat"), sjis(line));
}

void TitleTest::hidden_credit_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("shown");
    QTest::addRow("the word") << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I,
                                                Qt::Key_R, Qt::Key_U} << 1;
    QTest::addRow("letters before it")
        << QList<Qt::Key>{Qt::Key_U, Qt::Key_P, Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I,
                          Qt::Key_R, Qt::Key_U} << 1;
    QTest::addRow("a space resets it")
        << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_Space, Qt::Key_I, Qt::Key_R,
                          Qt::Key_U} << 0;
    QTest::addRow("another letter resets it")
        << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_A, Qt::Key_K, Qt::Key_I, Qt::Key_R,
                          Qt::Key_U} << 0;
    QTest::addRow("the buffer is kept after it")
        << QList<Qt::Key>{Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I, Qt::Key_R, Qt::Key_U,
                          Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I, Qt::Key_R, Qt::Key_U} << 2;
}

void TitleTest::hidden_credit()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, shown);
    TestFolder dir;
    FakeServices fake;
    dir.write("a.ka3", full_set());
    core::app_state().mondai_folder = "app_path";
    frmhyosi w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Keys go to the list, which has the focus: the window sees them first all the same.
    w.File1->setFocus();
    type_keys(w.File1, keys);
    QCOMPARE(fake.messages.size(), shown);
    for (const ShownMessage& m : fake.messages) {
        QCOMPARE(m.text, QStringLiteral("そらまめ　ぽこ"));
        QCOMPARE(m.title, QStringLiteral("制作"));
    }
}

void TitleTest::end_menu_ends_the_program()
{
    TestFolder dir;
    FakeServices fake;
    core::app_state().mondai_folder = "app_path";
    frmhyosi w;
    w.mnuend->trigger();
    QCOMPARE(fake.ended, 1);
}

void TitleTest::folder_dialog_buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stored"); // "chosen": the folder picked in the dialog
    QTest::addRow("決定") << "cmdhenko" << "chosen";
    QTest::addRow("元に戻す") << "cmdmodoru" << "app_path";
    QTest::addRow("やめる") << "CMDCANCEL" << "unchanged";
}

void TitleTest::folder_dialog_buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, stored);
    TestFolder dir;
    FakeServices fake;
    const QString start = dir.subfolder("start");
    const QString chosen = dir.subfolder("start/えらんだ");
    core::AppState& s = core::app_state();
    s.mondai_folder = start;
    s.font_name = "ＭＳ 明朝";
    QVERIFY(core::store_settings_file(start));
    const QByteArray before = dir.read("yomisettei.dat");

    QPointer<frmfile> dialog = new frmfile(nullptr, {QStringLiteral("/")});
    QCOMPARE(dialog->txthenko->text(), start);
    QCOMPARE(dialog->Dir1->path(), start);
    // Entering a subfolder shows it in the text box.
    const auto items = dialog->Dir1->findItems("えらんだ", Qt::MatchEndsWith);
    QCOMPARE(items.size(), 1);
    emit dialog->Dir1->itemDoubleClicked(items.first());
    QCOMPARE(dialog->txthenko->text(), chosen);

    dialog->findChild<QPushButton*>(button)->click();
    QVERIFY(fake.messages.isEmpty());
    if (stored == u"unchanged") {
        QCOMPARE(s.mondai_folder, start);
        QCOMPARE(dir.read("yomisettei.dat"), before);
    } else {
        const QString value = stored == u"chosen" ? chosen : stored;
        QCOMPARE(s.mondai_folder, value);
        QCOMPARE(dir.read("yomisettei.dat"),
                 sjis("\"" + value + "\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n"));
        // A new start of the program finds the same folder.
        reset_app_state();
        QVERIFY(core::load_settings_file());
        QCOMPARE(core::app_state().mondai_folder, value);
    }
    delete dialog;
}

void TitleTest::folder_dialog_refuses_bad_folder_data()
{
    QTest::addColumn<QString>("typed"); // relative to the test folder, or as given
    QTest::addColumn<QString>("message"); // before the typed text
    const QString not_found = QStringLiteral("このフォルダは見つかりません。");
    const QString dots = QStringLiteral("「..」や「.」の入った場所は使えません。\rフォルダは一覧からえらんでね。");
    QTest::addRow("does not exist") << "gone" << not_found;
    QTest::addRow("empty") << "" << not_found;
    QTest::addRow("a blank after the name") << "start " << not_found;
    QTest::addRow("a file, not a folder") << "file.txt"
                                          << QStringLiteral("これはファイルです。フォルダをえらんでね。");
    QTest::addRow("relative path") << "./start" << dots;
    QTest::addRow("relative path without a dot") << "@start" << not_found;
    QTest::addRow(".. to a folder that is there") << "start/../start" << dots;
    QTest::addRow(".. at the end") << "start/.." << dots;
    QTest::addRow(".. through a folder that is not") << "gone/../start" << dots;
    QTest::addRow("a quote the settings file cannot keep") << "with\"quote"
                                                           << QStringLiteral("このフォルダの名前は記録できません。");
    QTest::addRow("a character the settings file cannot keep") << "한글"
                                                               << QStringLiteral("このフォルダの名前は記録できません。");
}

void TitleTest::folder_dialog_refuses_bad_folder()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TestFolder dir;
    FakeServices fake;
    dir.write("file.txt", "x");
    dir.subfolder("with\"quote");
    dir.subfolder("start");
    dir.subfolder("한글");
    core::app_state().mondai_folder = "app_path";
    core::app_state().font_name = "ＭＳ 明朝";
    QPointer<frmfile> dialog = new frmfile(nullptr, {QStringLiteral("/")});
    dialog->show();
    const QString text = typed.startsWith(u'.') || typed.isEmpty() ? typed
                       : typed.startsWith(u'@')                    ? typed.mid(1)
                                                                   : dir.path() + u'/' + typed;
    const auto before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    dialog->txthenko->setText(text);
    dialog->cmdhenko->click();
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].text, message + u'\r' + text);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(dialog->isVisible());
    QCOMPARE(core::app_state().mondai_folder, QStringLiteral("app_path"));
    QVERIFY(!dir.exists("yomisettei.dat"));
    delete dialog;
}

void TitleTest::folder_dialog_unreadable_drive()
{
    TestFolder dir;
    FakeServices fake;
    core::app_state().mondai_folder = "app_path";
    const QString empty_drive = dir.file("no-disk"); // a drive that cannot be read
    frmfile dialog(nullptr, {QStringLiteral("/"), empty_drive});
    QCOMPARE(dialog.Drive1->drive(), QStringLiteral("/"));
    fake.answers << platform::Answer::Yes << platform::Answer::No;
    dialog.Drive1->setCurrentIndex(1);
    QCOMPARE(fake.messages.size(), 2); // asked again after Yes, as long as it fails
    QCOMPARE(fake.messages[0].text, QStringLiteral("フロッピーディスクを入れてね。"));
    QCOMPARE(fake.messages[0].title, QStringLiteral("フロッピーがないよ"));
    QCOMPARE(fake.messages[0].buttons, platform::Buttons::YesNo);
    // No: back to the program's drive, showing the folder the dialog started in.
    QCOMPARE(dialog.Drive1->drive(), QStringLiteral("/"));
    QCOMPARE(dialog.Dir1->path(), dir.path());
}

void TitleTest::folder_menu_lists_the_new_folder()
{
    TestFolder dir;
    FakeServices fake;
    const QString other = dir.subfolder("other");
    QFile(QDir(other).filePath("new.ka3")).open(QIODevice::WriteOnly);
    core::app_state().mondai_folder = "app_path";
    core::app_state().font_name = "ＭＳ 明朝";
    frmhyosi w;
    w.show();
    // The modal dialog: point it at the other folder and press 決定.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<frmfile*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->txthenko->setText(other);
        dialog->cmdhenko->click();
    });
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    w.mnumondaihozon->trigger();
    QCOMPARE(fake.messages.size(), 1);
    QCOMPARE(fake.messages[0].title, QStringLiteral("保存場所の変更について"));
    QCOMPARE(fake.messages[0].text,
             QStringLiteral("ここで保存場所を変更すると、\r問題を選ぶ画面では、変更した\r"
                            "フォルダの中の問題が、自動的に\r表示されるようになります。"));
    QCOMPARE(core::app_state().mondai_folder, other);
    QCOMPARE(listed(w), QStringList{"new.ka3"});
}

QTEST_MAIN(TitleTest)
#include "tst_title.moc"

// The learner window and the learner list, with the learners' results files.

#include "data/app_state.h"
#include "data/store.h"
#include "learners/frmsiyousya.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using testing::child;
using testing::click;
using testing::sjis;
using namespace Qt::StringLiterals;

namespace {

const QString kList = u"k3siyou.dat"_s;
const QByteArray kEmptyResults(" 0 \r\n");

QByteArray list_of(const QStringList& names)
{
    QString text = u' ' + QString::number(names.size()) + u" \r\n"_s;
    for (const QString& name : names)
        text += name + u"\r\n"_s;
    return sjis(text);
}

// Every file below `folder`, with its bytes.
QMap<QString, QByteArray> files_below(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(it.filePath(), file.readAll());
    }
    return files;
}

QListWidget* list(QWidget* window)
{
    return child<QListWidget>(window, "List1");
}

QStringList listed(QWidget* window)
{
    return testing::items(window, "List1");
}

bool visible(QWidget* window, const char* name)
{
    return child(window, name)->isVisible();
}

bool enabled(QWidget* window, const char* name)
{
    return child(window, name)->isEnabled();
}

// Chooses 新しい学習者 and types `name` into the name box, as the child would.
void type_new_learner(QWidget* window, const QString& name)
{
    click(window, "Option3");
    auto* box = child<QLineEdit>(window, "Text1");
    box->clear();
    testing::type_text(box, name);
}

} // namespace

class tst_learners : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opens_on_everyone_without_learners_data();
    void opens_on_everyone_without_learners();
    void opens_on_the_first_learner();
    void adding_a_learner_data();
    void adding_a_learner();
    void same_name_is_refused();
    void look_alike_name_is_found_again_after_a_restart();
    void names_that_cannot_be_file_names_are_refused_data();
    void names_that_cannot_be_file_names_are_refused();
    void listed_name_never_reaches_outside_the_folder();
    void copied_list_keeps_every_name_data();
    void copied_list_keeps_every_name();
    void damaged_list_is_moved_aside_data();
    void damaged_list_is_moved_aside();
    void changes_apply_to_the_list_on_disk_now();
    void name_taken_meanwhile_can_be_chosen();
    void deleting_the_last_learner_data();
    void deleting_the_last_learner();
    void deleting_one_of_two_selects_the_last();
    void deleting_all_learners();
    void close_box_after_new_learner_writes_nothing();
    void end_menu_ends_the_program();

private:
    // The program's folder one level down, so that a test can see a file made beside it.
    QString app() const { return m_folder->file(u"app"_s); }
    QString in_app(const QString& name) const { return u"app/"_s + name; }
    void write(const QString& name, const QByteArray& bytes) const { m_folder->write(in_app(name), bytes); }
    QByteArray read(const QString& name) const { return m_folder->read(in_app(name)); }
    bool exists(const QString& name) const { return m_folder->exists(in_app(name)); }
    // A store on the program's folder, as a start of the program (or a second copy of it)
    // makes it.
    std::unique_ptr<data::Store> start() const
    {
        return std::make_unique<data::Store>(app(), m_folder->user_data_root());
    }
    frmsiyousya* open_window()
    {
        auto* window = new frmsiyousya(*m_store);
        window->show();
        return window;
    }

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
    std::unique_ptr<data::Store> m_store;
};

void tst_learners::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    m_folder->subfolder(u"app"_s);
    m_store = start();
}

void tst_learners::cleanup()
{
    testing::delete_all_windows();
    m_store.reset();
    m_services.reset();
    m_folder.reset();
}

void tst_learners::opens_on_everyone_without_learners_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("exists");
    QTest::addRow("no list file") << QByteArray() << false;
    QTest::addRow("count 0") << list_of({}) << true;
}

void tst_learners::opens_on_everyone_without_learners()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, exists);
    if (exists)
        write(kList, list);
    const auto before = files_below(m_folder->path());
    data::AppState& s = data::app_state();
    s.learner_chosen = true;
    s.learner_name = u"前の人"_s;
    frmsiyousya* window = open_window();

    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QVERIFY(visible(window, "Option3"));
    QVERIFY(!visible(window, "cmddel"));
    QVERIFY(!visible(window, "List1"));
    QVERIFY(!visible(window, "Text1"));
    QVERIFY(!testing::action(window, "mnuallclear")->isEnabled());
    QVERIFY(!s.learner_chosen);
    QVERIFY(s.learner_name.isEmpty());

    click(window, "Command2");
    QVERIFY(!window->isVisible());
    QVERIFY(!s.learner_chosen);
    QVERIFY(s.learner_name.isEmpty());
    QCOMPARE(files_below(m_folder->path()), before);
    QVERIFY(m_services->messages.isEmpty());
}

void tst_learners::opens_on_the_first_learner()
{
    write(kList, list_of({u"はなこ"_s, u"たろう"_s}));
    frmsiyousya* window = open_window();
    QVERIFY(child<QPushButton>(window, "Option2")->isChecked());
    QVERIFY(visible(window, "List1"));
    QCOMPARE(listed(window), (QStringList{u"はなこ"_s, u"たろう"_s}));
    QCOMPARE(list(window)->currentItem()->text(), u"はなこ"_s);
    QVERIFY(enabled(window, "cmddel"));
    QVERIFY(testing::action(window, "mnuallclear")->isEnabled());

    click(window, "Command2");
    QVERIFY(!window->isVisible());
    QVERIFY(data::app_state().learner_chosen);
    QCOMPARE(data::app_state().learner_name, u"はなこ"_s);
}

void tst_learners::adding_a_learner_data()
{
    QTest::addColumn<QByteArray>("results");
    QTest::addRow("new learner") << QByteArray();
    // The list was lost and the learner is added again: the records stay.
    QTest::addRow("results file already there")
        << sjis(u"1\r\n\"たろう\"\r\n\"26/12/19\"\r\n\"３年\"\r\n\"かく,もんだい1\"\r\n\"90点\"\r\n"_s);
}

void tst_learners::adding_a_learner()
{
    QFETCH(QByteArray, results);
    const QString taro = u"k3たろう.dat"_s;
    if (!results.isEmpty())
        write(taro, results);
    write(kList, list_of({u"はなこ"_s}));
    frmsiyousya* window = open_window();
    click(window, "Option3");
    QVERIFY(visible(window, "Text1"));
    QVERIFY(!enabled(window, "Command2"));
    testing::type_text(child(window, "Text1"), u"たろう"_s);
    QVERIFY(enabled(window, "Command2"));
    click(window, "Command2");

    QVERIFY(!window->isVisible());
    QCOMPARE(read(taro), results.isEmpty() ? kEmptyResults : results);
    QCOMPARE(read(kList), list_of({u"はなこ"_s, u"たろう"_s}));
    QVERIFY(data::app_state().learner_chosen);
    QCOMPARE(data::app_state().learner_name, u"たろう"_s);
    QVERIFY(m_services->messages.isEmpty());
}

void tst_learners::same_name_is_refused()
{
    const QByteArray before = list_of({u"はなこ"_s});
    write(kList, before);
    frmsiyousya* window = open_window();
    type_new_learner(window, u"はなこ"_s);
    click(window, "Command2");

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"同じ名前はだめです。"_s);
    QCOMPARE(m_services->messages[0].title, u"名前を変える。"_s);
    QVERIFY(window->isVisible());
    QVERIFY(testing::text(window, "Text1").isEmpty());
    QVERIFY(!enabled(window, "Command2"));
    QVERIFY(data::app_state().learner_name.isEmpty());
    QCOMPARE(read(kList), before);

    // Half-width and full-width letters are different names.
    type_new_learner(window, u"ＡＢ"_s);
    click(window, "Command2");
    window = open_window();
    type_new_learner(window, u"AB"_s);
    click(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(read(kList), list_of({u"はなこ"_s, u"ＡＢ"_s, u"AB"_s}));
}

// A name typed with a look-alike that another input method gives (the wave dash 〜) is kept
// in the form the files hold (～): its results file is found, and the name is listed and
// known again, after the program starts anew.
void tst_learners::look_alike_name_is_found_again_after_a_restart()
{
    frmsiyousya* window = open_window();
    type_new_learner(window, u"ゆう〜"_s);
    click(window, "Command2");
    QVERIFY(!window->isVisible());
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(data::app_state().learner_name, u"ゆう～"_s);
    QCOMPARE(read(kList), list_of({u"ゆう～"_s}));
    QCOMPARE(read(u"k3ゆう～.dat"_s), kEmptyResults);

    m_store = start();
    window = open_window();
    QCOMPARE(listed(window), QStringList{u"ゆう～"_s});
    click(window, "Command2");
    QCOMPARE(data::app_state().learner_name, u"ゆう～"_s);
    const auto results = m_store->read_results(data::app_state().learner_name);
    QVERIFY(results.can_write);
    QVERIFY(results.messages.isEmpty());

    window = open_window();
    type_new_learner(window, u"ゆう〜"_s);
    click(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"同じ名前はだめです。"_s);
    QCOMPARE(read(kList), list_of({u"ゆう～"_s}));
}

void tst_learners::names_that_cannot_be_file_names_are_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("slash up and out") << u"../そと"_s;
    QTest::addRow("slash") << u"たろう/じろう"_s;
    QTest::addRow("backslash") << u"..\\そと"_s;
    QTest::addRow("colon") << u"C:たろう"_s;
    QTest::addRow("star") << u"たろう*"_s;
    QTest::addRow("question mark") << u"たろう?"_s;
    QTest::addRow("double quote") << u"\"たろう\""_s;
    QTest::addRow("angle brackets") << u"<たろう>"_s;
    QTest::addRow("bar") << u"た|ろう"_s;
    QTest::addRow("comma, which splits the list line") << u"たろう,じろう"_s;
    QTest::addRow("control character") << u"た\tろう"_s;
    QTest::addRow("only dots") << u".."_s;
    QTest::addRow("only blanks") << u"　 　"_s;
    QTest::addRow("blank before, lost on reading back") << u" たろう"_s;
    QTest::addRow("not code page 932") << u"たろう😀"_s;
    QTest::addRow("too long for a file name") << QString(90, QChar(u'あ'));
    // Its results file would be the learner list itself.
    QTest::addRow("siyou") << u"siyou"_s;
}

void tst_learners::names_that_cannot_be_file_names_are_refused()
{
    QFETCH(QString, name);
    write(kList, list_of({u"はなこ"_s}));
    const auto before = files_below(m_folder->path());
    frmsiyousya* window = open_window();
    click(window, "Option3");
    // Typed keys cannot give a tab or a surrogate pair one by one; the box takes them pasted.
    child<QLineEdit>(window, "Text1")->setText(name);
    click(window, "Command2");

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, u"名前を変える。"_s);
    QVERIFY(m_services->messages[0].text.contains(u"使えません"_s));
    QVERIFY(window->isVisible());
    QVERIFY(data::app_state().learner_name.isEmpty());
    QCOMPARE(files_below(m_folder->path()), before);
    QCOMPARE(QDir(app()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{kList});
}

// A list file copied from elsewhere names a learner whose results file would lie outside
// the program's folder.
void tst_learners::listed_name_never_reaches_outside_the_folder()
{
    const QString sneaky = u"x/../../outside"_s;
    QDir(app()).mkdir(u"k3x"_s);
    m_folder->write(u"outside.dat"_s, "3\r\n");
    write(kList, list_of({sneaky}));
    frmsiyousya* window = open_window();
    QCOMPARE(list(window)->currentItem()->text(), sneaky);

    click(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, u"名前を変える。"_s);
    QVERIFY(window->isVisible());
    QVERIFY(!data::app_state().learner_chosen || data::app_state().learner_name.isEmpty());

    m_services->answers.enqueue(platform::Answer::Yes);
    click(window, "cmddel");
    QCOMPARE(read(kList), list_of({}));
    QCOMPARE(m_folder->read(u"outside.dat"_s), QByteArray("3\r\n"));
}

// A list copied from elsewhere holds names in quotes that the unquoted form would split or
// trim, or more names than its count says: adding a learner keeps every one of them, and
// the count then covers them all.
void tst_learners::copied_list_keeps_every_name_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("after");
    QTest::addRow("names in quotes")
        << u" 3 \r\n\"はなこ,たろう\"\r\n\"  じろう \"\r\nさぶろう\r\n"_s
        << QStringList{u"はなこ,たろう"_s, u"  じろう "_s, u"さぶろう"_s}
        << u" 4 \r\n\"はなこ,たろう\"\r\n\"  じろう \"\r\nさぶろう\r\nしろう\r\n"_s;
    QTest::addRow("more names than the count")
        << u" 1 \r\nはなこ\r\nたろう\r\n"_s << QStringList{u"はなこ"_s, u"たろう"_s}
        << u" 3 \r\nはなこ\r\nたろう\r\nしろう\r\n"_s;
}

void tst_learners::copied_list_keeps_every_name()
{
    QFETCH(QString, before);
    QFETCH(QStringList, names);
    QFETCH(QString, after);
    write(kList, sjis(before));
    frmsiyousya* window = open_window();
    QCOMPARE(listed(window), names);
    type_new_learner(window, u"しろう"_s);
    click(window, "Command2");
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(read(kList), sjis(after));
    window = open_window();
    QCOMPARE(listed(window), names + QStringList{u"しろう"_s});
}

// A list that cannot be read whole is moved aside with a word to the user; the window opens
// on everyone, and a learner added then starts a new list beside the old file.
void tst_learners::damaged_list_is_moved_aside_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addRow("count not a number") << sjis(u"ふたり\r\nはなこ\r\n"_s);
    QTest::addRow("negative count") << sjis(u" -1 \r\nはなこ\r\n"_s);
    QTest::addRow("fewer names than the count") << sjis(u" 3 \r\nはなこ\r\nたろう\r\n"_s);
    QTest::addRow("not code page 932") << QByteArray(" 1 \r\n\xff\xfe\r\n");
    QTest::addRow("a folder in its place") << QByteArray();
}

void tst_learners::damaged_list_is_moved_aside()
{
    QFETCH(QByteArray, damaged);
    const bool folder = damaged.isEmpty();
    if (folder)
        QVERIFY(QDir(app()).mkdir(kList));
    else
        write(kList, damaged);
    write(u"k3はなこ.dat"_s, kEmptyResults);
    frmsiyousya* window = open_window();

    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY2(m_services->messages[0].text.contains(u"「k3siyou.dat.old」"_s),
             qPrintable(m_services->messages[0].text));
    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QCOMPARE(list(window)->count(), 0);

    type_new_learner(window, u"たろう"_s);
    click(window, "Command2");
    QVERIFY(!window->isVisible());
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(read(kList), list_of({u"たろう"_s}));
    if (folder)
        QVERIFY(QFileInfo(m_folder->file(in_app(u"k3siyou.dat.old"_s))).isDir());
    else
        QCOMPARE(read(u"k3siyou.dat.old"_s), damaged);
    // The results of the learners of the old list are left for the family to recover.
    QCOMPARE(read(u"k3はなこ.dat"_s), kEmptyResults);
}

// Adding and deleting apply to the list as it is on disk at that moment: a learner that a
// second copy of the program added meanwhile is kept, and one it added under the same name
// is told as a name already taken.
void tst_learners::changes_apply_to_the_list_on_disk_now()
{
    write(kList, list_of({u"はなこ"_s, u"たろう"_s}));
    frmsiyousya* window = open_window();
    const auto other = start();
    QCOMPARE(other->add_learner(u"じろう"_s).kind, data::LearnerOutcome::Kind::Done);

    // はなこ, chosen as the window opened, is deleted; じろう stays.
    m_services->answers.enqueue(platform::Answer::Yes);
    click(window, "cmddel");
    QCOMPARE(read(kList), list_of({u"たろう"_s, u"じろう"_s}));
    QCOMPARE(listed(window), (QStringList{u"たろう"_s, u"じろう"_s}));
    QVERIFY(exists(u"k3じろう.dat"_s));

    QCOMPARE(other->add_learner(u"さぶろう"_s).kind, data::LearnerOutcome::Kind::Done);
    type_new_learner(window, u"さぶろう"_s);
    click(window, "Command2");
    QCOMPARE(m_services->messages.size(), 2);
    QCOMPARE(m_services->messages[1].text, u"同じ名前はだめです。"_s);
    QVERIFY(window->isVisible());
    QCOMPARE(read(kList), list_of({u"たろう"_s, u"じろう"_s, u"さぶろう"_s}));
    QCOMPARE(listed(window), (QStringList{u"たろう"_s, u"じろう"_s, u"さぶろう"_s}));
}

// The window opened on an empty list; a second copy added the same name meanwhile: once told,
// the child can choose that learner from the list.
void tst_learners::name_taken_meanwhile_can_be_chosen()
{
    frmsiyousya* window = open_window();
    QVERIFY(!visible(window, "Option2"));
    QCOMPARE(start()->add_learner(u"じろう"_s).kind, data::LearnerOutcome::Kind::Done);
    type_new_learner(window, u"じろう"_s);
    click(window, "Command2");
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"同じ名前はだめです。"_s);

    QVERIFY(visible(window, "Option2"));
    QVERIFY(testing::action(window, "mnuallclear")->isEnabled());
    click(window, "Option2");
    QVERIFY(visible(window, "List1"));
    QCOMPARE(listed(window), QStringList{u"じろう"_s});
    QVERIFY(visible(window, "cmddel"));
    QVERIFY(enabled(window, "cmddel"));
    click(window, "Command2");
    QVERIFY(!window->isVisible());
    QCOMPARE(data::app_state().learner_name, u"じろう"_s);
    QCOMPARE(read(kList), list_of({u"じろう"_s}));
}

void tst_learners::deleting_the_last_learner_data()
{
    QTest::addColumn<bool>("file_there");
    QTest::addRow("with its results file") << true;
    QTest::addRow("results file already gone") << false;
}

void tst_learners::deleting_the_last_learner()
{
    QFETCH(bool, file_there);
    const QString taro = u"k3たろう.dat"_s;
    if (file_there)
        write(taro, kEmptyResults);
    write(u"kanji23.dat"_s, "0\r\n");
    write(kList, list_of({u"たろう"_s}));
    frmsiyousya* window = open_window();
    m_services->answers.enqueue(platform::Answer::Yes);
    click(window, "cmddel");

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, u"消していいですか。"_s);
    QCOMPARE(m_services->messages[0].title, u"学習者の削除"_s);
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::YesNo);
    QCOMPARE(read(kList), list_of({}));
    QVERIFY(!exists(taro));
    QCOMPARE(read(u"kanji23.dat"_s), QByteArray("0\r\n"));
    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QVERIFY(!visible(window, "List1"));
    QVERIFY(!enabled(window, "cmddel"));

    click(window, "Command2");
    QVERIFY(!data::app_state().learner_chosen);
}

void tst_learners::deleting_one_of_two_selects_the_last()
{
    for (const QString& name : {u"はなこ"_s, u"たろう"_s, u"じろう"_s})
        write(u"k3"_s + name + u".dat"_s, kEmptyResults);
    write(kList, list_of({u"はなこ"_s, u"たろう"_s, u"じろう"_s}));
    frmsiyousya* window = open_window();

    // No keeps everything.
    click(window, "cmddel");
    QCOMPARE(list(window)->count(), 3);
    QVERIFY(exists(u"k3はなこ.dat"_s));

    m_services->answers.enqueue(platform::Answer::Yes);
    click(window, "cmddel");
    QCOMPARE(read(kList), list_of({u"たろう"_s, u"じろう"_s}));
    QVERIFY(!exists(u"k3はなこ.dat"_s));
    QVERIFY(exists(u"k3たろう.dat"_s));
    QCOMPARE(list(window)->currentItem()->text(), u"じろう"_s);
    QVERIFY(visible(window, "Option2"));
}

void tst_learners::deleting_all_learners()
{
    write(u"k3はなこ.dat"_s, kEmptyResults);
    write(u"k3たろう.dat"_s, kEmptyResults);
    write(u"kanji23.dat"_s, "0\r\n");
    write(kList, list_of({u"はなこ"_s, u"たろう"_s}));
    frmsiyousya* window = open_window();
    m_services->answers.enqueue(platform::Answer::Yes);
    testing::trigger(window, "mnuallclear");

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, u"学習者をすべて削除"_s);
    QCOMPARE(read(kList), list_of({}));
    QCOMPARE(QDir(app()).entryList(QDir::Files), (QStringList{u"k3siyou.dat"_s, u"kanji23.dat"_s}));
    QCOMPARE(list(window)->count(), 0);
    QVERIFY(!visible(window, "List1"));
    QVERIFY(child<QPushButton>(window, "Option1")->isChecked());
    QVERIFY(!visible(window, "Option2"));
    QVERIFY(!testing::action(window, "mnuallclear")->isEnabled());
}

void tst_learners::close_box_after_new_learner_writes_nothing()
{
    write(kList, list_of({u"はなこ"_s}));
    const auto before = files_below(m_folder->path());
    frmsiyousya* window = open_window();
    type_new_learner(window, u"じろう"_s);
    QVERIFY(data::app_state().learner_chosen);
    window->close();

    QVERIFY(!data::app_state().learner_chosen);
    QVERIFY(data::app_state().learner_name.isEmpty());
    QCOMPARE(files_below(m_folder->path()), before);
}

void tst_learners::end_menu_ends_the_program()
{
    frmsiyousya* window = open_window();
    testing::trigger(window, "mnuend");
    QCOMPARE(m_services->ended, 1);
}

KANJI_TEST_MAIN(tst_learners, 1024, 768)

#include "tst_learners.moc"

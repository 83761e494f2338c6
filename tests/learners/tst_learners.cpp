// The learner window and the learner list, with the learners' results files.

#include "core/app_state.h"
#include "core/folders.h"
#include "learners/frmsiyousya.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_folder.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using testing::sjis;

namespace {

const QString kList = QStringLiteral("k3siyou.dat");
const QByteArray kEmptyResults(" 0 \r\n");

QByteArray list_of(const QStringList& names)
{
    QString text = u' ' + QString::number(names.size()) + QStringLiteral(" \r\n");
    for (const QString& name : names)
        text += name + QStringLiteral("\r\n");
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
    void names_that_cannot_be_file_names_are_refused_data();
    void names_that_cannot_be_file_names_are_refused();
    void listed_name_never_reaches_outside_the_folder();
    void quoted_names_of_a_copied_list_survive_adding();
    void deleting_the_last_learner_data();
    void deleting_the_last_learner();
    void deleting_one_of_two_selects_the_last();
    void deleting_all_learners();
    void close_box_after_new_learner_writes_nothing();
    void end_menu_ends_the_program();

private:
    QString app_file(const QString& name) const { return QDir(m_app).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

    std::unique_ptr<testing::TestFolder> m_folder;
    std::unique_ptr<testing::FakeServices> m_services;
    QString m_app;
};

void tst_learners::init()
{
    m_folder = std::make_unique<testing::TestFolder>();
    m_services = std::make_unique<testing::FakeServices>();
    // The program's folder one level down, so that a test can see a file made beside it.
    m_app = m_folder->subfolder(QStringLiteral("app"));
    core::set_program_folder(m_app);
}

void tst_learners::cleanup()
{
    testing::delete_all_windows();
    m_services.reset();
    m_folder.reset();
}

void tst_learners::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(app_file(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray tst_learners::read(const QString& name) const
{
    QFile file(app_file(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_learners::opens_on_everyone_without_learners_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("exists");
    QTest::addRow("no list file") << QByteArray() << false;
    QTest::addRow("count 0") << list_of({}) << true;
    QTest::addRow("count not a number") << sjis(QStringLiteral("ふたり\r\nはなこ\r\n")) << true;
    QTest::addRow("not code page 932") << QByteArray(" 1 \r\n\xff\xfe\r\n") << true;
}

void tst_learners::opens_on_everyone_without_learners()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, exists);
    if (exists)
        write(kList, list);
    const auto before = files_below(m_folder->path());
    core::AppState& s = core::app_state();
    s.learner_chosen = true;
    s.learner_name = QStringLiteral("前の人");
    QPointer window = new frmsiyousya;
    window->show();

    QVERIFY(window->Option1->isChecked());
    QVERIFY(!window->Option2->isVisible());
    QVERIFY(window->Option3->isVisible());
    QVERIFY(!window->cmddel->isVisible());
    QVERIFY(!window->List1->isVisible());
    QVERIFY(!window->Text1->isVisible());
    QVERIFY(!window->mnuallclear->isEnabled());
    QVERIFY(!s.learner_chosen);
    QVERIFY(s.learner_name.isEmpty());

    window->Command2->click();
    QVERIFY(!window->isVisible());
    QVERIFY(!s.learner_chosen);
    QVERIFY(s.learner_name.isEmpty());
    QCOMPARE(files_below(m_folder->path()), before);
}

void tst_learners::opens_on_the_first_learner()
{
    write(kList, list_of({QStringLiteral("はなこ"), QStringLiteral("たろう")}));
    QPointer window = new frmsiyousya;
    window->show();
    QVERIFY(window->Option2->isChecked());
    QVERIFY(window->List1->isVisible());
    QCOMPARE(window->List1->count(), 2);
    QCOMPARE(window->List1->currentItem()->text(), QStringLiteral("はなこ"));
    QVERIFY(window->cmddel->isEnabled());
    QVERIFY(window->mnuallclear->isEnabled());

    window->Command2->click();
    QVERIFY(!window->isVisible());
    QVERIFY(core::app_state().learner_chosen);
    QCOMPARE(core::app_state().learner_name, QStringLiteral("はなこ"));
}

void tst_learners::adding_a_learner_data()
{
    QTest::addColumn<QByteArray>("results");
    QTest::addRow("new learner") << QByteArray();
    // The list was lost and the learner is added again: the records stay.
    QTest::addRow("results file already there")
        << sjis(QStringLiteral("1\r\n\"たろう\"\r\n\"26/12/19\"\r\n\"３年\"\r\n\"かく,もんだい1\"\r\n"
                               "\"90点\"\r\n"));
}

void tst_learners::adding_a_learner()
{
    QFETCH(QByteArray, results);
    const QString taro = QStringLiteral("k3たろう.dat");
    if (!results.isEmpty())
        write(taro, results);
    write(kList, list_of({QStringLiteral("はなこ")}));
    QPointer window = new frmsiyousya;
    window->show();
    window->Option3->click();
    QVERIFY(window->Text1->isVisible());
    QVERIFY(!window->Command2->isEnabled());
    window->Text1->setText(QStringLiteral("たろう"));
    QVERIFY(window->Command2->isEnabled());
    window->Command2->click();

    QVERIFY(!window->isVisible());
    QCOMPARE(read(taro), results.isEmpty() ? kEmptyResults : results);
    QCOMPARE(read(kList), list_of({QStringLiteral("はなこ"), QStringLiteral("たろう")}));
    QVERIFY(core::app_state().learner_chosen);
    QCOMPARE(core::app_state().learner_name, QStringLiteral("たろう"));
    QVERIFY(m_services->messages.isEmpty());
}

void tst_learners::same_name_is_refused()
{
    const QByteArray list = list_of({QStringLiteral("はなこ")});
    write(kList, list);
    QPointer window = new frmsiyousya;
    window->show();
    window->Option3->click();
    window->Text1->setText(QStringLiteral("はなこ"));
    window->Command2->click();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("同じ名前はだめです。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("名前を変える。"));
    QVERIFY(window->isVisible());
    QVERIFY(window->Text1->text().isEmpty());
    QVERIFY(!window->Command2->isEnabled());
    QVERIFY(core::app_state().learner_name.isEmpty());
    QCOMPARE(read(kList), list);

    // Half-width and full-width letters are different names.
    window->Text1->setText(QStringLiteral("ＡＢ"));
    window->Command2->click();
    window = new frmsiyousya;
    window->Option3->click();
    window->Text1->setText(QStringLiteral("AB"));
    window->Command2->click();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(read(kList), list_of({QStringLiteral("はなこ"), QStringLiteral("ＡＢ"),
                                   QStringLiteral("AB")}));
}

void tst_learners::names_that_cannot_be_file_names_are_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("slash up and out") << QStringLiteral("../そと");
    QTest::addRow("slash") << QStringLiteral("たろう/じろう");
    QTest::addRow("backslash") << QStringLiteral("..\\そと");
    QTest::addRow("colon") << QStringLiteral("C:たろう");
    QTest::addRow("star") << QStringLiteral("たろう*");
    QTest::addRow("question mark") << QStringLiteral("たろう?");
    QTest::addRow("double quote") << QStringLiteral("\"たろう\"");
    QTest::addRow("angle brackets") << QStringLiteral("<たろう>");
    QTest::addRow("bar") << QStringLiteral("た|ろう");
    QTest::addRow("comma, which splits the list line") << QStringLiteral("たろう,じろう");
    QTest::addRow("control character") << QStringLiteral("た\tろう");
    QTest::addRow("only dots") << QStringLiteral("..");
    QTest::addRow("only blanks") << QStringLiteral("　 　");
    QTest::addRow("blank before, lost on reading back") << QStringLiteral(" たろう");
    QTest::addRow("not code page 932") << QStringLiteral("たろう😀");
    QTest::addRow("too long for a file name") << QString(90, QChar(u'あ'));
}

void tst_learners::names_that_cannot_be_file_names_are_refused()
{
    QFETCH(QString, name);
    write(kList, list_of({QStringLiteral("はなこ")}));
    const auto before = files_below(m_folder->path());
    QPointer window = new frmsiyousya;
    window->show();
    window->Option3->click();
    window->Text1->setText(name);
    window->Command2->click();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("名前を変える。"));
    QVERIFY(m_services->messages[0].text.contains(QStringLiteral("使えません")));
    QVERIFY(window->isVisible());
    QVERIFY(core::app_state().learner_name.isEmpty());
    QCOMPARE(files_below(m_folder->path()), before);
    QCOMPARE(QDir(m_app).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{kList});
}

// A list file copied from elsewhere names a learner whose results file would lie outside
// the program's folder.
void tst_learners::listed_name_never_reaches_outside_the_folder()
{
    const QString sneaky = QStringLiteral("x/../../outside");
    QDir(m_app).mkdir(QStringLiteral("k3x"));
    const QString outside = m_folder->file(QStringLiteral("outside.dat"));
    m_folder->write(QStringLiteral("outside.dat"), "3\r\n");
    write(kList, list_of({sneaky}));
    QPointer window = new frmsiyousya;
    window->show();
    QCOMPARE(window->List1->currentItem()->text(), sneaky);

    window->Command2->click();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("名前を変える。"));
    QVERIFY(window->isVisible());
    QVERIFY(!core::app_state().learner_chosen || core::app_state().learner_name.isEmpty());

    m_services->answers.enqueue(platform::Answer::Yes);
    window->cmddel->click();
    QCOMPARE(read(kList), list_of({}));
    QVERIFY(QFile::exists(outside));
    QCOMPARE(m_folder->read(QStringLiteral("outside.dat")), QByteArray("3\r\n"));
}

// A list copied from elsewhere holds names in quotes that the unquoted form would split or
// trim: adding a learner keeps every one of them, and the count still covers them all.
void tst_learners::quoted_names_of_a_copied_list_survive_adding()
{
    write(kList, sjis(QStringLiteral(" 3 \r\n\"はなこ,たろう\"\r\n\"  じろう \"\r\nさぶろう\r\n")));
    QPointer window = new frmsiyousya;
    window->show();
    window->Option3->click();
    window->Text1->setText(QStringLiteral("しろう"));
    window->Command2->click();
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(read(kList), sjis(QStringLiteral(" 4 \r\n\"はなこ,たろう\"\r\n\"  じろう \"\r\n"
                                              "さぶろう\r\nしろう\r\n")));
    window = new frmsiyousya;
    QCOMPARE(window->List1->count(), 4);
    QCOMPARE(window->List1->item(0)->text(), QStringLiteral("はなこ,たろう"));
    QCOMPARE(window->List1->item(1)->text(), QStringLiteral("  じろう "));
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
    const QString taro = QStringLiteral("k3たろう.dat");
    if (file_there)
        write(taro, kEmptyResults);
    write(QStringLiteral("kanji23.dat"), "0\r\n");
    write(kList, list_of({QStringLiteral("たろう")}));
    QPointer window = new frmsiyousya;
    window->show();
    m_services->answers.enqueue(platform::Answer::Yes);
    window->cmddel->click();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("消していいですか。"));
    QCOMPARE(m_services->messages[0].title, QStringLiteral("学習者の削除"));
    QCOMPARE(m_services->messages[0].buttons, platform::Buttons::YesNo);
    QCOMPARE(read(kList), list_of({}));
    QVERIFY(!QFile::exists(app_file(taro)));
    QCOMPARE(read(QStringLiteral("kanji23.dat")), QByteArray("0\r\n"));
    QVERIFY(window->Option1->isChecked());
    QVERIFY(!window->Option2->isVisible());
    QVERIFY(!window->List1->isVisible());
    QVERIFY(!window->cmddel->isEnabled());

    window->Command2->click();
    QVERIFY(!core::app_state().learner_chosen);
}

void tst_learners::deleting_one_of_two_selects_the_last()
{
    write(QStringLiteral("k3はなこ.dat"), kEmptyResults);
    write(QStringLiteral("k3たろう.dat"), kEmptyResults);
    write(QStringLiteral("k3じろう.dat"), kEmptyResults);
    write(kList, list_of({QStringLiteral("はなこ"), QStringLiteral("たろう"), QStringLiteral("じろう")}));
    QPointer window = new frmsiyousya;
    window->show();

    // No keeps everything.
    window->cmddel->click();
    QCOMPARE(window->List1->count(), 3);
    QVERIFY(QFile::exists(app_file(QStringLiteral("k3はなこ.dat"))));

    m_services->answers.enqueue(platform::Answer::Yes);
    window->cmddel->click();
    QCOMPARE(read(kList), list_of({QStringLiteral("たろう"), QStringLiteral("じろう")}));
    QVERIFY(!QFile::exists(app_file(QStringLiteral("k3はなこ.dat"))));
    QVERIFY(QFile::exists(app_file(QStringLiteral("k3たろう.dat"))));
    QCOMPARE(window->List1->currentItem()->text(), QStringLiteral("じろう"));
    QVERIFY(window->Option2->isVisible());
}

void tst_learners::deleting_all_learners()
{
    write(QStringLiteral("k3はなこ.dat"), kEmptyResults);
    write(QStringLiteral("k3たろう.dat"), kEmptyResults);
    write(QStringLiteral("kanji23.dat"), "0\r\n");
    write(kList, list_of({QStringLiteral("はなこ"), QStringLiteral("たろう")}));
    QPointer window = new frmsiyousya;
    window->show();
    m_services->answers.enqueue(platform::Answer::Yes);
    window->mnuallclear->trigger();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].title, QStringLiteral("学習者をすべて削除"));
    QCOMPARE(read(kList), list_of({}));
    QCOMPARE(QDir(m_app).entryList(QDir::Files),
             (QStringList{QStringLiteral("k3siyou.dat"), QStringLiteral("kanji23.dat")}));
    QCOMPARE(window->List1->count(), 0);
    QVERIFY(!window->List1->isVisible());
    QVERIFY(window->Option1->isChecked());
    QVERIFY(!window->Option2->isVisible());
    QVERIFY(!window->mnuallclear->isEnabled());
}

void tst_learners::close_box_after_new_learner_writes_nothing()
{
    write(kList, list_of({QStringLiteral("はなこ")}));
    const auto before = files_below(m_folder->path());
    QPointer window = new frmsiyousya;
    window->show();
    window->Option3->click();
    QVERIFY(core::app_state().learner_chosen);
    window->Text1->setText(QStringLiteral("じろう"));
    window->close();

    QVERIFY(!core::app_state().learner_chosen);
    QVERIFY(core::app_state().learner_name.isEmpty());
    QCOMPARE(files_below(m_folder->path()), before);
}

void tst_learners::end_menu_ends_the_program()
{
    auto* window = new frmsiyousya;
    window->mnuend->trigger();
    QCOMPARE(m_services->ended, 1);
}

QTEST_MAIN(tst_learners)
#include "tst_learners.moc"

// A system-wide install: the program folder belongs to another account and cannot be
// written. The data then lives in the user's own data folder, seeded from the program
// folder on the first start; the bundled sets are listed together with the user's own; a
// recorded run, an added learner and a saved set land in the user's folder, and the program
// folder stays byte for byte as it was. Where nothing can be written, the title screen says
// so once before a child plays.
//
// Permissions do not hold root back, so run as root this test runs itself again as the
// unprivileged user "nobody".

#include "app/navigator.h"
#include "app/startup.h"
#include "data/store.h"
#include "data/store_worker.h"
#include "learners/frmsiyousya.h"
#include "problems/frmmondai.h"
#include "records/frmtokuten.h"
#include "tests/support/controls.h"
#include "tests/support/fake_services.h"
#include "tests/support/offscreen_main.h"
#include "tests/support/test_folder.h"
#include "title/frmhyosi.h"
#include "widgets/file_widgets.h"

#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QtTest>

#include <unistd.h>

using namespace testing;

namespace {

const QString kSets = QStringLiteral(KANJI_RESOURCES_DIR "/sets");

QMap<QString, QByteArray> files_below(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "?");
    }
    return files;
}

void make_read_only(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile::setPermissions(QDir(folder).filePath(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
}

// The program as main() starts it on `program`: its store on a thread of its own, the
// session read from it, the title screen, then the maintenance after the first frame.
struct Program {
    Program(const QString& program, const QString& user_root, bool use_records = false)
        : worker(std::make_unique<data::Store>(program, user_root)),
          navigator(worker, session_of(worker.store(), use_records), test_aid_sources())
    {
        navigator.start();
        navigator.maintain();
    }
    ~Program() { delete_all_windows(); }

    static data::Session session_of(const data::Store& store, bool use_records)
    {
        data::Session session = app::read_session(store);
        session.use_records = use_records;
        return session;
    }
    // Every change asked of the store answered, and its answer shown.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!worker.busy(), 20000); }
    template <class W>
    W* window()
    {
        settle();
        return shown_window<W>();
    }

    data::StoreWorker worker;
    Navigator navigator;
};

} // namespace

class tst_readonly_install : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void data_lives_in_the_users_folder();
    void nothing_can_be_kept_is_said_once();
};

void tst_readonly_install::initTestCase()
{
    QVERIFY2(::geteuid() != 0, "running as root: permissions would not hold");
}

void tst_readonly_install::data_lives_in_the_users_folder()
{
    TestFolder dir;
    FakeServices services;
    // The program folder as installed: two bundled sets, the default data files, and one
    // learner with a run of her own.
    const QString program = dir.subfolder("program");
    for (const QString& set : {QStringLiteral("01がっこう.ka3"), QStringLiteral("05たべもの.ka3")})
        QVERIFY(QFile::copy(kSets + u'/' + set, program + u'/' + set));
    dir.write("program/yomisettei.dat", sjis("\"app_path\",\"ＭＳ 明朝\",#FALSE#,#FALSE#\r\n"));
    dir.write("program/kanji23.dat", sjis("0\r\n"));
    dir.write("program/k3siyou.dat", sjis(" 1 \r\nはなこ\r\n"));
    dir.write("program/k3はなこ.dat",
              sjis("1\r\n\"はなこ\"\r\n\"26/12/01\"\r\n\"３年\"\r\n\"かく,01がっこう\"\r\n\"80点\"\r\n"));
    make_read_only(program);
    const auto installed = files_below(program);
    const QString user_root = dir.subfolder("home/.local/share");
    const QString mine = user_root + QStringLiteral("/kanji3");

    data::Store store(program, user_root);
    QVERIFY(store.writable());
    QVERIFY(store.separate());
    QCOMPARE(store.data_folder(), mine);
    // Seeded with every data file of the program folder, the sets left where they are.
    QCOMPARE(files_below(mine).keys(),
             (QStringList{"k3siyou.dat", "k3はなこ.dat", "kanji23.dat", "yomisettei.dat"}));
    for (const QString& name : files_below(mine).keys())
        QCOMPARE(files_below(mine)[name], installed[name]);
    QCOMPARE(store.default_problem_folders(), (QStringList{program, mine}));

    // The user's own version of a bundled set is the one listed and loaded.
    QByteArray own = installed["05たべもの.ka3"];
    own.replace(sjis("\"ごはんをたべる\""), sjis("\"ごはんをたべた\""));
    dir.write("home/.local/share/kanji3/05たべもの.ka3", own);
    dir.write("home/.local/share/kanji3/30じぶんの.ka3", installed["01がっこう.ka3"]);
    // The family keeps results.
    Program started(program, user_root, true);
    auto* title = started.window<frmhyosi>();
    QVERIFY(title);
    auto* list = child<widgets::FileList>(title, "File1");
    QCOMPARE(items(title, "File1"), (QStringList{"01がっこう.ka3", "05たべもの.ka3", "30じぶんの.ka3"}));
    list->setCurrentRow(1);
    QCOMPARE(list->file_path(), mine + QStringLiteral("/05たべもの.ka3"));

    // はなこ chosen in the learner window, and a run of hers recorded: in the user's folder,
    // with its tally.
    click(title, "cmdsiyosya");
    auto* learners = started.window<frmsiyousya>();
    QVERIFY(learners);
    QCOMPARE(items(learners, "List1"), QStringList{"はなこ"});
    click(learners, "Command2");
    QCOMPARE(started.navigator.session().learner, data::Learner(QStringLiteral("はなこ")));
    const auto set = data::read_problem_set(list->file_path());
    QVERIFY(set && set->full());
    data::RunResult run{data::RunPlan::whole_set(data::DrillKind::Reading, *set, QStringLiteral("05たべもの.ka3")),
                        set->problems, set->problems.mid(6), 6};
    started.navigator.finish_run(run);
    auto* score = started.window<frmtokuten>();
    QVERIFY(score);
    QCOMPARE(store.read_results(QStringLiteral("はなこ")).records.size(), 2);
    QCOMPARE(store.read_results(QStringLiteral("はなこ")).records.last()[data::kStudy], QStringLiteral("よむ,05たべもの"));
    QVERIFY(QFile::exists(mine + QStringLiteral("/k3はなこ.kan")));

    // A learner added: in the user's folder.
    click(score, "Command2");
    title = started.window<frmhyosi>();
    QVERIFY(title);
    click(title, "cmdsiyosya");
    learners = started.window<frmsiyousya>();
    QVERIFY(learners);
    click(learners, "Option3");
    child<QLineEdit>(learners, "Text1")->setText(QStringLiteral("じろう"));
    click(learners, "Command2");
    started.settle();
    QCOMPARE(dir.read("home/.local/share/kanji3/k3siyou.dat"), sjis(" 2 \r\nはなこ\r\nじろう\r\n"));
    QVERIFY(QFile::exists(mine + QStringLiteral("/k3じろう.dat")));

    // The editor saves into the user's folder: its dialog starts there.
    click(title, "cmdmondai");
    auto* editor = started.window<frmmondai>();
    QVERIFY(editor);
    services.files.enqueue(program + QStringLiteral("/01がっこう.ka3"));
    click(editor, "cmdyomikomu");
    QCOMPARE(services.file_requests.last().folder, mine);
    services.files.enqueue(mine + QStringLiteral("/31あたらしい.ka3"));
    click(editor, "cmdhozon");
    QCOMPARE(services.file_requests.last().folder, mine);
    started.settle();
    QCOMPARE(dir.read("home/.local/share/kanji3/31あたらしい.ka3"), installed["01がっこう.ka3"]);

    // A new start keeps the user's files: the seed never replaces one.
    data::Store again(program, user_root);
    QCOMPARE(again.read_results(QStringLiteral("はなこ")).records.size(), 2);
    QCOMPARE(again.read_roster().names, (QStringList{"はなこ", "じろう"}));
    QCOMPARE(files_below(program), installed);
    for (const auto& message : services.messages)
        qInfo("told: %s", qPrintable(message.text));
    QVERIFY(services.messages.isEmpty());
}

void tst_readonly_install::nothing_can_be_kept_is_said_once()
{
    TestFolder dir;
    FakeServices services;
    const QString program = dir.subfolder("program");
    QVERIFY(QFile::copy(kSets + QStringLiteral("/01がっこう.ka3"), program + QStringLiteral("/01がっこう.ka3")));
    make_read_only(program);
    const QString home = dir.subfolder("home");
    QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner);
    {
        Program started(program, home + QStringLiteral("/.local/share"));
        QVERIFY(!started.worker.store().writable());
        QCOMPARE(started.worker.store().default_problem_folders(), QStringList{program});
        auto* title = started.window<frmhyosi>();
        QVERIFY(title);
        QCOMPARE(services.messages.size(), 1);
        QVERIFY(services.messages[0].text.startsWith(QStringLiteral("成績や設定をしまうフォルダに書きこめません。")));
        QCOMPARE(services.messages[0].title, QStringLiteral("もじるん"));
        QCOMPARE(services.messages[0].parent, title);
        // Once: the title opened again, after the editor, says nothing more.
        click(title, "cmdmondai");
        auto* editor = started.window<frmmondai>();
        QVERIFY(editor);
        click(editor, "cmdcancel");
        QVERIFY(started.window<frmhyosi>());
        QCOMPARE(services.messages.size(), 1);
    }
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

int main(int argc, char** argv)
{
    // As root, run again as an ordinary user, for whom a read-only folder is read-only.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("KANJI_READONLY_CHILD")) {
        ::setenv("KANJI_READONLY_CHILD", "1", 1);
        ::setenv("HOME", "/tmp", 1);
        const char* self = argv[0];
        std::vector<char*> args{const_cast<char*>("setpriv"), const_cast<char*>("--reuid=65534"),
                                const_cast<char*>("--regid=65534"), const_cast<char*>("--clear-groups"),
                                const_cast<char*>(self)};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("setpriv", args.data());
        std::fprintf(stderr, "SKIP: setpriv could not run this test as an ordinary user\n");
        return 0;
    }
    tst_readonly_install test;
    return testing::run_offscreen(test, argc, argv, QSize(1024, 768));
}

#include "tst_readonly_install.moc"

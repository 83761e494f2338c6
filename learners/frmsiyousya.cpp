#include "learners/frmsiyousya.h"

#include "core/app_state.h"
#include "core/button_look.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/windows.h"
#include "learners/learner_list.h"
#include "platform/platform.h"
#include "records/results_file.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr QSize kSize{6840 / 15, 3690 / 15};

// Design values in twips: width, height, left, top.
constexpr core::LayoutRow kLayout[] = {
    {"Option1", 2055, 495, 240, 120},  {"Option2", 2055, 495, 2400, 120},
    {"Option3", 2055, 495, 4560, 120}, {"Text1", 3255, 495, 240, 720},
    {"cmddel", 2055, 495, 4560, 720},  {"List1", 2535, 1950, 480, 1320},
    {"Command2", 2295, 1575, 3960, 1560},
};

const QString kRefusedTitle = QStringLiteral("名前を変える。");
const QString kTitle = QStringLiteral("学習者を決めよう");

const QString kMincho = QStringLiteral("ＭＳ 明朝");

} // namespace

frmsiyousya::frmsiyousya(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsiyousya"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 255, 255));
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(kSize);

    build_controls();
    build_menus();
    core::apply_layout(m_area, core::kPixelsPerTwip, kLayout);

    core::AppState& s = core::app_state();
    // 1. Centred; the list lives in the program's own folder.
    core::place_centred(this);
    m_list_path = core::program_file(QString::fromLatin1(learners::kLearnerListFile));
    // 2.
    const QStringList listed = learners::read_learner_list(m_list_path);
    List1->addItems(listed);
    // 3.
    select_option(Option1);
    s.learner_chosen = false;
    s.learner_name.clear();
    m_learner_mode = 0;
    if (!listed.isEmpty()) {
        // 4.
        s.learner_chosen = true;
        select_option(Option2);
        m_learner_mode = 1;
        select_name(0);
    } else {
        // 5.
        Option2->hide();
        s.learner_chosen = false;
        mnuallclear->setEnabled(false);
        cmddel->hide();
    }
}

void frmsiyousya::build_controls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("area"));
    layout->addWidget(m_area);

    auto make_button = [this](const char* name, const QString& caption, const QString& tip,
                              QColor face, const QFont& font) {
        auto* button = new QPushButton(caption, m_area);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setAutoDefault(false);
        button->setStyleSheet(core::graphical_button_style(face));
        button->setFont(font);
        return button;
    };
    const QColor cyan(0, 255, 255);
    Option1 = make_button("Option1", QStringLiteral("みんなで学習する"),
                          QStringLiteral("いろいろな人が自由にするとき"), cyan, core::face(kMincho, 12));
    Option2 = make_button("Option2", QStringLiteral("学習者をえらぶ"),
                          QStringLiteral("自分だけの学習の記録をつけるとき"), cyan, core::face(kMincho, 12));
    Option3 = make_button("Option3", QStringLiteral("新しい学習者"),
                          QStringLiteral("学習者が新しくなるとき"), cyan, core::face(kMincho, 12));
    m_options = new QButtonGroup(this);
    for (QPushButton* option : {Option1, Option2, Option3}) {
        option->setCheckable(true);
        m_options->addButton(option);
        connect(option, &QPushButton::clicked, this, [this, option] { select_option(option); });
    }

    Text1 = new QLineEdit(m_area);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(core::face(kMincho, 15.75));
    Text1->hide();
    connect(Text1, &QLineEdit::textChanged, this, &frmsiyousya::Text1_change);

    cmddel = make_button("cmddel", QStringLiteral("学習者を消す"),
                         QStringLiteral("学習者を消します。"), QColor(255, 0, 255), core::face(kMincho, 12));
    connect(cmddel, &QPushButton::clicked, this, &frmsiyousya::cmddel_click);

    List1 = new QListWidget(m_area);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(core::face(kMincho, 15.75));
    List1->hide();
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List1_click();
    });
    connect(List1, &QListWidget::itemClicked, this, &frmsiyousya::List1_click);

    Command2 = make_button("Command2", QStringLiteral("決定"), QStringLiteral("学習を始めます。"),
                           QColor(0, 255, 0), core::face(kMincho, 20.25, true));
    connect(Command2, &QPushButton::clicked, this, &frmsiyousya::Command2_click);
}

void frmsiyousya::build_menus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menubar"));
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);
    mnuerabu = bar->addMenu(QStringLiteral("えらぶ"));
    mnuerabu->setObjectName(QStringLiteral("mnuerabu"));
    mnuallclear = mnuerabu->addAction(QStringLiteral("学習者をすべて消す"));
    mnuallclear->setObjectName(QStringLiteral("mnuallclear"));
    connect(mnuallclear, &QAction::triggered, this, &frmsiyousya::mnuallclear_click);
    mnuerabu->addSeparator();
    mnugakusyu = mnuerabu->addAction(QStringLiteral("学習をする"));
    mnugakusyu->setObjectName(QStringLiteral("mnugakusyu"));
    connect(mnugakusyu, &QAction::triggered, this, &frmsiyousya::Command2_click);
    mnuerabu->addSeparator();
    mnuend = mnuerabu->addAction(QStringLiteral("おわり"));
    mnuend->setObjectName(QStringLiteral("mnuend"));
    connect(mnuend, &QAction::triggered, this, [] { platform::end_program(); });
}

// Selecting an option, by the user or from code, runs its click handler.
void frmsiyousya::select_option(QPushButton* option)
{
    option->setChecked(true);
    if (option == Option1)
        Option1_click();
    else if (option == Option2)
        Option2_click();
    else
        Option3_click();
}

void frmsiyousya::select_name(int row)
{
    {
        const QSignalBlocker blocker(List1);
        List1->setCurrentRow(row);
    }
    List1_click();
}

QStringList frmsiyousya::names() const
{
    QStringList all;
    for (int row = 0; row < List1->count(); ++row)
        all.append(List1->item(row)->text());
    return all;
}

void frmsiyousya::Option1_click()
{
    core::AppState& s = core::app_state();
    s.learner_chosen = false;
    Command2->setEnabled(true);
    cmddel->setEnabled(false);
    m_learner_mode = 0;
    s.learner_name.clear();
    Text1->hide();
    List1->hide();
}

void frmsiyousya::Option2_click()
{
    core::app_state().learner_chosen = true;
    if (List1->count() > 0) {
        List1->show();
        select_name(0);
        Command2->setEnabled(true);
    }
    m_learner_mode = 1;
    Text1->hide();
}

void frmsiyousya::Option3_click()
{
    core::app_state().learner_chosen = true;
    Command2->setEnabled(false);
    cmddel->setEnabled(false);
    Text1->show();
    Text1->setFocus();
    m_learner_mode = 2;
}

void frmsiyousya::Text1_change()
{
    Command2->setEnabled(true);
    mnugakusyu->setEnabled(true);
}

void frmsiyousya::List1_click()
{
    Command2->setEnabled(true);
    mnugakusyu->setEnabled(true);
    cmddel->setEnabled(true);
}

void frmsiyousya::refuse_name(const QString& name, const QString& problem)
{
    platform::message_box(this,
                          QStringLiteral("「") + name + QStringLiteral("」という名前は使えません。\r")
                              + problem,
                          kRefusedTitle);
}

void frmsiyousya::Command2_click()
{
    core::AppState& s = core::app_state();
    if (m_learner_mode == 0) {
        s.learner_name.clear();
        accept();
        return;
    }
    if (m_learner_mode == 1) {
        const QListWidgetItem* item = List1->currentItem();
        const QString name = item ? item->text() : QString();
        if (name.isEmpty())
            return;
        // A list copied from elsewhere may hold a name that would reach outside the folder.
        if (const QString problem = records::learner_name_problem(name); !problem.isEmpty()) {
            refuse_name(name, problem);
            return;
        }
        s.learner_name = name;
        accept();
        return;
    }

    const QString name = Text1->text();
    if (name.isEmpty())
        return;
    if (const QString problem = records::learner_name_problem(name); !problem.isEmpty()) {
        refuse_name(name, problem);
        Text1->selectAll();
        Text1->setFocus();
        return;
    }
    if (names().contains(name)) {
        platform::message_box(this, QStringLiteral("同じ名前はだめです。"), kRefusedTitle);
        Text1->clear();
        Text1->setFocus();
        Command2->setEnabled(false);
        s.learner_name.clear();
        return;
    }
    // A results file already there belongs to this name from an earlier list: keep it.
    const QString results = core::program_file(records::learner_results_file(name));
    const bool made_results = !QFileInfo::exists(results);
    if (made_results && records::write_empty_results(results) != core::WriteError::None) {
        platform::message_box(this,
                              QStringLiteral("学習者の成績のファイルを作れませんでした。\r"
                                             "学習者はふえていません。"),
                              kTitle);
        return;
    }
    if (learners::write_learner_list(m_list_path, names() << name) != core::WriteError::None) {
        // The learner was not added: the empty results file made for them goes too.
        if (made_results)
            QFile::remove(results);
        platform::message_box(this,
                              QStringLiteral("学習者のリスト「k3siyou.dat」に書きこめませんでした。\r"
                                             "学習者はふえていません。"),
                              kTitle);
        return;
    }
    List1->addItem(name);
    s.learner_name = name;
    accept();
}

bool frmsiyousya::delete_results_file(const QString& name)
{
    // A name that cannot be a file name of the folder never had a results file there.
    if (!records::learner_name_problem(name).isEmpty())
        return true;
    const QString path = core::program_file(records::learner_results_file(name));
    // Already gone is as good as deleted.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

void frmsiyousya::cmddel_click()
{
    const int row = List1->currentRow();
    if (row < 0)
        return;
    const auto answer = platform::message_box(this, QStringLiteral("消していいですか。"),
                                              QStringLiteral("学習者の削除"),
                                              platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes)
        return;
    const QString name = List1->item(row)->text();
    // The list is written first: when it cannot be, nothing is deleted.
    QStringList remaining = names();
    remaining.removeAt(row);
    if (learners::write_learner_list(m_list_path, remaining) != core::WriteError::None) {
        platform::message_box(this,
                              QStringLiteral("学習者のリスト「k3siyou.dat」に書きこめませんでした。\r"
                                             "学習者は消えていません。"),
                              kTitle);
        return;
    }
    if (!delete_results_file(name))
        platform::message_box(this,
                              QStringLiteral("成績のファイル「") + records::learner_results_file(name)
                                  + QStringLiteral("」を消せませんでした。"),
                              kTitle);
    delete List1->takeItem(row);

    if (List1->count() == 0) {
        List1->hide();
        select_option(Option1);
        Option2->hide();
    } else {
        select_name(List1->count() - 1);
    }
}

void frmsiyousya::mnuallclear_click()
{
    const auto answer = platform::message_box(this, QStringLiteral("消していいですか。"),
                                              QStringLiteral("学習者をすべて削除"),
                                              platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes)
        return;
    if (learners::write_learner_list(m_list_path, {}) != core::WriteError::None) {
        platform::message_box(this,
                              QStringLiteral("学習者のリスト「k3siyou.dat」に書きこめませんでした。\r"
                                             "学習者は消えていません。"),
                              kTitle);
        return;
    }
    QStringList kept;
    for (const QString& name : names())
        if (!delete_results_file(name))
            kept.append(records::learner_results_file(name));
    if (!kept.isEmpty())
        platform::message_box(this,
                              QStringLiteral("消せなかった成績のファイルがあります。\r")
                                  + kept.join(u'\r'),
                              kTitle);
    List1->clear();

    List1->hide();
    select_option(Option1);
    Option2->hide();
    mnuallclear->setEnabled(false);
}

// However the window closes, without a learner's name no learner is chosen.
void frmsiyousya::done(int result)
{
    core::AppState& s = core::app_state();
    if (s.learner_name.isEmpty())
        s.learner_chosen = false;
    QDialog::done(result);
}

void open_frmsiyousya(QWidget* parent)
{
    auto* window = new frmsiyousya(parent);
    window->exec();
}

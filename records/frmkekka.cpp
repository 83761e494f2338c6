#include "records/frmkekka.h"

#include "core/app_state.h"
#include "core/button_look.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/windows.h"
#include "platform/platform.h"
#include "records/results_grid.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kGridRows = 104;
constexpr int kGridCols = 6;
constexpr int kLabelledRows = 101;

constexpr core::LayoutRow kLayout[] = {
    {"Grid1", 580, 260, 30, 80},
    {"lblnamae", 200, 20, 50, 20},
    {"txtnamae", 150, 20, 300, 20},
    {"cmdkesu", 100, 40, 250, 350},
    {"cmdok", 100, 40, 400, 350},
    {"op1(0)", 50, 20, 50, 50},
    {"op1(1)", 50, 20, 100, 50},
    {"op1(2)", 50, 20, 150, 50},
    {"op1(3)", 50, 20, 200, 50},
    {"op1(4)", 50, 20, 250, 50},
    {"op1(5)", 50, 20, 300, 50},
};

constexpr const char16_t* kGrades[] = {u"１年", u"２年", u"３年", u"４年", u"５年", u"６年"};

// Column headings, their alignment and, through the width of each heading, the column widths.
const QString kFormat = QStringLiteral(
    "^回　数　|^　　名　　　　前　　　|^学習した日 |^学  年  |^    学 習 し た 内 容 　　   |>得　点   ");

const QString kTitle = QStringLiteral("もじるん");


} // namespace

frmkekka::frmkekka(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmkekka"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("もじるん　３ねん　せいせきだよ"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(core::face(QStringLiteral("ＭＳ ゴシック"), 9));

    build_controls();
    build_menus();

    core::AppState& s = core::app_state();
    // 1. The results file of the table on show, in the program's own folder.
    m_results_path = core::program_file(records::results_file(s.learner_chosen, s.learner_name));
    // 2. 640 × 480, centred.
    resize(kWidth, kHeight);
    core::place_centred(this);
    // 3.–5.
    set_layout();
    set_grid();
    read_records();
    // 6. The appending load for the score screen.
    if (s.record_pending) {
        add_record();
        write_records();
    }
    // 7.
    lblnamae->setText(QStringLiteral("あなたの名前をかいてね。"));
    if (s.learner_chosen)
        txtnamae->setText(s.learner_name);
}

void frmkekka::build_controls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("area"));
    layout->addWidget(m_area);

    const QString pgothic = QStringLiteral("ＭＳ Ｐゴシック");

    Grid1 = new records::ResultsGrid(kGridRows, kGridCols, m_area);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFont(core::face(QStringLiteral("ＭＳ ゴシック"), 9));

    lblnamae = new QLabel(m_area);
    lblnamae->setObjectName(QStringLiteral("lblnamae"));
    lblnamae->setFont(core::face(pgothic, 9));
    lblnamae->setAutoFillBackground(true);
    lblnamae->setBackgroundRole(QPalette::Base);
    lblnamae->setForegroundRole(QPalette::Text);

    txtnamae = new QLineEdit(m_area);
    txtnamae->setObjectName(QStringLiteral("txtnamae"));
    txtnamae->setFont(core::face(pgothic, 9));

    m_grades = new QButtonGroup(this);
    for (int i = 0; i < int(op1.size()); ++i) {
        auto* option = new QPushButton(m_area);
        option->setObjectName(QStringLiteral("op1(%1)").arg(i));
        option->setCheckable(true);
        option->setAutoDefault(false);
        option->setFont(core::face(pgothic, 9));
        option->setStyleSheet(core::graphical_button_style(QColor(255, 0, 255)));
        m_grades->addButton(option, i);
        connect(option, &QPushButton::clicked, this, [this, i] { op1_click(i); });
        op1[i] = option;
    }

    cmdok = new QPushButton(QStringLiteral("OK"), m_area);
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdok->setFont(core::face(pgothic, 9));
    cmdok->setStyleSheet(core::graphical_button_style(QColor(0, 255, 0)));
    cmdok->setDefault(true);
    connect(cmdok, &QPushButton::clicked, this, &frmkekka::cmdok_click);

    cmdkesu = new QPushButton(QStringLiteral("けす"), m_area);
    cmdkesu->setObjectName(QStringLiteral("cmdkesu"));
    cmdkesu->setFont(core::face(pgothic, 9));
    cmdkesu->setStyleSheet(core::graphical_button_style(QColor(255, 255, 0)));
    cmdkesu->setAutoDefault(false);
    connect(cmdkesu, &QPushButton::clicked, this, &frmkekka::cmdkesu_click);
}

void frmkekka::build_menus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menubar"));
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);

    mnufile = bar->addMenu(QStringLiteral("えらぶ(&F)"));
    mnufile->setObjectName(QStringLiteral("mnufile"));
    mnukesu = mnufile->addAction(QStringLiteral("せいせきをけす(&K)"));
    mnukesu->setObjectName(QStringLiteral("mnukesu"));
    mnukesu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(mnukesu, &QAction::triggered, this, &frmkekka::cmdkesu_click);
    mnuend = mnufile->addAction(QStringLiteral("おわる(&X)"));
    mnuend->setObjectName(QStringLiteral("mnuend"));
    mnuend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(mnuend, &QAction::triggered, this, &frmkekka::cmdok_click);

    mnuhelp = bar->addAction(QStringLiteral("つかいかた(&H)"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    connect(mnuhelp, &QAction::triggered, this, &frmkekka::mnuhelp_click);
}

void frmkekka::set_layout()
{
    core::apply_layout(m_area, 1.0f, kLayout);
    for (int i = 0; i < int(op1.size()); ++i) {
        op1[i]->setText(QString::fromUtf16(kGrades[i]));
        op1[i]->setVisible(true);
    }
    select_grade(0);
}

void frmkekka::set_grid()
{
    Grid1->set_format_string(kFormat);
    for (int row = 1; row <= kLabelledRows; ++row)
        Grid1->set_text(row, 0, QString::number(row) + QStringLiteral("回目"));
}

void frmkekka::read_records()
{
    const core::AppState& s = core::app_state();
    if (s.learner_chosen) {
        const QString problem = records::learner_name_problem(s.learner_name);
        if (!problem.isEmpty()) {
            m_can_write = false;
            platform::message_box(this,
                                  QStringLiteral("学習者の名前「") + s.learner_name
                                      + QStringLiteral("」は使えません。\r") + problem
                                      + QStringLiteral("\r成績は記録できません。"),
                                  kTitle);
            return;
        }
    }

    records::ResultsRead read = records::read_results(m_results_path);
    if (read.status == records::ReadStatus::Damaged) {
        const QString name = QFileInfo(m_results_path).fileName();
        const QString moved = records::move_aside(m_results_path);
        if (moved.isEmpty()) {
            m_can_write = false;
            platform::message_box(this,
                                  QStringLiteral("成績のファイル「") + name
                                      + QStringLiteral("」が読めません。\r"
                                                       "ファイルはそのままにしてあります。\r"
                                                       "このままでは成績を記録できません。"),
                                  kTitle);
        } else {
            platform::message_box(this,
                                  QStringLiteral("成績のファイル「") + name
                                      + QStringLiteral("」が読めませんでした。\r"
                                                       "このファイルは「")
                                      + moved
                                      + QStringLiteral("」という名前でのこしてあります。\r"
                                                       "成績は新しくつけはじめます。"),
                                  kTitle);
        }
    }

    m_record_count = static_cast<qint16>(read.records.size());
    for (int r = 1; r <= m_record_count; ++r)
        for (int c = 1; c <= records::kRecordFields; ++c)
            Grid1->set_text(r, c, read.records[r - 1][c - 1]);

    if (m_record_count >= 1) {
        txtnamae->setText(Grid1->text(m_record_count, 1));
        m_grade_text = Grid1->text(m_record_count, 3);
        int index = 0;
        for (int i = 0; i < int(op1.size()); ++i)
            if (op1[i]->text() == m_grade_text)
                index = i;
        select_grade(index);
    }
}

void frmkekka::add_record()
{
    const core::AppState& s = core::app_state();
    m_study_date = platform::short_date();
    const records::Record record{s.learner_chosen ? s.learner_name : QString(), m_study_date,
                                 m_grade_text, s.study_label,
                                 QString::number(s.score * 10) + QStringLiteral("点")};
    for (const QString& field : record) {
        const QString problem = records::field_problem(field);
        if (!problem.isEmpty()) {
            platform::message_box(this,
                                  QStringLiteral("「") + field
                                      + QStringLiteral("」は成績に記録できません。\r") + problem,
                                  kTitle);
            return;
        }
    }
    ++m_record_count;
    for (int c = 1; c <= records::kRecordFields; ++c)
        Grid1->set_text(m_record_count, c, record[c - 1]);
}

void frmkekka::write_records()
{
    // Beyond the limit the file keeps the 100 records it has.
    if (m_record_count > records::kMaxRecords || !m_can_write)
        return;
    QList<records::Record> table;
    for (int r = 1; r <= m_record_count; ++r) {
        records::Record record;
        for (int c = 1; c <= records::kRecordFields; ++c)
            record[c - 1] = Grid1->text(r, c);
        table.append(record);
    }
    if (records::write_results(m_results_path, table) != core::WriteError::None)
        platform::message_box(this,
                              QStringLiteral("成績のファイル「")
                                  + QFileInfo(m_results_path).fileName()
                                  + QStringLiteral("」に書きこめませんでした。\r"
                                                   "成績は保存されていません。"),
                              kTitle);
}

void frmkekka::unload()
{
    close();
}

void frmkekka::select_grade(int index)
{
    if (op1[index]->isChecked())
        return;
    op1[index]->setChecked(true);
    op1_click(index);
}

void frmkekka::op1_click(int index)
{
    m_grade_text = op1[index]->text();
}

void frmkekka::cmdok_click()
{
    if (m_record_count >= 1) {
        const QString problem = records::field_problem(txtnamae->text());
        if (!problem.isEmpty()) {
            platform::message_box(this, QStringLiteral("この名前は成績に記録できません。\r") + problem,
                                  QStringLiteral("名前を変える。"));
            txtnamae->setFocus();
            return;
        }
    }
    hide();
    if (m_record_count >= 1) {
        Grid1->set_text(m_record_count, 1, txtnamae->text());
        Grid1->set_text(m_record_count, 3, m_grade_text);
    }
    write_records();
    if (!core::app_state().record_pending)
        unload();
}

void frmkekka::cmdkesu_click()
{
    const auto answer = platform::message_box(this, QStringLiteral("成績を消していいですか。"),
                                              QStringLiteral("ぺんぺんもじ"),
                                              platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes)
        return;
    if (!m_can_write) {
        platform::message_box(this,
                              QStringLiteral("成績のファイルが読めないので、消すことができません。"),
                              kTitle);
        return;
    }
    m_record_count = 0;
    core::app_state().record_pending = false;
    if (records::write_results(m_results_path, {}) != core::WriteError::None) {
        platform::message_box(this,
                              QStringLiteral("成績のファイル「")
                                  + QFileInfo(m_results_path).fileName()
                                  + QStringLiteral("」に書きこめませんでした。\r"
                                                   "成績は消えていません。"),
                              kTitle);
    }
    unload();
}

void frmkekka::mnuhelp_click()
{
    platform::message_box(this,
                          QStringLiteral("成績は１００回まで記録できます\r"
                                         "成績を部分的に消すことはできません。"),
                          QStringLiteral("成績について"));
}

void frmkekka::show_limit_message()
{
    platform::message_box(this,
                          QStringLiteral("これ以上成績を保存できません。\r今までの成績を消してね。"),
                          QStringLiteral("いっぱいだよ"));
}

// Over the limit the window asks, as it becomes active, for the records to be erased; once
// each time it is shown, since closing the message makes it active again.
bool frmkekka::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_record_count > records::kMaxRecords
        && !m_limit_told) {
        m_limit_told = true;
        show_limit_message();
    }
    return QDialog::event(event);
}

void frmkekka::showEvent(QShowEvent* event)
{
    m_limit_told = false;
    QDialog::showEvent(event);
}

void open_frmkekka(QWidget* parent)
{
    auto* window = new frmkekka(parent);
    window->exec();
}

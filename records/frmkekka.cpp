#include "records/frmkekka.h"

#include "data/app_state.h"
#include "data/cp932.h"
#include "data/practice.h"
#include "data/results_chart.h"
#include "platform/chart_plugin.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "records/frmnigate.h"
#include "widgets/results_grid.h"
#include "widgets/graphical_button.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

constexpr platform::LayoutRow kLayout[] = {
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

// Column headings, their alignment and, through the width of each heading, the column widths.
const QString kFormat = QStringLiteral(
    "^回　数　|^　　名　　　　前　　　|^学習した日 |^学  年  |^    学 習 し た 内 容 　　   |>得　点   ");

const QString kTitle = QStringLiteral("もじるん");

} // namespace

frmkekka::frmkekka(data::Store& store, const ResultsRequest& request, QWidget* parent)
    : QDialog(parent), m_store(store), m_request(request)
{
    setObjectName(QStringLiteral("frmkekka"));
    setWindowTitle(QStringLiteral("もじるん　３ねん　せいせきだよ"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(platform::face(platform::kGothic, 9));

    build_controls();
    build_menus();

    resize(kWidth, kHeight);
    platform::place_centred(this);
    set_layout();
    set_grid();
    read_records();
    auto* lblnamae = platform::control_as<QLabel>(this, "lblnamae");
    lblnamae->setText(QStringLiteral("あなたの名前をかいてね。"));
    if (m_request.learner)
        txtnamae->setText(*m_request.learner);
}

void frmkekka::build_controls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    layout->addWidget(area);

    Grid1 = new widgets::ResultsGrid(area);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setFont(platform::face(platform::kGothic, 9));
    Grid1->setAccessibleName(QStringLiteral("せいせきのひょう"));

    auto* lblnamae = new QLabel(area);
    lblnamae->setObjectName(QStringLiteral("lblnamae"));
    lblnamae->setFont(platform::face(platform::kPGothic, 9));
    lblnamae->setAutoFillBackground(true);
    lblnamae->setBackgroundRole(QPalette::Base);
    lblnamae->setForegroundRole(QPalette::Text);

    txtnamae = new QLineEdit(area);
    txtnamae->setObjectName(QStringLiteral("txtnamae"));
    lblnamae->setBuddy(txtnamae);
    txtnamae->setFont(platform::face(platform::kPGothic, 9));

    auto* grades = new QButtonGroup(this);
    for (int i = 0; i < int(op1.size()); ++i) {
        auto* option = new widgets::GraphicalButton(QString(), area, QColor(255, 0, 255));
        option->setObjectName(QStringLiteral("op1(%1)").arg(i));
        option->setCheckable(true);
        option->setAutoDefault(false);
        option->setFont(platform::face(platform::kPGothic, 9));
        grades->addButton(option, i);
        connect(option, &QPushButton::clicked, this, [this, i] { op1_click(i); });
        op1[i] = option;
    }

    auto make_button = [this, area](const char* name, const QString& caption, QColor face,
                                    void (frmkekka::*handler)()) {
        auto* button = new widgets::GraphicalButton(caption, area, face);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(platform::face(platform::kPGothic, 9));
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    make_button("cmdok", QStringLiteral("OK"), QColor(0, 255, 0), &frmkekka::cmdok_click)
        ->setDefault(true);
    make_button("cmdkesu", QStringLiteral("けす"), QColor(255, 255, 0), &frmkekka::cmdkesu_click)
        ->setAutoDefault(false);
}

void frmkekka::build_menus()
{
    using platform::add_menu_item;
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menubar"));
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);

    QMenu* mnufile = bar->addMenu(QStringLiteral("えらぶ(&F)"));
    mnufile->setObjectName(QStringLiteral("mnufile"));
    add_menu_item(mnufile, "mnukesu", QStringLiteral("せいせきをけす(&K)"), this, &frmkekka::cmdkesu_click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    add_menu_item(mnufile, "mnuend", QStringLiteral("おわる(&X)"), this, &frmkekka::cmdok_click)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* mnugurafu = bar->addMenu(QStringLiteral("グラフ(&G)"));
    mnugurafu->setObjectName(QStringLiteral("mnugurafu"));
    add_menu_item(mnugurafu, "mnuseisekigurafu", QStringLiteral("せいせきのグラフ"), this,
                  &frmkekka::mnuseisekigurafu_click);
    add_menu_item(mnugurafu, "mnunigate", QStringLiteral("にがてなかんじ"), this, &frmkekka::mnunigate_click);

    QAction* mnuhelp = bar->addAction(QStringLiteral("つかいかた(&H)"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    connect(mnuhelp, &QAction::triggered, this, &frmkekka::mnuhelp_click);
}

void frmkekka::set_layout()
{
    platform::apply_layout(platform::control(this, "area"), 1.0f, kLayout);
    for (int i = 0; i < int(op1.size()); ++i) {
        op1[i]->setText(QString::fromUtf16(data::kGrades[i]));
        op1[i]->setVisible(true);
    }
    select_grade(0);
}

void frmkekka::set_grid()
{
    Grid1->set_format_string(kFormat);
}

// The table as it is on disk now; the name box and grade show the record they will change:
// the run just appended, or the latest record.
void frmkekka::read_records()
{
    const data::ResultsView view = m_store.read_results(m_request.learner);
    platform::show_messages(this, view.messages, kTitle);
    m_can_write = view.can_write;
    QList<data::Record> rows = view.records;
    // A run that the full table could not keep is shown after the hundredth record.
    if (m_request.unkept && rows.size() >= data::kMaxRecords)
        rows.append(*m_request.unkept);
    Grid1->table()->set_records(rows);
    m_record_count = rows.size();
    if (rows.isEmpty())
        return;
    qsizetype shown = rows.size() - 1;
    if (m_request.appended && !m_request.unkept) {
        const qsizetype at = *m_request.appended->index;
        if (at < rows.size() && rows[at] == m_request.appended->record)
            shown = at;
    }
    txtnamae->setText(rows[shown][data::kName]);
    m_grade_text = rows[shown][data::kGrade];
    int index = 0;
    for (int i = 0; i < int(op1.size()); ++i)
        if (op1[i]->text() == m_grade_text)
            index = i;
    select_grade(index);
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

// The name and grade go to the run just played, or to the latest record; a run beyond the
// hundred records that a table keeps is not kept, so nothing is written for it.
void frmkekka::cmdok_click()
{
    const QString name = data::file_form(txtnamae->text());
    const bool renames = m_record_count >= 1 && m_record_count <= data::kMaxRecords && m_can_write;
    if (renames) {
        const QString problem = data::field_problem(name);
        if (!problem.isEmpty()) {
            platform::message_box(this, QStringLiteral("この名前は成績に記録できません。\r") + problem,
                                  QStringLiteral("名前を変える。"));
            txtnamae->setFocus();
            return;
        }
    }
    hide();
    if (renames) {
        const data::Outcome renamed = m_store.rename_record(
            m_request.learner, m_request.appended.value_or(data::RecordTarget::last()), name,
            m_grade_text);
        platform::show_messages(parentWidget(), renamed.messages, kTitle);
    }
    accept();
}

void frmkekka::cmdkesu_click()
{
    if (!platform::ask(this, QStringLiteral("成績を消していいですか。"), QStringLiteral("ぺんぺんもじ")))
        return;
    if (!m_can_write) {
        platform::message_box(this,
                              QStringLiteral("成績のファイルが読めないので、消すことができません。"),
                              kTitle);
        return;
    }
    const data::Outcome erased = m_store.erase_records(m_request.learner);
    platform::show_messages(this, erased.messages, kTitle);
    accept();
}

void frmkekka::mnuhelp_click()
{
    platform::message_box(this,
                          QStringLiteral("成績は１００回まで記録できます\r"
                                         "成績を部分的に消すことはできません。"),
                          QStringLiteral("成績について"));
}

// The records now in the table, as a chart in a window of its own; Qt Charts, which draws
// it, is loaded with the first chart shown.
void frmkekka::mnuseisekigurafu_click()
{
    QString error;
    platform::ChartWindows* charts = platform::chart_windows(&error);
    if (!charts) {
        qWarning("The chart cannot be shown: %s", qPrintable(error));
        platform::message_box(this,
                              QStringLiteral("グラフを出すファイル「%1」が読みこめないので、グラフを出せません。")
                                  .arg(QString::fromLatin1(platform::kChartPluginFile)),
                              kTitle);
        return;
    }
    const std::unique_ptr<QDialog> window(
        charts->make_chart_window(this, data::chart_data(Grid1->table()->records())));
    window->exec();
}

// The kanji missed most in the recorded runs of the table's learner; a practice run over up
// to ten of them, with problems from the sets on this computer, closes this window.
void frmkekka::mnunigate_click()
{
    const data::TallyView tally = m_store.read_tally(m_request.learner);
    platform::show_messages(this, tally.messages, kTitle);
    const QList<data::TallyEntry> weak = data::weak_kanji(tally.entries);
    std::optional<bool> kaki;
    {
        frmnigate dialog(weak, this);
        dialog.exec();
        kaki = dialog.practice_kind();
    }
    if (!kaki)
        return;
    QStringList answers;
    for (const data::TallyEntry& entry : weak)
        answers << entry.answer;
    const data::ProblemSet set =
        data::practice_set(answers, m_store.set_folders(data::app_state().mondai_folder));
    if (set.mondai_last < 0) {
        platform::message_box(this,
                              QStringLiteral("にがてなかんじの もんだいが、このコンピュータの もんだいに ありません。"),
                              kTitle);
        return;
    }
    emit practise(set, *kaki);
    reject();
}

// Over the limit the window asks, as it becomes active, for the records to be erased; once
// each time it is shown, since closing the message makes it active again.
bool frmkekka::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_record_count > data::kMaxRecords
        && !m_limit_told) {
        m_limit_told = true;
        platform::message_box(this,
                              QStringLiteral("これ以上成績を保存できません。\r今までの成績を消してね。"),
                              QStringLiteral("いっぱいだよ"));
    }
    return QDialog::event(event);
}

void frmkekka::showEvent(QShowEvent* event)
{
    m_limit_told = false;
    QDialog::showEvent(event);
}

#include "records/frmkekka.h"

#include "data/cp932.h"
#include "data/results_chart.h"
#include "platform/chart_plugin.h"
#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "records/frmnigate.h"
#include "widgets/results_grid.h"
#include "platform/graphical_button.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Column headings, their alignment and, through the width of each heading, the column widths.
const QString kFormat = QStringLiteral(
    "^回　数　|^　　名　　　　前　　　|^学習した日 |^学  年  |^    学 習 し た 内 容 　　   |>得　点   ");

const QString kTitle = QStringLiteral("もじるん");

} // namespace

frmkekka::frmkekka(const ResultsShown& shown, QWidget* parent) : QDialog(parent), m_shown(shown)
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
    show_records();
    if (m_shown.learner)
        txtnamae->setText(*m_shown.learner);
}

// Places in pixels; the type at its design size.
std::span<const platform::Control<frmkekka>> frmkekka::controls()
{
    using platform::Kind;
    using platform::keep;
    using platform::rgb;
    static const platform::Type small{&platform::kPGothic, 9};
    static const platform::Control<frmkekka> table[] = {
        {.name = "Grid1", .kind = Kind::Made, .place = {580, 260, 30, 80}, .accessible = u"せいせきのひょう",
         .type = {&platform::kGothic, 9}, .keep = &keep<&frmkekka::Grid1>,
         .make = [](QWidget* parent) -> QWidget* { return new widgets::ResultsGrid(parent); }},
        {.name = "lblnamae", .place = {200, 20, 50, 20}, .caption = u"あなたの名前をかいてね。", .type = small},
        {.name = "txtnamae", .kind = Kind::Box, .place = {150, 20, 300, 20}, .type = small,
         .keep = &keep<&frmkekka::txtnamae>},
        {.name = "cmdkesu", .kind = Kind::Button, .place = {100, 40, 250, 350}, .caption = u"けす",
         .face = rgb(255, 255, 0), .type = small, .clicked = &frmkekka::cmdkesu_click},
        {.name = "cmdok", .kind = Kind::Button, .place = {100, 40, 400, 350}, .caption = u"OK",
         .face = rgb(0, 255, 0), .type = small, .clicked = &frmkekka::cmdok_click},
        // The school years, in the order of data::kGrades.
        {.name = "op1(0)", .kind = Kind::Option, .place = {50, 20, 50, 50}, .face = rgb(255, 0, 255), .type = small},
        {.name = "op1(1)", .kind = Kind::Option, .place = {50, 20, 100, 50}, .face = rgb(255, 0, 255), .type = small},
        {.name = "op1(2)", .kind = Kind::Option, .place = {50, 20, 150, 50}, .face = rgb(255, 0, 255), .type = small},
        {.name = "op1(3)", .kind = Kind::Option, .place = {50, 20, 200, 50}, .face = rgb(255, 0, 255), .type = small},
        {.name = "op1(4)", .kind = Kind::Option, .place = {50, 20, 250, 50}, .face = rgb(255, 0, 255), .type = small},
        {.name = "op1(5)", .kind = Kind::Option, .place = {50, 20, 300, 50}, .face = rgb(255, 0, 255), .type = small},
    };
    return table;
}

void frmkekka::build_controls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    layout->addWidget(area);
    platform::build(*this, area, controls());

    auto* lblnamae = platform::control_as<QLabel>(area, "lblnamae");
    lblnamae->setAutoFillBackground(true);
    lblnamae->setBackgroundRole(QPalette::Base);
    lblnamae->setForegroundRole(QPalette::Text);
    lblnamae->setBuddy(txtnamae);

    auto* grades = new QButtonGroup(this);
    int i = 0;
    for (const auto& row : controls()) {
        if (row.kind != platform::Kind::Option)
            continue;
        auto* option = platform::control_as<QPushButton>(area, row.name);
        option->setAutoDefault(false);
        grades->addButton(option, i);
        connect(option, &QPushButton::clicked, this, [this, i] { op1_click(i); });
        op1[i++] = option;
    }
    platform::control_as<QPushButton>(area, "cmdok")->setDefault(true);
    platform::control_as<QPushButton>(area, "cmdkesu")->setAutoDefault(false);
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
    platform::lay_out(platform::control(this, "area"), 1.0f, controls());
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

// The table as it was read; the name box and grade show the record they will change: the
// run just recorded, or the latest record.
void frmkekka::show_records()
{
    QList<data::Record> rows = m_shown.records;
    // A run that the full table could not keep is shown after the hundredth record.
    if (m_shown.unkept && rows.size() >= data::kMaxRecords)
        rows.append(*m_shown.unkept);
    Grid1->table()->set_records(rows);
    m_record_count = rows.size();
    if (rows.isEmpty())
        return;
    qsizetype shown = rows.size() - 1;
    if (m_shown.target && !m_shown.unkept && *m_shown.target < rows.size())
        shown = *m_shown.target;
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
    const bool renames = m_record_count >= 1 && m_record_count <= data::kMaxRecords && m_shown.can_write;
    if (renames) {
        if (const auto problem = data::field_fault(name)) {
            platform::message_box(this, QStringLiteral("この名前は成績に記録できません。\r")
                                            + platform::field_fault_text(*problem),
                                  QStringLiteral("名前を変える。"));
            txtnamae->setFocus();
            return;
        }
    }
    accept();
    if (renames)
        emit named(name, m_grade_text);
}

void frmkekka::cmdkesu_click()
{
    if (!platform::ask_before_deleting(this, QStringLiteral("成績を消していいですか。"),
                                       QStringLiteral("ぺんぺんもじ")))
        return;
    if (!m_shown.can_write) {
        platform::message_box(this,
                              QStringLiteral("成績のファイルが読めないので、消すことができません。"),
                              kTitle);
        return;
    }
    accept();
    emit erase_asked();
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
    QDialog* window = charts->make_chart_window(this, data::chart_data(Grid1->table()->records()));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// The kanji missed most in the recorded runs of the table's learner, read by the owner.
void frmkekka::mnunigate_click()
{
    emit weak_kanji_asked();
}

// A practice run over up to ten of them, with problems from the sets on this computer, is
// asked of the owner, which closes this window to start it.
void frmkekka::show_weak_kanji(const QList<data::TallyEntry>& weak)
{
    m_weak_answers.clear();
    for (const data::TallyEntry& entry : weak)
        m_weak_answers << entry.answer;
    auto* dialog = new frmnigate(weak, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &frmnigate::practice_chosen, this,
            [this](data::DrillKind kind) { emit practise(kind, m_weak_answers); });
    dialog->open();
}

void frmkekka::no_practice_problems()
{
    platform::message_box(this,
                          QStringLiteral("にがてなかんじの もんだいが、このコンピュータの もんだいに ありません。"),
                          kTitle);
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

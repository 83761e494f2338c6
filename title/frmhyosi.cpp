#include "title/frmhyosi.h"

#include "data/problem_set.h"
#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "title/frmfile.h"
#include "widgets/file_widgets.h"
#include "platform/graphical_button.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSvgWidget>

#include <algorithm>

namespace {

// The design's extent: 800 wide, its lowest row ending 55 units above the bottom.
constexpr QSize kDesign(800, 555);

} // namespace

frmhyosi::frmhyosi(const TitleView& view, const data::Settings& settings, QWidget* parent)
    : QMainWindow(parent), m_view(view), m_settings(settings)
{
    setObjectName(QStringLiteral("frmhyosi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("もじるん。３年 Ver 1.31"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 128));
    setPalette(palette);
    setAutoFillBackground(true);

    build_controls();
    build_menus();
    qApp->installEventFilter(this);

    platform::place_full_screen(this, platform::Border::Fixed, [this](QSize inner) { lay_out(inner); });
    // Every opening starts again with the reading drill chosen and nothing to start until a
    // set is chosen (and, as the navigator makes it, with the sounds on).
    select_kind(opyomi);
    mnugakusyu->setEnabled(false);
    cmdok->setEnabled(false);
    set_records_controls(view.use_records);
}

frmhyosi::~frmhyosi()
{
    qApp->removeEventFilter(this);
}

// Full screen; the scale follows the inner width, as far as the height allows.
void frmhyosi::lay_out(QSize inner)
{
    inner.rheight() -= menuBar()->sizeHint().height();
    m_scale = platform::fit_scale(inner, kDesign);
    platform::place_stage(m_stage, inner, kDesign, m_scale);
    platform::lay_out(m_stage, m_scale, controls());
}

// Places and type in the design's units, made in this order (later ones lie in front).
std::span<const platform::Control<frmhyosi>> frmhyosi::controls()
{
    using platform::Kind;
    using platform::keep;
    using platform::rgb;
    static const platform::Control<frmhyosi> table[] = {
        // The drill kinds: option buttons drawn as push buttons, one of them always chosen.
        {.name = "opyomi", .kind = Kind::Option, .place = {130, 40, 10, 10}, .caption = u"よみかた",
         .face = rgb(0, 0, 255), .text = rgb(255, 0, 0), .type = {&platform::kPGothic, 16, true},
         .keep = &keep<&frmhyosi::opyomi>},
        {.name = "opkaki", .kind = Kind::Option, .place = {130, 40, 10, 55}, .caption = u"かきかた",
         .face = rgb(0, 0, 255), .text = rgb(255, 0, 0), .type = {&platform::kPGothic, 16, true},
         .keep = &keep<&frmhyosi::opkaki>},
        {.name = "File1", .kind = Kind::Made, .place = {300, 350, 100, 100}, .accessible = u"もんだいをえらんでね",
         .type = {nullptr, 20}, .keep = &keep<&frmhyosi::File1>,
         .make = [](QWidget* parent) -> QWidget* { return new widgets::FileList(parent); }},
        {.name = "lbl1", .place = {600, 40, 100, 40}, .caption = u"もんだいをえらんでね", .text = rgb(0, 0, 255),
         .type = {&platform::kGothic, 30, true}, .align = Qt::AlignCenter},
        {.name = "imghyosi", .kind = Kind::Made, .place = {250, 250, 500, 100},
         .make = [](QWidget* parent) -> QWidget* {
             return new QSvgWidget(QStringLiteral(":/pictures/hyosi.svg"), parent);
         }},
        {.name = "cmdok", .kind = Kind::Button, .place = {300, 50, 250, 450}, .caption = u"がくしゅうをはじめる",
         .face = rgb(0, 255, 0), .type = {&platform::kGothic, 20, true}, .clicked = &frmhyosi::begin_run,
         .keep = &keep<&frmhyosi::cmdok>},
        {.name = "cmdsiyosya", .kind = Kind::Button, .place = {150, 50, 50, 450}, .caption = u"学習する人",
         .face = rgb(255, 255, 255), .type = {nullptr, 20}, .clicked = &frmhyosi::cmdsiyosya_click,
         .keep = &keep<&frmhyosi::cmdsiyosya>},
        {.name = "cmdmondai", .kind = Kind::Button, .place = {150, 50, 600, 380}, .caption = u"問題をつくる",
         .face = rgb(255, 0, 255), .type = {nullptr, 16}, .clicked = &frmhyosi::cmdmondai_click},
        {.name = "cmdseiseki", .kind = Kind::Button, .place = {150, 50, 600, 450}, .caption = u"せいせき",
         .face = rgb(255, 255, 0), .type = {nullptr, 20}, .clicked = &frmhyosi::cmdseiseki_click,
         .keep = &keep<&frmhyosi::cmdseiseki>},
    };
    return table;
}

void frmhyosi::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    m_stage = new QWidget(page);
    m_stage->setObjectName(QStringLiteral("stage"));
    m_stage->setFont(platform::face(platform::kPGothic));
    platform::build(*this, m_stage, controls());

    auto* kinds = new QButtonGroup(this);
    for (QPushButton* option : {opyomi, opkaki}) {
        kinds->addButton(option);
        connect(option, &QPushButton::clicked, this, [this, option] { select_kind(option); });
    }
    for (QPushButton* button : m_stage->findChildren<QPushButton*>())
        button->setFocusPolicy(Qt::StrongFocus);

    File1->set_pattern(QStringLiteral("*.ka3"));
    connect(File1, &QListWidget::itemClicked, this, &frmhyosi::File1_click);
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!File1->file_name().isEmpty())
            File1_click();
    });
    connect(File1, &QListWidget::itemDoubleClicked, this, &frmhyosi::begin_run);
}

void frmhyosi::build_menus()
{
    using platform::add_menu_item;
    QMenu* choose = menuBar()->addMenu(QStringLiteral("えらぶ(&F)"));
    choose->setObjectName(QStringLiteral("mnuerabu"));
    mnugakusyu = add_menu_item(choose, "mnugakusyu", QStringLiteral("学習をはじめる"), this,
                               &frmhyosi::begin_run);
    choose->addSeparator();
    add_menu_item(choose, "mnuotoari", QStringLiteral("音をだす"), this,
                  [this] { emit sound_chosen(true); });
    add_menu_item(choose, "mnuotonasi", QStringLiteral("音を出さない"), this,
                  [this] { emit sound_chosen(false); });
    choose->addSeparator();
    mnugakusyusya = add_menu_item(choose, "mnugakusyusya", QStringLiteral("学習する人"), this,
                                  &frmhyosi::cmdsiyosya_click);
    add_menu_item(choose, "mnumondai", QStringLiteral("問題を作る"), this, &frmhyosi::cmdmondai_click);
    mnuseiseki = add_menu_item(choose, "mnuseiseki", QStringLiteral("成績を見る"), this,
                               &frmhyosi::cmdseiseki_click);
    choose->addSeparator();
    QAction* mnuend = add_menu_item(choose, "mnuend", QStringLiteral("おわる(&X)"), this,
                                    [] { platform::end_program(); });
    mnuend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* records = menuBar()->addMenu(QStringLiteral("成績表の使用について"));
    records->setObjectName(QStringLiteral("mnuseisekihyo"));
    mnuonsiyou = add_menu_item(records, "mnuonsiyou", QStringLiteral("使用する"), this,
                               &frmhyosi::mnuonsiyou_click);
    mnunosiyou = add_menu_item(records, "mnunosiyou", QStringLiteral("使用しない"), this,
                               &frmhyosi::mnunosiyou_click);

    QMenu* options = menuBar()->addMenu(QStringLiteral("オプション"));
    options->setObjectName(QStringLiteral("mnuoption"));
    add_menu_item(options, "mnumondaihozon", QStringLiteral("問題の保存場所について"), this,
                  &frmhyosi::mnumondaihozon_click);
    options->addSeparator();
    add_menu_item(options, "mnufont", QStringLiteral("フォントの変更"), this, &frmhyosi::mnufont_click);
}

// がくしゅうをはじめる keeps its state: pressed with no set chosen after the list was
// refreshed, it says that the problem cannot be read.
void frmhyosi::list_sets(const QStringList& folders)
{
    File1->set_folders(folders);
    File1->refresh();
}

void frmhyosi::set_records_controls(bool on)
{
    mnunosiyou->setEnabled(on);
    mnugakusyusya->setEnabled(on);
    mnuseiseki->setEnabled(on);
    cmdseiseki->setVisible(on);
    cmdsiyosya->setVisible(on);
    mnuonsiyou->setEnabled(!on);
}

// Choosing a drill kind, by the user or from code, sets the kind of the next run.
void frmhyosi::select_kind(QPushButton* option)
{
    option->setChecked(true);
}

void frmhyosi::File1_click()
{
    cmdok->setEnabled(true);
    mnugakusyu->setEnabled(true);
}

void frmhyosi::begin_run()
{
    const QString name = File1->file_name();
    const auto set = name.isEmpty() ? std::nullopt : data::read_problem_set(File1->file_path());
    // A run asks ten problems, so a shorter set cannot start one.
    if (!set || !set->full()) {
        platform::message_box(this, platform::kLoadErrorText, platform::kLoadErrorTitle);
        return;
    }
    const data::DrillKind kind = opkaki->isChecked() ? data::DrillKind::Writing : data::DrillKind::Reading;
    emit start_run(data::RunPlan::whole_set(kind, *set, name));
}

void frmhyosi::cmdsiyosya_click()
{
    emit choose_learner();
}

void frmhyosi::cmdseiseki_click()
{
    emit show_results();
}

void frmhyosi::cmdmondai_click()
{
    emit make_problems();
}

void frmhyosi::mnuonsiyou_click()
{
    if (!platform::ask(this,
                       QStringLiteral("成績表を使用するにはMsflxgrd.ocxという\rファイルがシステムに必要です。\r"
                                      "成績表を使用しますか。"),
                       QStringLiteral("成績表について")))
        return;
    set_records_controls(true);
    emit records_chosen(true);
}

void frmhyosi::mnunosiyou_click()
{
    set_records_controls(false);
    emit records_chosen(false);
}

// The dialog is opened without a loop of its own, so that nothing can delete the window
// under it while it runs; its choice comes back through folder_chosen.
void frmhyosi::mnumondaihozon_click()
{
    platform::message_box(this,
                          QStringLiteral("ここで保存場所を変更すると、\r問題を選ぶ画面では、変更した\r"
                                         "フォルダの中の問題が、自動的に\r表示されるようになります。"),
                          QStringLiteral("保存場所の変更について"));
    if (m_folder_dialog)
        return;
    m_folder_dialog = new frmfile({m_settings.mondai_folder, m_view.own_sets_folder, m_view.program_folder}, this);
    m_folder_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_folder_dialog, &frmfile::folder_chosen, this, &frmhyosi::folder_chosen);
    connect(m_folder_dialog, &QDialog::finished, this, &frmhyosi::folder_dialog_closed);
    m_folder_dialog->open();
    m_folder_dialog->start();
}

void frmhyosi::folder_kept(const data::Outcome& outcome, const data::Settings& settings)
{
    m_settings = settings;
    if (m_folder_dialog)
        m_folder_dialog->folder_kept(outcome);
}

// The typeface of the drills: the dialog starts on the stored face, bold and italic.
void frmhyosi::mnufont_click()
{
    const platform::FontChoice start{m_settings.font_name, m_settings.font_bold, m_settings.font_italic};
    const platform::FontChoice chosen = platform::services().font_dialog(this, start).value_or(start);
    m_settings.font_name = chosen.name;
    m_settings.font_bold = chosen.bold;
    m_settings.font_italic = chosen.italic;
    emit typeface_chosen(chosen);
}

// The window sees every key before its controls do.
bool frmhyosi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // A key travels from the focus widget up through its parents: take it once, where it
        // starts.
        QWidget* target = QApplication::focusWidget();
        if (watched == (target ? static_cast<QObject*>(target) : this)) {
            auto* key = static_cast<QKeyEvent*>(event);
            key_down(key->key());
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Enter presses the focused button (a button of a main window takes only Space
            // itself), and starts the run everywhere else.
            auto* button = qobject_cast<QPushButton*>(target);
            QPushButton* pressed = button ? button : cmdok;
            if (enter && pressed->isEnabled()) {
                pressed->click();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The maker's credit, shown when the letters p o k i r u are typed in a row.
void frmhyosi::key_down(int key)
{
    static constexpr int letters[] = {Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I, Qt::Key_R, Qt::Key_U};
    if (std::find(std::begin(letters), std::end(letters), key) != std::end(letters))
        m_key_buffer += QChar(key).toLower();
    else
        m_key_buffer.clear();
    if (m_key_buffer.size() > 6)
        m_key_buffer = m_key_buffer.right(6);
    if (m_key_buffer == u"pokiru")
        platform::message_box(this, QStringLiteral("そらまめ　ぽこ"), QStringLiteral("制作"));
}

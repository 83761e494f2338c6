/*
 * Runs the home window, where a problem set and a drill kind are chosen before a run starts.
 * Buttons, menu items, double clicks and the Enter key lead to the same handlers, which read and
 * change the shared data::app_state() and emit a signal when another screen is to take over.
 * Choosing a file only enables the start controls; start_run reads the set and fills the shared
 * state before it signals. The constructor builds the controls and menus first, because listing,
 * layout and the enabling of controls all work on them.
 */
#include "title/frmhyosi.h"

#include "data/app_state.h"
#include "data/store.h"
#include "learners/frmsiyousya.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "title/frmfile.h"
#include "widgets/file_widgets.h"
#include "widgets/graphical_button.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSvgWidget>

#include <algorithm>

namespace {

// Width, height, left and top in design units, keyed by the object names given in build_controls.
// A control renamed there needs the same change here and in kFontSizes. For example, cmdok spans
// 250 to 550 across and 450 to 500 down.
constexpr platform::LayoutRow kLayout[] = {
    {"lbl1", 600, 40, 100, 40},
    {"File1", 300, 350, 100, 100},
    {"cmdok", 300, 50, 250, 450},
    {"cmdseiseki", 150, 50, 600, 450},
    {"cmdmondai", 150, 50, 600, 380},
    {"imghyosi", 250, 250, 500, 100},
    {"cmdsiyosya", 150, 50, 50, 450},
    {"opyomi", 130, 40, 10, 10},
    {"opkaki", 130, 40, 10, 55},
};

// Text sizes for the same design, passed on with the same scale as the places; imghyosi has no row
// because it is a picture.
constexpr platform::FontSizeRow kFontSizes[] = {
    {"lbl1", 30},     {"File1", 20},    {"cmdok", 20},  {"cmdseiseki", 20},
    {"cmdsiyosya", 20}, {"cmdmondai", 16}, {"opyomi", 16}, {"opkaki", 16},
};

// The design's extent: 800 wide, its lowest row ending 55 units above the bottom.
constexpr QSize kDesign(800, 555);

const QString kTitle = QStringLiteral("もじるん");

// Reported once per run of the program: the stored problem folder is gone.
bool g_missing_folder_told = false;

} // namespace

// The store is held by reference, so it must outlive the window.
frmhyosi::frmhyosi(data::Store& store, QWidget* parent) : QMainWindow(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmhyosi"));
    // Closing deletes the window, so it has to be created with new, and a pointer to it dangles
    // after the close.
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
    // Installed on the application rather than on this window, so that keys bound for child
    // controls pass through eventFilter too.
    qApp->installEventFilter(this);

    data::AppState& s = data::app_state();
    // Fills File1, so it needs build_controls to have run; it also precedes the disabling of the
    // start controls below, which a selection made while listing would enable through File1_click.
    show_problem_folder();
    platform::place_full_screen(this, platform::Border::Fixed, [this](QSize inner) { lay_out(inner); });
    // Every opening starts again with the sounds on, the reading drill chosen, nothing to
    // start until a set is chosen, and no problems loaded.
    s.sound_on = true;
    select_kind(opyomi);
    mnugakusyu->setEnabled(false);
    cmdok->setEnabled(false);
    s.problems.mondai_last = 0;
    s.problems.clear_slots();
    set_records_controls();
}

// The application object outlives this window, so the filter comes off before the members it reads
// are destroyed.
frmhyosi::~frmhyosi()
{
    qApp->removeEventFilter(this);
}

// Full screen; the scale follows the inner width, as far as the height allows.
void frmhyosi::lay_out(QSize inner)
{
    // The menu bar takes its share of the height first. sizeHint serves even before the bar has
    // been laid out, but only once build_menus has filled it. With 1920 by 1080 inside and a bar
    // 30 high, 1050 remains: the width would allow 2.4 and the height about 1.89, so the height
    // decides.
    inner.rheight() -= menuBar()->sizeHint().height();
    m_scale = platform::fit_scale(inner, kDesign);
    platform::place_stage(m_stage, inner, kDesign, m_scale);
    platform::apply_layout(m_stage, m_scale, kLayout);
    platform::apply_font_sizes(m_stage, m_scale, kFontSizes);
}

// Creates the controls as children of m_stage, which owns them; the member pointers only refer to
// them. Controls that no other method touches, such as the label and the picture, stay local and
// are reached by object name for layout.
void frmhyosi::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    m_stage = new QWidget(page);
    m_stage->setObjectName(QStringLiteral("stage"));
    QWidget* area = m_stage;
    const QString pgothic = platform::kPGothic;
    const QString gothic = platform::kGothic;
    // Controls that set no font of their own, such as cmdmondai, inherit this face from the stage.
    area->setFont(platform::face(pgothic));

    auto make_button = [area](const char* name, const QString& caption, QColor face,
                              QColor text = QColor(0, 0, 0)) {
        auto* button = new widgets::GraphicalButton(caption, area, face, text);
        button->setObjectName(QString::fromLatin1(name));
        // Focus by Tab as well as by click, so that eventFilter can find the button and let Enter
        // press it.
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };

    // The drill kinds: option buttons drawn as push buttons, one of them always chosen.
    opyomi = make_button("opyomi", QStringLiteral("よみかた"), QColor(0, 0, 255), QColor(255, 0, 0));
    opkaki = make_button("opkaki", QStringLiteral("かきかた"), QColor(0, 0, 255), QColor(255, 0, 0));
    // A button group is exclusive by default: checking one option unchecks the other, and clicking
    // the checked one leaves it checked.
    auto* kinds = new QButtonGroup(this);
    for (QPushButton* option : {opyomi, opkaki}) {
        option->setCheckable(true);
        option->setFont(platform::face(pgothic, 0, true));
        kinds->addButton(option);
        connect(option, &QPushButton::clicked, this, [this, option] { select_kind(option); });
    }

    File1 = new widgets::FileList(area);
    File1->setObjectName(QStringLiteral("File1"));
    // start_run cuts the last four characters off the file name, so it relies on this ending being
    // four long.
    File1->set_pattern(QStringLiteral("*.ka3"));
    connect(File1, &QListWidget::itemClicked, this, &frmhyosi::File1_click);
    // Covers selection by keyboard, which gives no itemClicked. The signal also comes when a
    // selection is cleared, hence the check for an empty name.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!File1->file_name().isEmpty())
            File1_click();
    });
    // Goes straight to start_run without looking at whether cmdok is enabled; start_run does its
    // own checking.
    connect(File1, &QListWidget::itemDoubleClicked, this, &frmhyosi::start_run);

    auto* lbl1 = new QLabel(QStringLiteral("もんだいをえらんでね"), area);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setAlignment(Qt::AlignCenter);
    lbl1->setFont(platform::face(gothic, 0, true));
    platform::set_text_colour(lbl1, QColor(0, 0, 255));
    // The label above the list also names it for screen readers.
    File1->setAccessibleName(lbl1->text());

    auto* imghyosi = new QSvgWidget(QStringLiteral(":/pictures/hyosi.svg"), area);
    imghyosi->setObjectName(QStringLiteral("imghyosi"));

    cmdok = make_button("cmdok", QStringLiteral("がくしゅうをはじめる"), QColor(0, 255, 0));
    cmdok->setFont(platform::face(gothic, 0, true));
    connect(cmdok, &QPushButton::clicked, this, &frmhyosi::start_run);

    cmdsiyosya = make_button("cmdsiyosya", QStringLiteral("学習する人"), QColor(255, 255, 255));
    connect(cmdsiyosya, &QPushButton::clicked, this, &frmhyosi::cmdsiyosya_click);

    QPushButton* cmdmondai = make_button("cmdmondai", QStringLiteral("問題をつくる"), QColor(255, 0, 255));
    connect(cmdmondai, &QPushButton::clicked, this, &frmhyosi::cmdmondai_click);

    cmdseiseki = make_button("cmdseiseki", QStringLiteral("せいせき"), QColor(255, 255, 0));
    connect(cmdseiseki, &QPushButton::clicked, this, &frmhyosi::cmdseiseki_click);
}

// The menu items share their handlers with the buttons. Only actions that are enabled or disabled
// later are kept in members.
void frmhyosi::build_menus()
{
    using platform::add_menu_item;
    QMenu* choose = menuBar()->addMenu(QStringLiteral("えらぶ(&F)"));
    choose->setObjectName(QStringLiteral("mnuerabu"));
    mnugakusyu = add_menu_item(choose, "mnugakusyu", QStringLiteral("学習をはじめる"), this,
                               &frmhyosi::start_run);
    choose->addSeparator();
    // Changes the shared state only and writes nothing to the settings; the next opening of this
    // window turns the sound on again.
    add_menu_item(choose, "mnuotoari", QStringLiteral("音をだす"), this,
                  [] { data::app_state().sound_on = true; });
    add_menu_item(choose, "mnuotonasi", QStringLiteral("音を出さない"), this,
                  [] { data::app_state().sound_on = false; });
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

// Lists the problem folder: for "app_path" the program's own sets together with the user's;
// a stored folder that can no longer be listed gives way to those (the setting itself is
// kept until the user changes it).
void frmhyosi::show_problem_folder()
{
    // Three cases: "app_path" lists the default folders; a usable folder is listed alone; an
    // unusable one lists the default folders and sets m_folder_missing, which
    // report_missing_folder reads.
    const QString& folder = data::app_state().mondai_folder;
    const bool default_folder = folder == QLatin1String(data::kAppPathToken);
    m_folder_missing = !default_folder && !data::folder_usable(folder);
    File1->set_folders(default_folder || m_folder_missing ? m_store.default_problem_folders()
                                                          : QStringList{folder});
    File1->refresh();
}

// The told flag belongs to the program rather than to the window, so a title window opened anew
// does not repeat the message.
void frmhyosi::report_missing_folder()
{
    if (!m_folder_missing || g_missing_folder_told)
        return;
    g_missing_folder_told = true;
    platform::message_box(this,
                          QStringLiteral("問題の保存場所が見つかりません。\r")
                              + data::app_state().mondai_folder
                              + QStringLiteral("\r\rもじるんのフォルダの問題を表示します。"),
                          QStringLiteral("保存場所の変更について"));
}

// Brings the controls into line with use_records, so it must be called after each change of that
// flag. Buttons are hidden while menu items are only greyed, and exactly one of mnuonsiyou and
// mnunosiyou is enabled.
void frmhyosi::set_records_controls()
{
    const bool on = data::app_state().use_records;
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
    // setChecked does not emit clicked, so the connection made in build_controls does not call
    // this method again.
    option->setChecked(true);
    data::app_state().kaki_mode = option == opkaki;
}

// Enables both ways of starting without opening the file; whether it holds a usable set is found
// out in start_run.
void frmhyosi::File1_click()
{
    cmdok->setEnabled(true);
    mnugakusyu->setEnabled(true);
}

void frmhyosi::start_run()
{
    data::AppState& s = data::app_state();
    // With nothing selected the name is empty and no file is read; that ends in the same message
    // as a file that fails to load, and the shared state stays as it was.
    const QString name = File1->file_name();
    const auto set = name.isEmpty() ? std::nullopt : data::read_problem_set(File1->file_path());
    // A run asks ten problems, so a shorter set cannot start one.
    if (!set || !set->full()) {
        platform::message_box(this, data::kLoadErrorText, data::kLoadErrorTitle);
        return;
    }
    s.problems = *set;
    // The label is the drill kind and the file name without its ending: "abc.ka3" has seven
    // characters, three are kept, and the writing drill gives "かく,abc".
    s.study_label = (s.kaki_mode ? QStringLiteral("かく,") : QStringLiteral("よむ,"))
        + name.left(name.size() - 4);
    // Emitted last, because a directly connected receiver runs at once and must find the problems
    // and the label in place.
    emit start_drill();
}

void frmhyosi::cmdsiyosya_click()
{
    // exec holds this method until the dialog closes, so the dialog can live on the stack.
    frmsiyousya dialog(m_store, this);
    dialog.exec();
}

void frmhyosi::cmdseiseki_click()
{
    emit show_results();
}

void frmhyosi::cmdmondai_click()
{
    emit make_problems();
}

// Answering No leaves the flag, the controls and the settings untouched.
void frmhyosi::mnuonsiyou_click()
{
    if (!platform::ask(this,
                       QStringLiteral("成績表を使用するにはMsflxgrd.ocxという\rファイルがシステムに必要です。\r"
                                      "成績表を使用しますか。"),
                       QStringLiteral("成績表について")))
        return;
    // The flag and the controls change before the write, and its outcome is only told, not acted
    // on: if the write fails, the choice still holds for this run.
    data::app_state().use_records = true;
    set_records_controls();
    platform::show_messages(this, data::write_records_flag(true).messages, QStringLiteral("成績表について"));
}

// The reverse of mnuonsiyou_click, without a question first.
void frmhyosi::mnunosiyou_click()
{
    data::app_state().use_records = false;
    set_records_controls();
    platform::show_messages(this, data::write_records_flag(false).messages, QStringLiteral("成績表について"));
}

void frmhyosi::mnumondaihozon_click()
{
    platform::message_box(this,
                          QStringLiteral("ここで保存場所を変更すると、\r問題を選ぶ画面では、変更した\r"
                                         "フォルダの中の問題が、自動的に\r表示されるようになります。"),
                          QStringLiteral("保存場所の変更について"));
    {
        frmfile dialog(m_store, this);
        dialog.exec();
    }
    // Lists afresh however the dialog was closed, which also picks up sets added to or removed
    // from the folder meanwhile.
    show_problem_folder();
    // Cleared so that a missing folder is reported again after this visit, even if it was already
    // reported in this run.
    g_missing_folder_told = false;
    report_missing_folder();
}

// The typeface of the drills: the dialog starts on the stored face, bold and italic, and
// the choice is kept in the settings file.
void frmhyosi::mnufont_click()
{
    data::AppState& s = data::app_state();
    const platform::FontChoice start{s.font_name, s.font_bold, s.font_italic};
    // When the font dialog returns no choice, the starting values stand in, so the same face is
    // stored and the settings are written all the same.
    const platform::FontChoice chosen = platform::services().font_dialog(this, start).value_or(start);
    s.font_name = chosen.name;
    s.font_bold = chosen.bold;
    s.font_italic = chosen.italic;
    const data::Outcome written =
        m_store.write_settings(s.settings());
    platform::show_messages(this, written.messages, kTitle);
}

// The window sees every key before its controls do.
bool frmhyosi::eventFilter(QObject* watched, QEvent* event)
{
    // While a dialog of this program is the active window, its keys also reach this filter and
    // must not start a run or count towards the typed word.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // A key travels from the focus widget up through its parents: take it once, where it
        // starts.
        QWidget* target = QApplication::focusWidget();
        // Without a focus widget the key is taken at the window itself.
        if (watched == (target ? static_cast<QObject*>(target) : this)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Every key goes here, Enter included, and letters still travel on to the focused
            // control afterwards.
            key_down(key->key());
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Enter presses the focused button (a button of a main window takes only Space
            // itself), and starts the run everywhere else.
            auto* button = qobject_cast<QPushButton*>(target);
            // With the focus in File1, Enter clicks cmdok; with it on cmdseiseki, Enter opens the
            // results. If the button is disabled, the key goes on as usual.
            QPushButton* pressed = button ? button : cmdok;
            if (enter && pressed->isEnabled()) {
                pressed->click();
                // Stops the key here, so that the focused control does not act on the same Enter
                // as well.
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The maker's credit, shown when the letters p o k i r u are typed in a row.
void frmhyosi::key_down(int key)
{
    // Key codes are the same for small and capital letters, so Caps Lock makes no difference. Any
    // other key empties the buffer, Shift included: p o k, Space, i r u leaves only "iru".
    static constexpr int letters[] = {Qt::Key_P, Qt::Key_O, Qt::Key_K, Qt::Key_I, Qt::Key_R, Qt::Key_U};
    if (std::find(std::begin(letters), std::end(letters), key) != std::end(letters))
        m_key_buffer += QChar(key).toLower();
    else
        m_key_buffer.clear();
    // Keeps the last six letters, so a false start does no harm: after p o p o k i r the buffer is
    // "opokir", and u turns it into "pokiru".
    if (m_key_buffer.size() > 6)
        m_key_buffer = m_key_buffer.right(6);
    if (m_key_buffer == u"pokiru")
        platform::message_box(this, QStringLiteral("そらまめ　ぽこ"), QStringLiteral("制作"));
}

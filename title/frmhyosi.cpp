#include "title/frmhyosi.h"

#include "core/app_state.h"
#include "core/button_look.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/settings_store.h"
#include "core/windows.h"
#include "platform/file_widgets.h"
#include "platform/platform.h"
#include "problems/problem_file.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSvgWidget>

namespace {

constexpr core::LayoutRow kLayout[] = {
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

constexpr core::FontSizeRow kFontSizes[] = {
    {"lbl1", 30},     {"File1", 20},    {"cmdok", 20},  {"cmdseiseki", 20},
    {"cmdsiyosya", 20}, {"cmdmondai", 16}, {"opyomi", 16}, {"opkaki", 16},
};

// The design's extent: 800 wide, its lowest row ending 55 units above the bottom.
constexpr QSize kDesign(800, 555);


// Reported once per run of the program: the stored problem folder is gone.
bool g_missing_folder_told = false;

} // namespace

frmhyosi::frmhyosi(QWidget* parent) : QMainWindow(parent)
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

    core::AppState& s = core::app_state();
    // 1. Full screen; the scale follows the inner width, as far as the height allows.
    QSize inner = core::place_full_screen(this);
    inner.rheight() -= menuBar()->sizeHint().height();
    m_scale = core::fit_scale(inner, kDesign);
    core::place_stage(m_stage, inner, kDesign, m_scale);
    // 2. The problem folder.
    show_problem_folder();
    // 3. Layout and font sizes.
    core::apply_layout(m_stage, m_scale, kLayout);
    core::apply_font_sizes(m_stage, m_scale, kFontSizes);
    // 4. Sounds on, reading drill.
    s.sound_on = true;
    select_kind(opyomi);
    // 5. Nothing can start before a file is chosen.
    mnugakusyu->setEnabled(false);
    cmdok->setEnabled(false);
    // 6. No problems loaded.
    s.mondai_last = 0;
    for (int i = 0; i < core::kProblemSlots; ++i) {
        s.mondai_text[i].clear();
        s.mondai_kanji[i].clear();
    }
    // 7. The results table's buttons and menus.
    set_records_controls();
}

frmhyosi::~frmhyosi()
{
    qApp->removeEventFilter(this);
}

void frmhyosi::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    m_stage = new QWidget(page);
    m_stage->setObjectName(QStringLiteral("stage"));
    QWidget* area = m_stage;
    const QString pgothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    area->setFont(QFont(pgothic));

    auto make_button = [area](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, area);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };

    opyomi = make_button("opyomi", QStringLiteral("よみかた"));
    opkaki = make_button("opkaki", QStringLiteral("かきかた"));
    m_kind_group = new QButtonGroup(this);
    for (QPushButton* option : {opyomi, opkaki}) {
        option->setCheckable(true);
        option->setStyleSheet(core::graphical_button_style(QColor(0, 0, 255), QColor(255, 0, 0)));
        option->setFont(core::face(pgothic, 0, true));
        m_kind_group->addButton(option);
    }
    connect(opyomi, &QPushButton::clicked, this, [this] { select_kind(opyomi); });
    connect(opkaki, &QPushButton::clicked, this, [this] { select_kind(opkaki); });

    File1 = new platform::FileList(area);
    File1->setObjectName(QStringLiteral("File1"));
    File1->set_pattern(QStringLiteral("*.ka3"));
    connect(File1, &QListWidget::itemClicked, this, &frmhyosi::File1_click);
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!File1->file_name().isEmpty())
            File1_click();
    });
    connect(File1, &QListWidget::itemDoubleClicked, this, &frmhyosi::start_run);

    lbl1 = new QLabel(QStringLiteral("もんだいをえらんでね"), area);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setAlignment(Qt::AlignCenter);
    lbl1->setFont(core::face(gothic, 0, true));
    QPalette label_palette = lbl1->palette();
    label_palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lbl1->setPalette(label_palette);

    imghyosi = new QSvgWidget(QStringLiteral(":/pictures/hyosi.svg"), area);
    imghyosi->setObjectName(QStringLiteral("imghyosi"));

    cmdok = make_button("cmdok", QStringLiteral("がくしゅうをはじめる"));
    cmdok->setStyleSheet(core::graphical_button_style(QColor(0, 255, 0)));
    cmdok->setFont(core::face(gothic, 0, true));
    connect(cmdok, &QPushButton::clicked, this, &frmhyosi::start_run);

    cmdsiyosya = make_button("cmdsiyosya", QStringLiteral("学習する人"));
    cmdsiyosya->setStyleSheet(core::graphical_button_style(QColor(255, 255, 255)));
    connect(cmdsiyosya, &QPushButton::clicked, this, &frmhyosi::cmdsiyosya_click);

    cmdmondai = make_button("cmdmondai", QStringLiteral("問題をつくる"));
    cmdmondai->setStyleSheet(core::graphical_button_style(QColor(255, 0, 255)));
    connect(cmdmondai, &QPushButton::clicked, this, &frmhyosi::cmdmondai_click);

    cmdseiseki = make_button("cmdseiseki", QStringLiteral("せいせき"));
    cmdseiseki->setStyleSheet(core::graphical_button_style(QColor(255, 255, 0)));
    connect(cmdseiseki, &QPushButton::clicked, this, &frmhyosi::cmdseiseki_click);
}

void frmhyosi::build_menus()
{
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* choose = menuBar()->addMenu(QStringLiteral("えらぶ(&F)"));
    choose->setObjectName(QStringLiteral("mnuerabu"));
    mnugakusyu = item(choose, "mnugakusyu", QStringLiteral("学習をはじめる"), &frmhyosi::start_run);
    choose->addSeparator();
    mnuotoari = item(choose, "mnuotoari", QStringLiteral("音をだす"),
                     [] { core::app_state().sound_on = true; });
    mnuotonasi = item(choose, "mnuotonasi", QStringLiteral("音を出さない"),
                      [] { core::app_state().sound_on = false; });
    choose->addSeparator();
    mnugakusyusya = item(choose, "mnugakusyusya", QStringLiteral("学習する人"),
                         &frmhyosi::cmdsiyosya_click);
    mnumondai = item(choose, "mnumondai", QStringLiteral("問題を作る"), &frmhyosi::cmdmondai_click);
    mnuseiseki = item(choose, "mnuseiseki", QStringLiteral("成績を見る"),
                      &frmhyosi::cmdseiseki_click);
    choose->addSeparator();
    mnuend = item(choose, "mnuend", QStringLiteral("おわる(&X)"), [] { platform::end_program(); });
    mnuend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* records = menuBar()->addMenu(QStringLiteral("成績表の使用について"));
    records->setObjectName(QStringLiteral("mnuseisekihyo"));
    mnuonsiyou = item(records, "mnuonsiyou", QStringLiteral("使用する"), &frmhyosi::mnuonsiyou_click);
    mnunosiyou = item(records, "mnunosiyou", QStringLiteral("使用しない"),
                      &frmhyosi::mnunosiyou_click);

    QMenu* options = menuBar()->addMenu(QStringLiteral("オプション"));
    options->setObjectName(QStringLiteral("mnuoption"));
    mnumondaihozon = item(options, "mnumondaihozon", QStringLiteral("問題の保存場所について"),
                          &frmhyosi::mnumondaihozon_click);
    options->addSeparator();
    mnufont = item(options, "mnufont", QStringLiteral("フォントの変更"), &frmhyosi::mnufont_click);
}

// Lists the problem folder; a stored folder that can no longer be listed gives way to the
// program's own folder (the setting itself is kept until the user changes it).
void frmhyosi::show_problem_folder()
{
    QString folder = core::stored_problem_folder();
    m_folder_missing = !core::folder_usable(folder);
    if (m_folder_missing)
        folder = core::program_folder();
    File1->set_folder(folder);
    File1->refresh();
}

void frmhyosi::report_missing_folder()
{
    if (!m_folder_missing || g_missing_folder_told)
        return;
    g_missing_folder_told = true;
    platform::message_box(this,
                          QStringLiteral("問題の保存場所が見つかりません。\r")
                              + core::app_state().mondai_folder
                              + QStringLiteral("\r\rもじるんのフォルダの問題を表示します。"),
                          QStringLiteral("保存場所の変更について"));
}

void frmhyosi::set_records_controls()
{
    const bool on = core::app_state().use_records;
    mnunosiyou->setEnabled(on);
    mnugakusyusya->setEnabled(on);
    mnuseiseki->setEnabled(on);
    cmdseiseki->setVisible(on);
    cmdsiyosya->setVisible(on);
    mnuonsiyou->setEnabled(!on);
}

void frmhyosi::select_kind(QPushButton* option)
{
    option->setChecked(true);
    if (option == opkaki)
        opkaki_click();
    else
        opyomi_click();
}

void frmhyosi::File1_click()
{
    cmdok->setEnabled(true);
    mnugakusyu->setEnabled(true);
}

void frmhyosi::opkaki_click()
{
    core::app_state().kaki_mode = true;
}

void frmhyosi::opyomi_click()
{
    core::app_state().kaki_mode = false;
}

void frmhyosi::start_run()
{
    core::AppState& s = core::app_state();
    const QString name = File1->file_name();
    const QString path = name.isEmpty() ? QString() : QDir(File1->folder()).filePath(name);
    // A run asks ten problems, so a shorter set cannot start one.
    const bool loaded = problems::read_problem_file(path, s.kaki_mode, s)
        && s.mondai_last == core::kProblemSlots - 1;
    if (!loaded) {
        platform::message_box(this, problems::kLoadErrorText, problems::kLoadErrorTitle);
        return;
    }
    s.study_label = (s.kaki_mode ? QStringLiteral("かく,") : QStringLiteral("よむ,"))
        + name.left(name.size() - 4);
    if (s.kaki_mode)
        open_frmkanjik();
    else
        open_frmkanjiy1();
    close();
}

void frmhyosi::cmdsiyosya_click()
{
    open_frmsiyousya(this);
}

void frmhyosi::cmdseiseki_click()
{
    core::app_state().record_pending = false;
    open_frmkekka(this);
}

void frmhyosi::cmdmondai_click()
{
    open_frmmondai();
    close();
}

void frmhyosi::mnuonsiyou_click()
{
    const auto answer = platform::message_box(
        this,
        QStringLiteral("成績表を使用するにはMsflxgrd.ocxという\rファイルがシステムに必要です。\r"
                       "成績表を使用しますか。"),
        QStringLiteral("成績表について"), platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes)
        return;
    core::app_state().use_records = true;
    set_records_controls();
    core::store_records_flag();
}

void frmhyosi::mnunosiyou_click()
{
    core::app_state().use_records = false;
    set_records_controls();
    core::store_records_flag();
}

void frmhyosi::mnumondaihozon_click()
{
    platform::message_box(this,
                          QStringLiteral("ここで保存場所を変更すると、\r問題を選ぶ画面では、変更した\r"
                                         "フォルダの中の問題が、自動的に\r表示されるようになります。"),
                          QStringLiteral("保存場所の変更について"));
    open_frmfile(this);
    show_problem_folder();
    g_missing_folder_told = false;
    report_missing_folder();
}

void frmhyosi::mnufont_click()
{
    core::AppState& s = core::app_state();
    const platform::FontChoice start{s.font_name, s.font_bold, s.font_italic};
    const platform::FontChoice chosen = platform::services().font_dialog(this, start).value_or(start);
    s.font_name = chosen.name;
    s.font_bold = chosen.bold;
    s.font_italic = chosen.italic;
    core::store_settings_file(s.mondai_folder);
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
            if (enter && !qobject_cast<QPushButton*>(target) && cmdok->isEnabled()) {
                cmdok->click();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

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

void open_frmhyosi()
{
    auto* window = new frmhyosi;
    window->show();
    window->report_missing_folder();
}

#include "reading/frmkanjiy1.h"

#include "core/app_state.h"
#include "core/button_look.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/startup.h"
#include "core/windows.h"
#include "platform/platform.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

// The design's extent: 573 high (the reference of the scale), 800 wide.
constexpr QSize kDesign(800, 573);
constexpr int kProblemsPerRun = 10;
constexpr int kPauseMs = 1000;

constexpr core::LayoutRow kBoardRow[] = {
    {"picboard", 720, 203, 40, 320},
};
constexpr int kKeyDesignSize = 40;

constexpr core::LayoutRow kLayout[] = {
    {"lblmondai", 600, 80, 100, 60},
    {"Label1", 50, 50, 50, 50},
    {"lblhinto", 100, 80, 100, 200},
    {"txtkana", 400, 80, 200, 170},
    {"lblkai", 150, 30, 30, 10},
    {"cmdmodoru", 100, 50, 50, 260},
    {"cmdtasikame", 250, 50, 150, 260},
    {"cmdkesu", 100, 50, 400, 260},
    {"lblmaru", 250, 250, 300, 60},
    {"picten", 80, 250, 710, 60},
    {"lblten(0)", 80, 25, 0, 225},
};
// Mark i stands this many design units above mark i - 1, mark 0 at the bottom.
constexpr int kMarkBottom = 225;
constexpr int kMarkPitch = 25;
constexpr int kFirstMarkPalette = 5;

constexpr core::FontSizeRow kFontSizes[] = {
    {"lblmondai", 50}, {"Label1", 50},     {"txtkana", 60},  {"lblkai", 20},
    {"lblmaru", 160},  {"cmdtasikame", 16}, {"cmdkesu", 16}, {"cmdmodoru", 16},
    {"lblhinto", 46},
};
constexpr float kKeyPoints = 28;
constexpr float kSmallKanaPoints = 20;
constexpr float kMarkPoints = 16;

const QString kGothic = QStringLiteral("ＭＳ ゴシック");

void set_colours(QWidget* w, const QColor& text, const QColor& ground = QColor())
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    if (ground.isValid()) {
        palette.setColor(QPalette::Window, ground);
        palette.setColor(QPalette::Base, ground);
        w->setAutoFillBackground(true);
    }
    w->setPalette(palette);
}

QFont gothic(bool bold)
{
    QFont font(kGothic);
    font.setBold(bold);
    return font;
}

void set_points(QWidget* w, float points)
{
    QFont font = w->font();
    font.setPointSizeF(static_cast<double>(points));
    w->setFont(font);
}

void set_user_face(QWidget* w)
{
    const core::AppState& s = core::app_state();
    QFont font = w->font();
    font.setFamily(s.font_name);
    font.setBold(s.font_bold);
    font.setItalic(s.font_italic);
    w->setFont(font);
}

QString sound(const char* name)
{
    return core::program_file(QString::fromLatin1(name));
}

} // namespace

frmkanjiy1::frmkanjiy1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmkanjiy1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ぽんぽんもじ　３ねん"));

    build_controls();
    build_menus();

    pause_timer = new QTimer(this);
    pause_timer->setObjectName(QStringLiteral("pause_timer"));
    pause_timer->setSingleShot(true);
    pause_timer->setInterval(kPauseMs);
    connect(pause_timer, &QTimer::timeout, this, &frmkanjiy1::pause_over);

    // 1. The sound files are found in the program's own folder by their full paths.
    // 2. Full screen; the scale follows the height of the area below the menu bar, as far as
    // the width allows.
    core::place_full_screen(this);
    layout()->activate();
    const QSize inner = centralWidget()->size();
    m_scale = core::fit_scale(inner, kDesign);
    core::place_stage(m_area, inner, kDesign, m_scale);
    // 3. and 4. Layout, font sizes and the marks' captions.
    haichi();
    moji_size();
    for (int i = 0; i < kProblemsPerRun; ++i)
        lblten[i]->setText(QString::number(i * 10 + 10));
    // 5. A new run.
    tasikame_chu = false;
    mondai_no = 0;
    core::app_state().score = 0;
    naosi = false;
    // 6. The asking order.
    jyunban = core::ransu();
    // The user's typeface goes on before the first problem is prepared, because the
    // overlay is placed by measuring the sentence in the font it is drawn in.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(lblmondai),
                       static_cast<QWidget*>(txtkana)})
        set_user_face(w);
    // 7. The first problem.
    mondai_hyoji();
    // Typing on the computer's keyboard goes to the entry from the start.
    txtkana->setFocus();
}

void frmkanjiy1::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    auto* area = new QWidget(page);
    area->setObjectName(QStringLiteral("area"));
    m_area = area;
    area->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));

    auto make_label = [area](const char* name, const QString& caption) {
        auto* label = new QLabel(caption, area);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    auto make_button = [area](const char* name, const QString& caption, QColor face) {
        auto* button = new QPushButton(caption, area);
        button->setObjectName(QString::fromLatin1(name));
        button->setStyleSheet(core::graphical_button_style(face));
        button->setFont(gothic(true));
        return button;
    };

    picboard = new QWidget(area);
    picboard->setObjectName(QStringLiteral("picboard"));
    set_colours(picboard, Qt::black, Qt::white);
    build_keyboard(picboard);

    lblkai = make_label("lblkai", QStringLiteral("だい１もん"));
    lblkai->setFont(gothic(false));
    set_colours(lblkai, QColor(0, 0, 255));

    // The sentence and the overlay both draw from their top-left corner, so that a caption
    // of the overlay in the same font covers the same characters of the sentence.
    lblmondai = make_label("lblmondai", QString());
    lblmondai->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_colours(lblmondai, Qt::black, Qt::white);

    lblhinto = make_label("lblhinto", QStringLiteral("？"));
    // Centred across, drawn from the top, clear of the buttons that overlap its foot.
    lblhinto->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblhinto->setFont(gothic(true));
    set_colours(lblhinto, QColor(255, 0, 255));
    lblhinto->installEventFilter(this);

    txtkana = new QLineEdit(area);
    txtkana->setObjectName(QStringLiteral("txtkana"));
    txtkana->setFrame(false);
    txtkana->setMaxLength(std::numeric_limits<int>::max());

    lblmaru = make_label("lblmaru", QStringLiteral("○"));
    lblmaru->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblmaru->setFont(gothic(false));
    set_colours(lblmaru, QColor(255, 0, 0));
    lblmaru->hide();

    cmdmodoru = make_button("cmdmodoru", QStringLiteral("もどる"), QColor(128, 128, 255));
    cmdmodoru->setEnabled(false);
    connect(cmdmodoru, &QPushButton::clicked, this, &frmkanjiy1::cmdmodoru_click);
    cmdtasikame = make_button("cmdtasikame", QStringLiteral("たしかめる"), QColor(0, 192, 192));
    connect(cmdtasikame, &QPushButton::clicked, this, &frmkanjiy1::cmdtasikame_click);
    cmdkesu = make_button("cmdkesu", QStringLiteral("けす"), QColor(255, 128, 128));
    connect(cmdkesu, &QPushButton::clicked, this, &frmkanjiy1::cmdkesu_click);

    picten = new QWidget(area);
    picten->setObjectName(QStringLiteral("picten"));
    for (int i = 0; i < kProblemsPerRun; ++i) {
        auto* mark = new QLabel(picten);
        mark->setObjectName(QStringLiteral("lblten(%1)").arg(i));
        mark->setFrameShape(QFrame::Box);
        mark->setLineWidth(1);
        mark->setAlignment(Qt::AlignCenter);
        mark->setFont(gothic(true));
        set_colours(mark, Qt::black, reading::palette_color(kFirstMarkPalette + i));
        mark->hide();
        lblten[i] = mark;
    }

    // Made last, so that it lies over the sentence and the result mark.
    Label1 = make_label("Label1", QString());
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_colours(Label1, QColor(255, 0, 0), QColor(128, 255, 255));
}

void frmkanjiy1::build_keyboard(QWidget* board)
{
    for (int i = 0; i < reading::kKeyCount; ++i) {
        auto* key = new QPushButton(board);
        key->setObjectName(QStringLiteral("lbl1(%1)").arg(i));
        // A key never takes the focus from the entry.
        key->setFocusPolicy(Qt::NoFocus);
        connect(key, &QPushButton::clicked, this, [this, i] { lbl1_click(i); });
        lbl1[i] = key;
    }
}

void frmkanjiy1::build_menus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("えらぶ"));
    file->setObjectName(QStringLiteral("mnufile"));
    mnuback = file->addAction(QStringLiteral("もどる"));
    mnuback->setObjectName(QStringLiteral("mnuback"));
    connect(mnuback, &QAction::triggered, this, &frmkanjiy1::mnuback_click);
    mnuend = file->addAction(QStringLiteral("おわり"));
    mnuend->setObjectName(QStringLiteral("mnuend"));
    connect(mnuend, &QAction::triggered, this, &frmkanjiy1::mnuend_click);
}

// Places the board and its keys, the other controls, and the score marks.
void frmkanjiy1::haichi()
{
    QWidget* area = m_area;
    core::apply_layout(area, m_scale, kBoardRow);
    // The keys are all of the rounded key size; their positions follow the exact pitch, so
    // that the rows and columns meet edge to edge without drifting.
    const qint16 key_size = core::placed(m_scale, kKeyDesignSize);
    for (int i = 0; i < reading::kKeyCount; ++i) {
        core::set_cont(lbl1[i], key_size, key_size,
                       core::placed(m_scale, i % reading::kKeyColumns * kKeyDesignSize),
                       core::placed(m_scale, i / reading::kKeyColumns * kKeyDesignSize));
    }
    for (int i = 0; i < reading::kKeyCount; ++i)
        lbl1[i]->setEnabled(!reading::key_caption(i).isEmpty());
    kenban();

    core::apply_layout(area, m_scale, kLayout);

    const QSize mark_size = lblten[0]->size();
    for (int i = 1; i < kProblemsPerRun; ++i) {
        core::set_cont(lblten[i], mark_size.width(), mark_size.height(), 0,
                       core::placed(m_scale, kMarkBottom - kMarkPitch * i));
    }
}

void frmkanjiy1::kenban()
{
    for (int i = 0; i < reading::kKeyCount; ++i) {
        lbl1[i]->setText(reading::key_caption(i));
        // A thin border: the kana nearly fill their keys, and a wider one would cut into
        // the voicing marks at the top and right of the glyphs.
        lbl1[i]->setStyleSheet(
            core::graphical_button_style(reading::palette_color(reading::key_palette_index(i)))
            + QStringLiteral("QPushButton, QPushButton:pressed { border-width: 1px; }"));
    }
}

void frmkanjiy1::moji_size()
{
    for (int i = 0; i < reading::kKeyCount; ++i)
        set_points(lbl1[i], m_scale * (reading::key_is_small_kana(i) ? kSmallKanaPoints : kKeyPoints));
    core::apply_font_sizes(m_area, m_scale, kFontSizes);
    for (QLabel* mark : lblten)
        set_points(mark, m_scale * kMarkPoints);
}

// Prepares the current problem: the expected reading, the sentence with the kanji in place
// of the span, and the overlay.
void frmkanjiy1::mondai_hyoji()
{
    core::AppState& s = core::app_state();
    const int k = jyunban[mondai_no];
    const QString& text = s.mondai_text[k];
    const int p = s.mondai_pos[k];
    const int l = s.mondai_len[k];
    // A span of length 0 is allowed: the kanji then stands before character p.
    m_usable = p >= 1 && l >= 0 && p + l - 1 <= text.size();
    if (!m_usable) {
        platform::message_box(this, QStringLiteral("この問題は使えません。"),
                              QStringLiteral("問題の変更"));
        return;
    }
    s.mondai_kanji[k] = core::span_of(text, p, l);
    s.mondai_text_y[k] = core::with_span_replaced(text, p, l, s.mondai_kanji_y[k]);
    lblmondai->setText(s.mondai_text_y[k]);
    jyunbi(k);
}

// Lays the overlay over the kanji of the shown sentence.
void frmkanjiy1::jyunbi(int k)
{
    const core::AppState& s = core::app_state();
    const int p = s.mondai_pos[k];
    if (p == 0 || s.mondai_len[k] == 0) {
        Label1->hide();
        return;
    }
    Label1->setText(s.mondai_kanji_y[k]);
    Label1->adjustSize();
    Label1->move(core::span_left(lblmondai, s.mondai_text_y[k], p), lblmondai->y());
    Label1->show();
    Label1->raise();
}

bool frmkanjiy1::entry_matches(int k) const
{
    // Exact, character for character: no trimming and no folding of kana or width. A problem
    // that cannot be used has no reading of its own, so nothing typed matches it.
    return m_usable && txtkana->text() == core::app_state().mondai_kanji[k];
}

void frmkanjiy1::saiten(int k)
{
    core::AppState& s = core::app_state();
    lblmaru->clear();
    lblmaru->show();
    txtkana->hide();
    lblmondai->hide();
    Label1->setText(s.mondai_kanji[k]);
    Label1->adjustSize();
    if (entry_matches(k)) {
        lblmaru->setText(QStringLiteral("○"));
        if (s.score >= 0 && s.score < kProblemsPerRun)
            lblten[s.score]->show();
        ++s.score;
        platform::play_sound_async(sound(core::kSoundRight));
    } else {
        lblmaru->setText(QStringLiteral("×"));
        platform::play_sound_async(sound(core::kSoundWrong));
    }
}

void frmkanjiy1::naosi_saiten(int k)
{
    lblmaru->show();
    txtkana->hide();
    lblmondai->hide();
    lblmaru->setText(entry_matches(k) ? QStringLiteral("○") : QStringLiteral("×"));
    Label1->setText(core::app_state().mondai_kanji[k]);
    Label1->adjustSize();
}

void frmkanjiy1::owari()
{
    open_frmtokuten();
    close();
}

void frmkanjiy1::cmdtasikame_click()
{
    if (tasikame_chu)
        return;
    tasikame_chu = true;
    const int k = jyunban[mondai_no];
    if (naosi)
        naosi_saiten(k);
    else
        saiten(k);
    pause_timer->start();
}

// The end of the result pause: on to the next problem, or to the score screen.
void frmkanjiy1::pause_over()
{
    ++mondai_no;
    if (mondai_no >= kProblemsPerRun) {
        owari();
        return;
    }
    lblkai->setText(QStringLiteral("だい%1もん").arg(mondai_no + 1));
    lblmaru->hide();
    txtkana->show();
    lblmondai->show();
    txtkana->clear();
    txtkana->setFocus();
    mondai_hyoji();
    lblhinto->setText(QStringLiteral("？"));
    tasikame_chu = false;
    naosi = false;
    cmdmodoru->setEnabled(true);
}

void frmkanjiy1::cmdmodoru_click()
{
    if (tasikame_chu)
        return;
    cmdmodoru->setEnabled(false);
    naosi = true;
    --mondai_no;
    mondai_hyoji();
    txtkana->clear();
    lblhinto->setText(QStringLiteral("？"));
    lblkai->setText(QStringLiteral("なおし"));
    txtkana->setFocus();
}

void frmkanjiy1::lblhinto_click()
{
    lblhinto->setText(core::app_state().mondai_kanji[jyunban[mondai_no]].left(1));
}

void frmkanjiy1::cmdkesu_click()
{
    if (tasikame_chu)
        return;
    txtkana->clear();
    txtkana->setFocus();
}

void frmkanjiy1::lbl1_click(int index)
{
    if (tasikame_chu)
        return;
    // Always at the end, wherever the caret stood.
    txtkana->setText(txtkana->text() + lbl1[index]->text());
    txtkana->setFocus();
}

void frmkanjiy1::mnuback_click()
{
    // The run is dropped, also in the middle of a result pause.
    pause_timer->stop();
    open_frmhyosi();
    close();
}

void frmkanjiy1::mnuend_click()
{
    pause_timer->stop();
    platform::end_program();
}

// Enter anywhere in the window presses the check button, as a default button does.
void frmkanjiy1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdtasikame_click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmkanjiy1::closeEvent(QCloseEvent* event)
{
    pause_timer->stop();
    QMainWindow::closeEvent(event);
}

bool frmkanjiy1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblhinto && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblhinto_click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void open_frmkanjiy1()
{
    auto* window = new frmkanjiy1;
    window->show();
}

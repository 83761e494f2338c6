#include "reading/frmkanjiy1.h"

#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "widgets/input_method_guard.h"
#include "widgets/sentence.h"
#include "platform/graphical_button.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

// The design's extent: 573 high (the reference of the scale); its rows reach 790 across.
constexpr QSize kDesign(790, 573);
constexpr int kProblemsPerRun = 10;
constexpr int kPauseMs = 1000;

constexpr int kKeyDesignSize = 40;

// The score marks: mark 0 at the bottom of their column, mark i this many design units
// above mark i - 1.
constexpr platform::Place kMarkZero{80, 25, 0, 225};
constexpr int kMarkBottom = 225;
constexpr int kMarkPitch = 25;
constexpr int kFirstMarkPalette = 5;
constexpr float kKeyPoints = 28;
constexpr float kSmallKanaPoints = 20;
constexpr float kMarkPoints = 16;


} // namespace

frmkanjiy1::frmkanjiy1(const data::RunPlan& plan, const data::Settings& typeface, const data::ReadingHelps& helps,
                       QWidget* parent)
    : QMainWindow(parent), m_helps(helps), m_typeface(typeface)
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

    platform::place_full_screen(this, platform::Border::Sizable, [this](QSize) { lay_out(); });
    for (int i = 0; i < kProblemsPerRun; ++i)
        lblten[i]->setText(QString::number(i * 10 + 10));
    m_run.emplace(plan, platform::uniform_random);
    lblmatigai->setVisible(plan.retry);
    show_retry_line();
    apply_typeface();
    mondai_hyoji();
    // Typing on the computer's keyboard goes to the entry from the start.
    txtkana->setFocus();
}

// Full screen; the scale follows the height of the area below the menu bar, as far as the
// width allows. Placed again for the window manager's real frame, the first problem's
// overlay is laid anew in the new places before anything was drawn.
void frmkanjiy1::lay_out()
{
    layout()->activate();
    const QSize inner = centralWidget()->size();
    m_scale = platform::fit_scale(inner, kDesign);
    platform::place_stage(m_area, inner, kDesign, m_scale);
    haichi();
    moji_size();
    if (m_run) {
        apply_typeface();
        jyunbi();
    }
}

// The user's typeface goes on before a problem is prepared, because the overlay is placed
// by measuring the sentence in the font it is drawn in.
void frmkanjiy1::apply_typeface()
{
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(lblmondai),
                       static_cast<QWidget*>(txtkana)})
        platform::apply_typeface(w, m_typeface.font_name, m_typeface.font_bold, m_typeface.font_italic);
}

// Places and type in the design's units, made in this order (later ones lie in front): the
// keyboard's board first, the overlay of the kanji last, over the sentence and the mark.
std::span<const platform::Control<frmkanjiy1>> frmkanjiy1::controls()
{
    using platform::Kind;
    using platform::keep;
    using platform::rgb;
    using platform::kGothic;
    constexpr auto top_left = Qt::AlignLeft | Qt::AlignTop;
    static const platform::Type button{&kGothic, 16, true};
    static const platform::Control<frmkanjiy1> table[] = {
        {.name = "picboard", .kind = Kind::Panel, .place = {720, 203, 40, 320}, .face = rgb(255, 255, 255)},
        {.name = "lblkai", .place = {150, 30, 30, 10}, .caption = u"だい１もん", .text = rgb(0, 0, 255),
         .type = {&kGothic, 20}, .keep = &keep<&frmkanjiy1::lblkai>},
        // Only in a run over the problems not right before: beside the counter, in the yellow
        // of the score screen's button that started it.
        {.name = "lblmatigai", .place = {320, 36, 190, 7}, .face = rgb(255, 255, 0), .text = rgb(0, 0, 0),
         .type = {&kGothic, 20}, .align = Qt::AlignCenter, .keep = &keep<&frmkanjiy1::lblmatigai>},
        // The sentence and the overlay both draw from their top-left corner, so that a caption
        // of the overlay in the same font covers the same characters of the sentence.
        {.name = "lblmondai", .place = {600, 80, 100, 60}, .face = rgb(255, 255, 255), .type = {nullptr, 50},
         .align = top_left, .keep = &keep<&frmkanjiy1::lblmondai>},
        // Centred across, drawn from the top, clear of the buttons that overlap its foot.
        {.name = "lblhinto", .place = {100, 80, 100, 200}, .caption = u"？", .text = rgb(255, 0, 255),
         .type = {&kGothic, 46, true}, .align = Qt::AlignHCenter | Qt::AlignTop, .keep = &keep<&frmkanjiy1::lblhinto>},
        {.name = "txtkana", .kind = Kind::Box, .place = {400, 80, 200, 170}, .accessible = u"よみかた",
         .type = {nullptr, 60}, .keep = &keep<&frmkanjiy1::txtkana>},
        {.name = "lblmaru", .place = {250, 250, 300, 60}, .caption = u"○", .text = rgb(255, 0, 0),
         .type = {&kGothic, 160}, .align = top_left, .keep = &keep<&frmkanjiy1::lblmaru>},
        {.name = "cmdmodoru", .kind = Kind::Button, .place = {100, 50, 50, 260}, .caption = u"もどる",
         .face = rgb(128, 128, 255), .type = button, .clicked = &frmkanjiy1::cmdmodoru_click,
         .keep = &keep<&frmkanjiy1::cmdmodoru>},
        {.name = "cmdtasikame", .kind = Kind::Button, .place = {250, 50, 150, 260}, .caption = u"たしかめる",
         .face = rgb(0, 192, 192), .type = button, .clicked = &frmkanjiy1::cmdtasikame_click},
        {.name = "cmdkesu", .kind = Kind::Button, .place = {100, 50, 400, 260}, .caption = u"けす",
         .face = rgb(255, 128, 128), .type = button, .clicked = &frmkanjiy1::cmdkesu_click},
        {.name = "picten", .kind = Kind::Panel, .place = {80, 250, 710, 60}},
        {.name = "Label1", .place = {50, 50, 50, 50}, .face = rgb(128, 255, 255), .text = rgb(255, 0, 0),
         .type = {nullptr, 50}, .align = top_left, .keep = &keep<&frmkanjiy1::Label1>},
        // A wrong answer at leisure, over the keyboard (whose keys do nothing until the next
        // problem): the sentence with its kanji, then what was typed beside the reading.
        {.name = "pnlmatigai", .kind = Kind::Panel, .place = {720, 203, 40, 320}, .face = rgb(255, 255, 224),
         .keep = &keep<&frmkanjiy1::pnlmatigai>},
        {.name = "lblmatigai_bun", .place = {700, 60, 10, 8}, .type = {&kGothic, 32}, .align = top_left,
         .keep = &keep<&frmkanjiy1::lblmatigai_bun>, .in = "pnlmatigai"},
        {.name = "lblkaita", .place = {330, 80, 10, 76}, .text = rgb(96, 96, 96), .type = {&kGothic, 24},
         .align = top_left, .keep = &keep<&frmkanjiy1::lblkaita>, .in = "pnlmatigai"},
        {.name = "lbltadasii", .place = {330, 80, 350, 76}, .text = rgb(255, 0, 0), .type = {&kGothic, 24, true},
         .align = top_left, .keep = &keep<&frmkanjiy1::lbltadasii>, .in = "pnlmatigai"},
        {.name = "cmdtugi", .kind = Kind::Button, .place = {160, 44, 550, 155}, .caption = u"つぎ",
         .face = rgb(0, 192, 192), .type = button, .clicked = &frmkanjiy1::cmdtugi_click, .in = "pnlmatigai"},
    };
    return table;
}

void frmkanjiy1::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    m_area = new QWidget(page);
    m_area->setObjectName(QStringLiteral("area"));
    m_area->setFont(platform::face(platform::kPGothic));
    platform::build(*this, m_area, controls());
    build_keyboard(platform::control(m_area, "picboard"));

    lblhinto->installEventFilter(this);
    m_input_method = new widgets::InputMethodGuard(this);
    m_input_method->watch(txtkana);
    txtkana->setFrame(false);
    txtkana->setMaxLength(std::numeric_limits<int>::max());
    lblmaru->hide();
    lblmatigai->hide();
    cmdmodoru->setEnabled(false);
    pnlmatigai->hide();
    for (QLabel* line : {lblkaita, lbltadasii})
        line->setWordWrap(true);

    QWidget* picten = platform::control(m_area, "picten");
    for (int i = 0; i < kProblemsPerRun; ++i) {
        auto* mark = new QLabel(picten);
        mark->setObjectName(QStringLiteral("lblten(%1)").arg(i));
        mark->setFrameShape(QFrame::Box);
        mark->setLineWidth(1);
        mark->setAlignment(Qt::AlignCenter);
        mark->setFont(platform::face(platform::kGothic, 0, true));
        platform::set_colours(mark, Qt::black, reading::palette_color(kFirstMarkPalette + i));
        mark->hide();
        lblten[i] = mark;
    }
}

void frmkanjiy1::build_keyboard(QWidget* board)
{
    for (int i = 0; i < reading::kKeyCount; ++i) {
        auto* key = new platform::GraphicalButton(QString(), board, Qt::white);
        key->setObjectName(QStringLiteral("lbl1(%1)").arg(i));
        // A thin edge: the kana nearly fill their keys, and a wider one would cut into the
        // voicing marks at the top and right of the glyphs.
        key->set_thin_edges(true);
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
    platform::add_menu_item(file, "mnuback", QStringLiteral("もどる"), this, &frmkanjiy1::mnuback_click);
    platform::add_menu_item(file, "mnuend", QStringLiteral("おわり"), this, [this] {
        pause_timer->stop();
        platform::end_program();
    });
    QMenu* tools = menuBar()->addMenu(QStringLiteral("きのう"));
    tools->setObjectName(QStringLiteral("mnukinou"));
    mnumatigai_miru = platform::add_menu_item(tools, "mnumatigai_miru", QStringLiteral("まちがいを じっくり見る"), this,
                                              [this](bool on) {
                                                  m_helps.matigai_miru = on;
                                                  emit helps_changed(m_helps);
                                              });
    mnumatigai_miru->setCheckable(true);
    mnumatigai_miru->setChecked(m_helps.matigai_miru);
}

// Places the board and its keys, the other controls, and the score marks.
void frmkanjiy1::haichi()
{
    QWidget* area = m_area;
    // The keys are all of the rounded key size; their positions follow the exact pitch, so
    // that the rows and columns meet edge to edge without drifting.
    const qint16 key_size = platform::placed(m_scale, kKeyDesignSize);
    for (int i = 0; i < reading::kKeyCount; ++i) {
        platform::set_cont(lbl1[i], key_size, key_size,
                       platform::placed(m_scale, i % reading::kKeyColumns * kKeyDesignSize),
                       platform::placed(m_scale, i / reading::kKeyColumns * kKeyDesignSize));
    }
    for (int i = 0; i < reading::kKeyCount; ++i)
        lbl1[i]->setEnabled(!reading::key_caption(i).isEmpty());
    kenban();

    platform::lay_out(area, m_scale, controls());

    platform::set_cont(lblten[0], platform::placed(m_scale, kMarkZero.width), platform::placed(m_scale, kMarkZero.height),
                       platform::placed(m_scale, kMarkZero.left), platform::placed(m_scale, kMarkZero.top));
    const QSize mark_size = lblten[0]->size();
    for (int i = 1; i < kProblemsPerRun; ++i) {
        platform::set_cont(lblten[i], mark_size.width(), mark_size.height(), 0,
                       platform::placed(m_scale, kMarkBottom - kMarkPitch * i));
    }
}

void frmkanjiy1::kenban()
{
    for (int i = 0; i < reading::kKeyCount; ++i) {
        lbl1[i]->setText(reading::key_caption(i));
        // A blank key says so to a screen reader, rather than being a button without a name.
        if (reading::key_caption(i).isEmpty())
            lbl1[i]->setAccessibleName(QStringLiteral("空き"));
        lbl1[i]->set_colours(reading::palette_color(reading::key_palette_index(i)));
    }
}

void frmkanjiy1::moji_size()
{
    for (int i = 0; i < reading::kKeyCount; ++i)
        platform::set_point_size(lbl1[i], m_scale * (reading::key_is_small_kana(i) ? kSmallKanaPoints : kKeyPoints));

    for (QLabel* mark : lblten)
        platform::set_point_size(mark, m_scale * kMarkPoints);
}

// Prepares the current problem: the sentence with the kanji in place of the span, and the
// overlay. A problem whose span lies outside its sentence is said to be unusable; the run
// goes on with the sentence shown before.
void frmkanjiy1::mondai_hyoji()
{
    if (!m_run->usable()) {
        platform::message_box(this, QStringLiteral("この問題は使えません。"),
                              QStringLiteral("問題の変更"));
        return;
    }
    lblmondai->setText(m_run->shown_sentence());
    jyunbi();
}

// Lays the overlay over the kanji of the shown sentence.
void frmkanjiy1::jyunbi()
{
    if (m_run->pos() == 0 || m_run->len() == 0) {
        Label1->hide();
        return;
    }
    Label1->setText(m_run->kanji());
    Label1->adjustSize();
    Label1->move(widgets::span_left(lblmondai, m_run->shown_sentence(), m_run->pos()), lblmondai->y());
    Label1->show();
}

// The mark of a check, with the reading shown where the kanji stood.
void frmkanjiy1::show_result(bool right)
{
    lblmaru->show();
    txtkana->hide();
    lblmondai->hide();
    lblmaru->setText(right ? QStringLiteral("○") : QStringLiteral("×"));
    Label1->setText(m_run->reading());
    Label1->adjustSize();
}

// A first check is scored, with a mark in the column and a sound; the check of a redone
// problem only shows ○ or ×. Either way the result stays for a pause.
void frmkanjiy1::cmdtasikame_click()
{
    if (pnlmatigai->isVisible()) {
        cmdtugi_click();
        return;
    }
    const QString typed = txtkana->text();
    const auto check = m_run->check(typed);
    if (!check)
        return;
    show_result(check->right);
    if (check->scored) {
        if (check->right && check->mark >= 0 && check->mark < kProblemsPerRun)
            lblten[check->mark]->show();
        platform::play_sound(check->right ? platform::Sound::Right : platform::Sound::Wrong);
    }
    if (!check->right && m_helps.matigai_miru)
        show_mistake(typed);
    else
        pause_timer->start();
}

void frmkanjiy1::show_mistake(const QString& typed)
{
    lblmatigai_bun->setText(m_run->shown_sentence());
    lblkaita->setText(QStringLiteral("かいた こたえ\n") + (typed.isEmpty() ? QStringLiteral("（なし）") : u'「' + typed + u'」'));
    lbltadasii->setText(QStringLiteral("ただしい よみ\n「%1」").arg(m_run->reading()));
    pnlmatigai->show();
    pnlmatigai->raise();
    platform::control(pnlmatigai, "cmdtugi")->setFocus();
}

// The child has looked at the mistake: on as after the result pause.
void frmkanjiy1::cmdtugi_click()
{
    if (!pnlmatigai->isVisible())
        return;
    pnlmatigai->hide();
    pause_over();
}

// The end of the result pause: on to the next problem, or to the score screen.
void frmkanjiy1::pause_over()
{
    if (!m_run->pause_over()) {
        emit finished(m_run->result());
        return;
    }
    lblkai->setText(QStringLiteral("だい%1もん").arg(m_run->mondai_no() + 1));
    show_retry_line();
    lblmaru->hide();
    txtkana->show();
    lblmondai->show();
    txtkana->clear();
    txtkana->setFocus();
    mondai_hyoji();
    lblhinto->setText(QStringLiteral("？"));
    cmdmodoru->setEnabled(true);
}

void frmkanjiy1::cmdmodoru_click()
{
    if (!m_run->redo())
        return;
    cmdmodoru->setEnabled(false);
    mondai_hyoji();
    txtkana->clear();
    lblhinto->setText(QStringLiteral("？"));
    lblkai->setText(QStringLiteral("なおし"));
    show_retry_line();
    txtkana->setFocus();
}

// The problem being asked, a redone one too, of the run's.
void frmkanjiy1::show_retry_line()
{
    lblmatigai->setText(platform::retry_line(m_run->mondai_no() + 1, m_run->count()));
}

void frmkanjiy1::lblhinto_click()
{
    lblhinto->setText(m_run->reading().left(1));
}

void frmkanjiy1::cmdkesu_click()
{
    if (m_run->tasikame_chu())
        return;
    // A composition in the input method goes with the rest of the entry.
    m_input_method->discard(txtkana);
    txtkana->clear();
    txtkana->setFocus();
}

void frmkanjiy1::lbl1_click(int index)
{
    if (m_run->tasikame_chu())
        return;
    // A reading being composed with the computer's input method is committed first, so that
    // the key's kana comes after it; then always at the end, wherever the caret stood.
    m_input_method->commit(txtkana);
    txtkana->setText(txtkana->text() + lbl1[index]->text());
    txtkana->setFocus();
}

void frmkanjiy1::mnuback_click()
{
    // The run is dropped, also in the middle of a result pause.
    pause_timer->stop();
    emit back_to_title();
}

// Enter anywhere in the window presses the check button, as a default button does.
void frmkanjiy1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // While a mistake is shown, Enter goes on, as つぎ does.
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

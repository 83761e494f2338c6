#include "writing/frmkanjik.h"

#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "platform/wording.h"
#include "widgets/answer_label.h"
#include "widgets/picture_box.h"
#include "widgets/sentence.h"
#include "widgets/stroke_order_text.h"
#include "writing/drill_aids.h"
#include "writing/frmfutosa.h"
#include "platform/graphical_button.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>

namespace {

// The design's extent: 1016 wide, 650 high.
constexpr QSize kDesign(1016, 650);

// Line widths in design pixels, by `pen_width`.
constexpr int kPenWidths[] = {3, 6, 10, 15, 20};
constexpr int kNormalPenWidth = 2;

// Answer sizes in design points: board and answer label, for a one-character answer and
// for any other.
constexpr float kBoardPointsOne = 280, kAnswerPointsOne = 200;
constexpr float kBoardPointsOther = 180, kAnswerPointsOther = 120;

// The side of a saved-answer cell in design pixels, five cells to a row.
constexpr float kCellSide = 200;
constexpr int kCellsPerRow = 5;

const QColor kBoardGreen(0, 128, 0);
const QColor kWhite(255, 255, 255);
const QColor kPracticeGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);

// A single-precision product rounded to the nearest 32-bit integer, halves to even.
qint32 rounded(float value)
{
    return static_cast<qint32>(std::nearbyint(value));
}

QString points_text(int score)
{
    return QString::number(score * 10) + QStringLiteral("点");
}

} // namespace

frmkanjik::frmkanjik(const data::RunPlan& plan, const WritingLook& look, QWidget* parent)
    : QMainWindow(parent), m_sound_on(look.sound_on)
{
    setObjectName(QStringLiteral("frmkanjik"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ぺんぺんもじ　３年"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(platform::picture_icon(QStringLiteral(":/writing/kanjik")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(palette);
    setAutoFillBackground(true);
    // A main window takes hover events for the separators of dock widgets; this one has
    // none, and without them every mouse move of a stroke reaches the window only once.
    setAttribute(Qt::WA_Hover, false);

    build_controls();
    build_menus();
    m_aids = new writing::DrillAids(m_area, findChild<QMenu*>(QStringLiteral("mnukinou")), lblkotae,
                                    pickotae, look.helps, look.aids, this);
    connect(m_aids, &writing::DrillAids::helps_changed, this, &frmkanjik::helps_changed);
    connect(m_aids, &writing::DrillAids::practice_face_changed, this, &frmkanjik::print_practice_model);

    platform::place_full_screen(this, platform::Border::Fixed, [this](QSize inner) { lay_out(inner); });
    set_marks_enabled(false);
    m_run.emplace(plan, platform::uniform_random);
    lblmatigai->setVisible(plan.retry);
    show_retry_line();
    // The typeface comes before the highlight is placed, since its place is measured in the
    // sentence's own font.
    const data::Settings& typeface = look.settings;
    for (QWidget* widget : {static_cast<QWidget*>(lblkotae), static_cast<QWidget*>(pickotae),
                            static_cast<QWidget*>(lblmondai), static_cast<QWidget*>(lblkana)})
        platform::apply_typeface(widget, typeface.font_name, typeface.font_bold, typeface.font_italic);
    // The first problem.
    jyunbi();
    set_answer_sizes();
    m_aids->problem_shown(m_run->problem().answer);
    lblmondai->setText(m_run->problem().sentence);
    lblten->setText(QString());
}

// Full screen; the scale follows the inner width, as far as the height allows. Placed
// again for the window manager's real frame, the first problem is shown anew in the new
// places before anything was drawn.
void frmkanjik::lay_out(QSize inner)
{
    inner.rheight() -= menuBar()->sizeHint().height();
    m_scale = platform::fit_scale(inner, kDesign);
    platform::place_stage(m_area, inner, kDesign, m_scale);
    set_form();
    m_aids->lay_out(m_scale);
    // The backup starts as the empty board, so that undo before the first stroke shows the
    // empty board rather than a white one.
    widgets::PictureBox::copy(*picback, 0, 0, picback->width(), picback->height(), *pickotae, 0, 0);
    if (m_run) {
        lblmondai->setText(m_run->problem().sentence);
        jyunbi();
        set_answer_sizes();
    }
}

// Places and type in the design's units, made in this order (later ones lie in front); the
// pen tools lie in their panel.
std::span<const platform::Control<frmkanjik>> frmkanjik::controls()
{
    using platform::Kind;
    using platform::keep;
    using platform::rgb;
    constexpr platform::Colour cyan = rgb(0, 255, 255);
    constexpr platform::Colour yellow = rgb(255, 255, 0);
    constexpr auto centred = Qt::AlignHCenter | Qt::AlignTop;
    static const platform::Type tool{nullptr, 12};
    static const platform::Control<frmkanjik> table[] = {
        {.name = "lblkai", .place = {300, 60, 100, 20}, .text = rgb(0, 0, 255), .type = {&platform::kMincho, 30, true},
         .align = centred, .keep = &keep<&frmkanjik::lblkai>},
        {.name = "lblten", .place = {300, 60, 600, 20}, .text = rgb(255, 0, 255), .type = {&platform::kMincho, 30, true},
         .align = centred, .keep = &keep<&frmkanjik::lblten>},
        // Only in a run over the problems not right before: between the counter and the points,
        // in the yellow of the score screen's button that started it, on two lines.
        {.name = "lblmatigai", .place = {196, 56, 402, 22}, .face = yellow, .text = rgb(0, 0, 0),
         .type = {&platform::kGothic, 16, true}, .align = Qt::AlignCenter, .keep = &keep<&frmkanjik::lblmatigai>},
        // The sentence's text starts at its top-left corner, where the highlight is laid over it.
        {.name = "lblmondai", .place = {900, 100, 50, 80}, .type = {nullptr, 64}, .align = Qt::AlignLeft | Qt::AlignTop,
         .keep = &keep<&frmkanjik::lblmondai>},
        {.name = "lblkana", .face = cyan, .text = rgb(255, 0, 0), .type = {nullptr, 64},
         .align = Qt::AlignLeft | Qt::AlignTop, .keep = &keep<&frmkanjik::lblkana>},
        // The model answer draws the stroke-order face's numbers grown.
        {.name = "lblkotae", .kind = Kind::Made, .place = {400, 300, 0, 180}, .text = rgb(255, 0, 0),
         .align = centred, .keep = &keep<&frmkanjik::lblkotae>,
         .make = [](QWidget* parent) -> QWidget* { return new widgets::AnswerLabel(parent); }},
        {.name = "pickotae", .kind = Kind::Made, .place = {500, 380, 400, 180}, .keep = &keep<&frmkanjik::pickotae>,
         .make = [](QWidget* parent) -> QWidget* {
             auto* board = new widgets::PictureBox(parent);
             board->set_back_color(kBoardGreen);
             board->set_fore_color(kWhite);
             return board;
         }},
        {.name = "picback", .kind = Kind::Made, .place = {500, 380, 0, 180}, .keep = &keep<&frmkanjik::picback>,
         .make = [](QWidget* parent) -> QWidget* {
             auto* backup = new widgets::PictureBox(parent);
             backup->set_back_color(kWhite);
             return backup;
         }},
        {.name = "pictool", .kind = Kind::Panel, .place = {100, 380, 900, 180}, .face = rgb(0, 255, 0)},
        // The pen tools: the pen and the eraser only set the drawing colour.
        {.name = "cmdsen", .kind = Kind::Button, .place = {80, 30, 10, 10}, .caption = u"せん", .tip = u"せんをかく。",
         .face = cyan, .type = tool, .clicked = &frmkanjik::cmdsen_click, .in = "pictool"},
        {.name = "cmdkesu", .kind = Kind::Button, .place = {80, 30, 10, 50}, .caption = u"けしごむ",
         .tip = u"せんをけす。", .face = cyan, .type = tool, .clicked = &frmkanjik::cmdkesu_click, .in = "pictool"},
        {.name = "cmdyarinaosi", .kind = Kind::Button, .place = {80, 30, 10, 90}, .caption = u"やりなおす",
         .tip = u"今かいたものをけす。", .face = cyan, .type = {nullptr, 10}, .clicked = &frmkanjik::cmdyarinaosi_click,
         .in = "pictool"},
        {.name = "cmdclear", .kind = Kind::Button, .place = {80, 30, 10, 130}, .caption = u"けす", .tip = u"ぜんぶけす。",
         .face = cyan, .type = tool, .clicked = &frmkanjik::cmdclear_click, .in = "pictool"},
        {.name = "cmdfutosa", .kind = Kind::Button, .place = {80, 30, 10, 170}, .caption = u"線の太さ",
         .tip = u"せんの太さをかえる。", .face = cyan, .type = tool, .clicked = &frmkanjik::cmdfutosa_click,
         .in = "pictool"},
        {.name = "cmdcolor", .kind = Kind::Button, .place = {80, 30, 10, 210}, .caption = u"線の色",
         .tip = u"せんの色をかえる。", .face = cyan, .type = tool, .clicked = &frmkanjik::cmdcolor_click,
         .in = "pictool"},
        {.name = "cmdtasikame", .kind = Kind::Button, .place = {200, 70, 100, 580}, .caption = u"たしかめ",
         .tip = u"答えをたしかめます。", .face = yellow, .type = {nullptr, 24}, .clicked = &frmkanjik::cmdtasikame_click,
         .keep = &keep<&frmkanjik::cmdtasikame>},
        // Picture buttons: their names say what their pictures show.
        {.name = "cmdmaru", .kind = Kind::Button, .place = {70, 70, 330, 580}, .tip = u"答えが合っていたらおす。",
         .accessible = u"○", .face = yellow, .clicked = &frmkanjik::cmdmaru_click, .keep = &keep<&frmkanjik::cmdmaru>},
        {.name = "cmdbatu", .kind = Kind::Button, .place = {70, 70, 430, 580}, .tip = u"まちがえたときにおす。",
         .accessible = u"×", .face = yellow, .clicked = &frmkanjik::cmdbatu_click, .keep = &keep<&frmkanjik::cmdbatu>},
        {.name = "cmdrensyu", .kind = Kind::Button, .place = {150, 70, 530, 580}, .caption = u"れんしゅう",
         .tip = u"かんじのれんしゅうをするときにおす。", .face = yellow, .type = {nullptr, 20},
         .clicked = &frmkanjik::cmdrensyu_click},
        {.name = "cmdtugi", .kind = Kind::Button, .place = {150, 70, 700, 580}, .caption = u"つぎ",
         .tip = u"つぎのもんだいを出すときにおす。", .face = yellow, .type = {nullptr, 24},
         .clicked = &frmkanjik::cmdtugi_click},
        // Made last, so that it lies in front of every other control when shown.
        {.name = "pichozon", .kind = Kind::Made, .place = {1000, 400, 0, 0}, .keep = &keep<&frmkanjik::pichozon>,
         .make = [](QWidget* parent) -> QWidget* {
             auto* saved = new widgets::PictureBox(parent);
             saved->set_back_color(kBoardGreen);
             return saved;
         }},
    };
    return table;
}

void frmkanjik::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    m_area = new QWidget(page);
    m_area->setObjectName(QStringLiteral("area"));
    m_area->setFont(platform::face(platform::kMincho, 12));
    platform::build(*this, m_area, controls());

    connect(pickotae, &widgets::PictureBox::mouse_pressed, this, &frmkanjik::pickotae_mousedown);
    connect(pickotae, &widgets::PictureBox::mouse_moved, this, &frmkanjik::pickotae_mousemove);
    picback->hide();
    pichozon->hide();
    lblmatigai->setWordWrap(true);
    lblmatigai->hide();
    cmdmaru->setIcon(platform::picture_icon(QStringLiteral(":/writing/maru")));
    cmdmaru->setIconSize(QSize(32, 32));
    cmdbatu->setIcon(platform::picture_icon(QStringLiteral(":/writing/batu")));
    cmdbatu->setIconSize(QSize(32, 32));
}

void frmkanjik::cmdsen_click()
{
    pickotae->set_fore_color(kWhite);
}

void frmkanjik::cmdkesu_click()
{
    pickotae->set_fore_color(pickotae->back_color());
}

void frmkanjik::cmdclear_click()
{
    pickotae->clear();
    m_aids->board_cleared();
}

void frmkanjik::build_menus()
{
    using platform::add_menu_item;
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("えらぶ"));
    file->setObjectName(QStringLiteral("mnufile"));
    mnutasikame = add_menu_item(file, "mnutasikame", QStringLiteral("たしかめる"), this,
                                &frmkanjik::cmdtasikame_click);
    separator(file, "mnubar1");
    mnumaru = add_menu_item(file, "mnumaru", QStringLiteral("○"), this, &frmkanjik::cmdmaru_click);
    mnubatu = add_menu_item(file, "mnubatu", QStringLiteral("×"), this, &frmkanjik::cmdbatu_click);
    separator(file, "mnubar2");
    add_menu_item(file, "mnurensyu", QStringLiteral("れんしゅうする"), this, &frmkanjik::cmdrensyu_click);
    separator(file, "mnubar3");
    add_menu_item(file, "mnutugi", QStringLiteral("つぎの問題"), this, &frmkanjik::cmdtugi_click);
    separator(file, "mnubar4");
    add_menu_item(file, "mnumodoru", QStringLiteral("もどる"), this, &frmkanjik::back_to_title);
    add_menu_item(file, "mnuend", QStringLiteral("おわり"), this, [] { platform::end_program(); });

    // Each item does what its tool button does.
    QMenu* tools = menuBar()->addMenu(QStringLiteral("きのう"));
    tools->setObjectName(QStringLiteral("mnukinou"));
    add_menu_item(tools, "mnusen", QStringLiteral("せんをかく"), this, &frmkanjik::cmdsen_click);
    add_menu_item(tools, "mnukesigomu", QStringLiteral("けしごむ"), this, &frmkanjik::cmdkesu_click);
    add_menu_item(tools, "mnuyarinaosu", QStringLiteral("やりなおす"), this, &frmkanjik::cmdyarinaosi_click);
    add_menu_item(tools, "mnuclear", QStringLiteral("きれいにする"), this, &frmkanjik::cmdclear_click);
    add_menu_item(tools, "mnufutosa", QStringLiteral("太さをかえる"), this, &frmkanjik::cmdfutosa_click);
    add_menu_item(tools, "mnucolor", QStringLiteral("色をかえる"), this, &frmkanjik::cmdcolor_click);

    QMenu* saved = menuBar()->addMenu(QStringLiteral("保存した答え"));
    saved->setObjectName(QStringLiteral("mnuh"));
    add_menu_item(saved, "mnudasu", QStringLiteral("今までの答えを出す"), this, &frmkanjik::mnudasu_click);
    add_menu_item(saved, "mnukakusu", QStringLiteral("答えをかくす"), this, &frmkanjik::mnukakusu_click);

    QAction* mnuhelp = menuBar()->addAction(QStringLiteral("使い方"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    connect(mnuhelp, &QAction::triggered, this, &frmkanjik::mnuhelp_click);
}

// The layout, the first problem's number, the font sizes and the board's line width ("ふつう").
void frmkanjik::set_form()
{
    platform::lay_out(m_area, m_scale, controls());
    lblkai->setText(QStringLiteral("だい") + QString::number(1) + QStringLiteral("もん"));
    lblmondai->setText(QString());
    pickotae->set_draw_width(platform::placed(m_scale, kPenWidths[kNormalPenWidth]));
}

// The highlight over the span of the sentence.
void frmkanjik::jyunbi()
{
    const data::Problem& problem = m_run->problem();
    if (problem.pos == 0 || problem.len == 0) {
        lblkana->hide();
        return;
    }
    const QString& text = problem.sentence;
    lblkana->setFont(lblmondai->font());
    lblkana->setText(data::span_of(text, problem.pos, problem.len));
    lblkana->adjustSize();
    lblkana->move(widgets::span_left(lblmondai, text, problem.pos), lblmondai->y());
    lblkana->show();
    lblkana->raise();
    pichozon->raise();
}

void frmkanjik::show_retry_line()
{
    lblmatigai->setText(platform::retry_line(m_run->mondai_no() + 1, m_run->count()));
}

void frmkanjik::set_answer_sizes()
{
    const bool one = m_run->problem().answer.size() == 1;
    platform::set_point_size(lblkotae, m_scale * (one ? kAnswerPointsOne : kAnswerPointsOther));
    platform::set_point_size(pickotae, m_scale * (one ? kBoardPointsOne : kBoardPointsOther));
}

void frmkanjik::set_marks_enabled(bool on)
{
    cmdmaru->setEnabled(on);
    cmdbatu->setEnabled(on);
    mnumaru->setEnabled(on);
    mnubatu->setEnabled(on);
}

void frmkanjik::cmdtasikame_click()
{
    m_run->reveal();
    lblkotae->setText(m_run->problem().answer);
    cmdtasikame->setEnabled(false);
    mnutasikame->setEnabled(false);
    set_marks_enabled(true);
    // The board, squeezed into this problem's cell of the saved answers.
    const int no = m_run->mondai_no();
    const QRect cell = cell_rect(no);
    m_saved.keep(no, pickotae->squeezed(0, 0, pickotae->width(), pickotae->height(), cell.width(),
                                        cell.height()));
    if (pichozon->isVisible())
        pichozon->put_image(cell, m_saved.cell(no));
    m_aids->answer_revealed(m_run->problem().answer);
}

void frmkanjik::cmdmaru_click()
{
    set_marks_enabled(false);
    lblkotae->setText(QStringLiteral("○"));
    // After practice on the problem a ○ scores nothing and plays nothing.
    if (m_run->mark_right() && m_sound_on)
        platform::play_sound(platform::Sound::Right);
    lblten->setText(points_text(m_run->score()));
}

void frmkanjik::cmdbatu_click()
{
    set_marks_enabled(false);
    lblkotae->setText(QStringLiteral("×"));
    m_run->mark_wrong();
    if (m_sound_on)
        platform::play_sound(platform::Sound::Wrong);
}

// The model answer on the cleared board, for the child to trace with the pen: grey, or pale
// blue in the stroke-order face.
void frmkanjik::cmdrensyu_click()
{
    print_practice_model();
    m_run->practice();
}

void frmkanjik::print_practice_model()
{
    const QString answer = m_run->problem().answer;
    pickotae->set_current_point(QPointF(0, 0));
    pickotae->clear();
    pickotae->set_fore_color(m_aids->practice_colour(kPracticeGrey));
    const QFont board_font = pickotae->font();
    const QFont practice_font = m_aids->practice_font(board_font);
    pickotae->setFont(practice_font);
    if (m_aids->practising_in_stroke_face()) {
        // The stroke-order face stands lower on its line than the board's own: its baseline
        // goes where the board's font has its, so that the model stands where the child
        // writes and in the guide's cells.
        const qreal lift = QFontMetricsF(practice_font).ascent() - QFontMetricsF(board_font).ascent();
        pickotae->set_current_point(QPointF(0, -lift));
        pickotae->print_stroke_order(answer, widgets::kStrokeNumberHeight);
    } else {
        pickotae->print(answer);
    }
    pickotae->setFont(board_font);
    pickotae->set_fore_color(kWhite);
    m_aids->practised(answer);
}

void frmkanjik::cmdtugi_click()
{
    if (m_run->next()) {
        lblkotae->setText(QString());
        pickotae->clear();
        m_aids->problem_shown(m_run->problem().answer);
        set_answer_sizes();
        lblkai->setText(QStringLiteral("だい ") + QString::number(m_run->mondai_no() + 1)
                        + QStringLiteral(" もん"));
        show_retry_line();
        lblmondai->setText(m_run->problem().sentence);
        jyunbi();
        lblten->setText(points_text(m_run->score()));
        cmdtasikame->setEnabled(true);
        mnutasikame->setEnabled(true);
        set_marks_enabled(false);
        return;
    }
    // The end of the run: the saved answers are offered once.
    if (!m_run->kotae_mita()) {
        if (platform::ask(this, QStringLiteral("今までの答えを見ますか"), QStringLiteral("おわりです"))) {
            m_run->accept_offer();
            mnudasu_click();
            return;
        }
    }
    emit finished(m_run->result());
}

QRect frmkanjik::cell_rect(int no) const
{
    const float c = m_scale * kCellSide;
    const qint32 x = rounded(static_cast<float>(no % kCellsPerRow) * c);
    const qint32 y = rounded(static_cast<float>(no / kCellsPerRow) * c);
    const qint32 side = rounded(c);
    return QRect(x, y, side, side);
}

// The saved answers are drawn into their box as it is shown, and let go of when it is hidden.
void frmkanjik::mnudasu_click()
{
    pichozon->clear();
    for (int no = 0; no < writing::SavedAnswers::kCells; ++no)
        if (m_saved.has(no))
            pichozon->put_image(cell_rect(no), m_saved.cell(no));
    pichozon->show();
    pichozon->raise();
}

void frmkanjik::mnukakusu_click()
{
    pichozon->hide();
    pichozon->release();
}

void frmkanjik::mnuhelp_click()
{
    platform::message_box(this,
                          QStringLiteral("カタカナの部分を漢字になおします。\r"
                                         "漢字をかいたら「たしかめる」をおします。\r"
                                         "漢字が合っているかどうかは、自分でやります。"),
                          QStringLiteral("このソフトの使い方"));
}

// A stroke starts with the left button: the board is kept for one undo first.
void frmkanjik::pickotae_mousedown(Qt::MouseButton button, QPointF point)
{
    if (button != Qt::LeftButton)
        return;
    widgets::PictureBox::copy(*picback, 0, 0, picback->width(), picback->height(), *pickotae, 0, 0);
    m_aids->stroke_started();
    pickotae->set_current_point(point);
}

void frmkanjik::pickotae_mousemove(Qt::MouseButtons buttons, QPointF point)
{
    if (buttons != Qt::LeftButton)
        return;
    m_aids->segment(point);
    pickotae->line_to(point);
}

void frmkanjik::cmdyarinaosi_click()
{
    widgets::PictureBox::copy(*pickotae, 0, 0, pickotae->width(), pickotae->height(), *picback, 0, 0);
    pickotae->refresh();
    m_aids->board_undone();
}

// The dialog runs without a loop of its own; the width chosen comes once it has closed.
void frmkanjik::cmdfutosa_click()
{
    auto* dialog = new frmfutosa(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog] { futosa_chosen(dialog->chosen()); });
    dialog->open();
}

void frmkanjik::futosa_chosen(int width)
{
    if (width >= 0 && width < static_cast<int>(std::size(kPenWidths)))
        pickotae->set_draw_width(platform::placed(m_scale, kPenWidths[width]));
}

void frmkanjik::cmdcolor_click()
{
    if (const auto colour = platform::services().color_dialog(this, pickotae->fore_color()))
        pickotae->set_fore_color(*colour);
}

#include "writing/frmkanjik.h"

#include "platform/layout.h"
#include "platform/look.h"
#include "platform/services.h"
#include "widgets/picture_box.h"
#include "widgets/sentence.h"
#include "writing/drill_aids.h"
#include "writing/frmfutosa.h"
#include "platform/graphical_button.h"

#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>

namespace {

// The design's extent: 1016 wide, 650 high.
constexpr QSize kDesign(1016, 650);

constexpr platform::LayoutRow kLayout[] = {
    {"lblkai", 300, 60, 100, 20},
    {"lblten", 300, 60, 600, 20},
    {"lblmondai", 900, 100, 50, 80},
    {"lblkotae", 400, 300, 0, 180},
    {"picback", 500, 380, 0, 180},
    {"pickotae", 500, 380, 400, 180},
    {"pichozon", 1000, 400, 0, 0},
    {"pictool", 100, 380, 900, 180},
    {"cmdtasikame", 200, 70, 100, 580},
    {"cmdmaru", 70, 70, 330, 580},
    {"cmdbatu", 70, 70, 430, 580},
    {"cmdrensyu", 150, 70, 530, 580},
    {"cmdtugi", 150, 70, 700, 580},
    {"cmdsen", 80, 30, 10, 10},
    {"cmdkesu", 80, 30, 10, 50},
    {"cmdyarinaosi", 80, 30, 10, 90},
    {"cmdclear", 80, 30, 10, 130},
    {"cmdfutosa", 80, 30, 10, 170},
    {"cmdcolor", 80, 30, 10, 210},
};

constexpr platform::FontSizeRow kFontSizes[] = {
    {"lblkai", 30},      {"lblten", 30},     {"lblmondai", 64}, {"lblkana", 64},
    {"cmdtasikame", 24}, {"cmdtugi", 24},    {"cmdrensyu", 20}, {"cmdsen", 12},
    {"cmdkesu", 12},     {"cmdclear", 12},   {"cmdfutosa", 12}, {"cmdcolor", 12},
    {"cmdyarinaosi", 10},
};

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

    platform::place_full_screen(this, platform::Border::Fixed, [this](QSize inner) { lay_out(inner); });
    set_marks_enabled(false);
    m_run.emplace(plan, platform::uniform_random);
    // The typeface comes before the highlight is placed, since its place is measured in the
    // sentence's own font.
    const data::Settings& typeface = look.settings;
    for (QWidget* widget : {static_cast<QWidget*>(lblkotae), static_cast<QWidget*>(pickotae),
                            static_cast<QWidget*>(lblmondai), static_cast<QWidget*>(lblkana)})
        platform::apply_typeface(widget, typeface.font_name, typeface.font_bold, typeface.font_italic);
    // The first problem.
    jyunbi();
    set_answer_sizes();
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

void frmkanjik::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    auto* area = new QWidget(page);
    area->setObjectName(QStringLiteral("area"));
    m_area = area;
    const QString mincho = platform::kMincho;
    area->setFont(platform::face(mincho, 12));

    auto make_label = [area](const char* name, Qt::Alignment alignment) {
        auto* label = new QLabel(area);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(alignment);
        return label;
    };
    lblkai = make_label("lblkai", Qt::AlignHCenter | Qt::AlignTop);
    lblkai->setFont(platform::face(mincho, 0, true));
    platform::set_text_colour(lblkai, QColor(0, 0, 255));
    lblten = make_label("lblten", Qt::AlignHCenter | Qt::AlignTop);
    lblten->setFont(platform::face(mincho, 0, true));
    platform::set_text_colour(lblten, QColor(255, 0, 255));
    // The sentence's text starts at its top-left corner, where the highlight is laid over it.
    lblmondai = make_label("lblmondai", Qt::AlignLeft | Qt::AlignTop);
    lblkana = make_label("lblkana", Qt::AlignLeft | Qt::AlignTop);
    platform::set_colours(lblkana, QColor(255, 0, 0), kCyan);
    lblkotae = make_label("lblkotae", Qt::AlignHCenter | Qt::AlignTop);
    platform::set_text_colour(lblkotae, QColor(255, 0, 0));

    auto make_box = [area](const char* name, const QColor& back) {
        auto* box = new widgets::PictureBox(area);
        box->setObjectName(QString::fromLatin1(name));
        box->set_back_color(back);
        return box;
    };
    pickotae = make_box("pickotae", kBoardGreen);
    pickotae->set_fore_color(kWhite);
    connect(pickotae, &widgets::PictureBox::mouse_pressed, this, &frmkanjik::pickotae_mousedown);
    connect(pickotae, &widgets::PictureBox::mouse_moved, this, &frmkanjik::pickotae_mousemove);
    picback = make_box("picback", kWhite);
    picback->hide();

    auto* pictool = new QWidget(area);
    pictool->setObjectName(QStringLiteral("pictool"));
    platform::set_colours(pictool, Qt::black, QColor(0, 255, 0));

    auto make_button = [this](QWidget* parent, const char* name, const QColor& face,
                              const QString& tip, auto handler) {
        auto* button = new platform::GraphicalButton(QString(), parent, face);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    // The pen tools: the pen and the eraser only set the drawing colour.
    make_button(pictool, "cmdsen", kCyan, QStringLiteral("せんをかく。"),
                [this] { pickotae->set_fore_color(kWhite); });
    make_button(pictool, "cmdkesu", kCyan, QStringLiteral("せんをけす。"),
                [this] { pickotae->set_fore_color(pickotae->back_color()); });
    make_button(pictool, "cmdyarinaosi", kCyan, QStringLiteral("今かいたものをけす。"),
                &frmkanjik::cmdyarinaosi_click);
    make_button(pictool, "cmdclear", kCyan, QStringLiteral("ぜんぶけす。"), [this] {
        pickotae->clear();
        m_aids->board_cleared();
    });
    make_button(pictool, "cmdfutosa", kCyan, QStringLiteral("せんの太さをかえる。"),
                &frmkanjik::cmdfutosa_click);
    make_button(pictool, "cmdcolor", kCyan, QStringLiteral("せんの色をかえる。"),
                &frmkanjik::cmdcolor_click);

    cmdtasikame = make_button(area, "cmdtasikame", kYellow, QStringLiteral("答えをたしかめます。"),
                              &frmkanjik::cmdtasikame_click);
    cmdmaru = make_button(area, "cmdmaru", kYellow, QStringLiteral("答えが合っていたらおす。"),
                          &frmkanjik::cmdmaru_click);
    cmdmaru->setIcon(platform::picture_icon(QStringLiteral(":/writing/maru")));
    cmdmaru->setIconSize(QSize(32, 32));
    // Picture buttons: their names say what their pictures show.
    cmdmaru->setAccessibleName(QStringLiteral("○"));
    cmdbatu = make_button(area, "cmdbatu", kYellow, QStringLiteral("まちがえたときにおす。"),
                          &frmkanjik::cmdbatu_click);
    cmdbatu->setIcon(platform::picture_icon(QStringLiteral(":/writing/batu")));
    cmdbatu->setIconSize(QSize(32, 32));
    cmdbatu->setAccessibleName(QStringLiteral("×"));
    make_button(area, "cmdrensyu", kYellow, QStringLiteral("かんじのれんしゅうをするときにおす。"),
                &frmkanjik::cmdrensyu_click);
    make_button(area, "cmdtugi", kYellow, QStringLiteral("つぎのもんだいを出すときにおす。"),
                &frmkanjik::cmdtugi_click);

    // Made last, so that it lies in front of every other control when shown.
    pichozon = make_box("pichozon", kBoardGreen);
    pichozon->hide();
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
    const struct {
        const char* item;
        const char16_t* caption;
        const char* button;
    } tool_items[] = {
        {"mnusen", u"せんをかく", "cmdsen"},           {"mnukesigomu", u"けしごむ", "cmdkesu"},
        {"mnuyarinaosu", u"やりなおす", "cmdyarinaosi"}, {"mnuclear", u"きれいにする", "cmdclear"},
        {"mnufutosa", u"太さをかえる", "cmdfutosa"},    {"mnucolor", u"色をかえる", "cmdcolor"},
    };
    for (const auto& t : tool_items) {
        auto* button = platform::control_as<QPushButton>(this, t.button);
        add_menu_item(tools, t.item, QString::fromUtf16(t.caption), button, &QPushButton::click);
    }

    QMenu* saved = menuBar()->addMenu(QStringLiteral("保存した答え"));
    saved->setObjectName(QStringLiteral("mnuh"));
    add_menu_item(saved, "mnudasu", QStringLiteral("今までの答えを出す"), this, &frmkanjik::mnudasu_click);
    add_menu_item(saved, "mnukakusu", QStringLiteral("答えをかくす"), this, &frmkanjik::mnukakusu_click);

    QAction* mnuhelp = menuBar()->addAction(QStringLiteral("使い方"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    connect(mnuhelp, &QAction::triggered, this, &frmkanjik::mnuhelp_click);
}

// The layout, the captions, the font sizes and the board's line width ("ふつう").
void frmkanjik::set_form()
{
    platform::apply_layout(m_area, m_scale, kLayout);
    lblkai->setText(QStringLiteral("だい") + QString::number(1) + QStringLiteral("もん"));
    lblmondai->setText(QString());
    const struct {
        const char* name;
        const char16_t* caption;
    } captions[] = {
        {"cmdtasikame", u"たしかめ"}, {"cmdrensyu", u"れんしゅう"}, {"cmdtugi", u"つぎ"},
        {"cmdsen", u"せん"},         {"cmdkesu", u"けしごむ"},     {"cmdyarinaosi", u"やりなおす"},
        {"cmdclear", u"けす"},       {"cmdfutosa", u"線の太さ"},   {"cmdcolor", u"線の色"},
    };
    for (const auto& c : captions)
        platform::control_as<QPushButton>(m_area, c.name)->setText(QString::fromUtf16(c.caption));
    platform::apply_font_sizes(m_area, m_scale, kFontSizes);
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

// The model answer in grey on the cleared board, for the child to trace with the pen.
void frmkanjik::cmdrensyu_click()
{
    const QString answer = m_run->problem().answer;
    pickotae->set_current_point(QPointF(0, 0));
    pickotae->clear();
    pickotae->set_fore_color(kPracticeGrey);
    const QFont board_font = pickotae->font();
    pickotae->setFont(m_aids->practice_font(board_font));
    pickotae->print(answer);
    pickotae->setFont(board_font);
    pickotae->set_fore_color(kWhite);
    m_run->practice();
    m_aids->practised(answer);
}

void frmkanjik::cmdtugi_click()
{
    if (m_run->next()) {
        lblkotae->setText(QString());
        pickotae->clear();
        m_aids->next_problem();
        set_answer_sizes();
        lblkai->setText(QStringLiteral("だい ") + QString::number(m_run->mondai_no() + 1)
                        + QStringLiteral(" もん"));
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

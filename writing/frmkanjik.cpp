#include "writing/frmkanjik.h"

#include "core/app_state.h"
#include "core/folders.h"
#include "core/layout.h"
#include "core/startup.h"
#include "core/windows.h"
#include "platform/picture_box.h"
#include "platform/platform.h"
#include "writing/frmfutosa.h"
#include "core/button_look.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <cmath>

namespace {

// The design's extent: 1016 wide, 650 high.
constexpr QSize kDesign(1016, 650);

constexpr core::LayoutRow kLayout[] = {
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

constexpr core::FontSizeRow kFontSizes[] = {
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

void set_text_colour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void set_point_size(QWidget* widget, float points)
{
    QFont font = widget->font();
    font.setPointSizeF(static_cast<double>(points));
    widget->setFont(font);
}

// A single-precision product rounded to the nearest 32-bit integer, halves to even.
qint32 rounded(float value)
{
    return static_cast<qint32>(std::nearbyint(value));
}

QString sound_file(const char* name)
{
    return core::program_file(QString::fromLatin1(name));
}

} // namespace

frmkanjik::frmkanjik(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmkanjik"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ぺんぺんもじ　３年"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/writing/kanjik.svg")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(palette);
    setAutoFillBackground(true);
    // A main window takes hover events for the separators of dock widgets; this one has
    // none, and without them every mouse move of a stroke reaches the window only once.
    setAttribute(Qt::WA_Hover, false);

    build_controls();
    build_menus();

    core::AppState& s = core::app_state();
    // 1. Full screen; the scale follows the inner width, as far as the height allows.
    QSize inner = core::place_full_screen(this);
    inner.rheight() -= menuBar()->sizeHint().height();
    m_scale = core::fit_scale(inner, kDesign);
    core::place_stage(m_area, inner, kDesign, m_scale);
    // 2. Layout.
    set_form();
    // The backup starts as the empty board, so that undo before the first stroke shows the
    // empty board rather than a white one.
    platform::PictureBox::copy(*picback, 0, 0, picback->width(), picback->height(), *pickotae,
                               0, 0);
    // 3.-6.
    m_mondai_no = 0;
    s.pen_width = kNormalPenWidth;
    mnumaru->setEnabled(false);
    mnubatu->setEnabled(false);
    m_kotae_mita = false;
    m_rensyu_chu = false;
    // 7. The asking order.
    ransu();
    // The typeface comes before the highlight is placed, since its place is measured in the
    // sentence's own font.
    const auto apply_typeface = [&s](QWidget* widget) {
        QFont font = widget->font();
        if (!s.font_name.isEmpty())
            font.setFamily(s.font_name);
        font.setBold(s.font_bold);
        font.setItalic(s.font_italic);
        widget->setFont(font);
    };
    for (QWidget* widget : {static_cast<QWidget*>(lblkotae), static_cast<QWidget*>(pickotae),
                            static_cast<QWidget*>(lblmondai), static_cast<QWidget*>(lblkana)})
        apply_typeface(widget);
    // 8.-10. The first problem.
    jyunbi();
    set_answer_sizes();
    lblmondai->setText(s.mondai_text[current()]);
    // 11.-12.
    s.score = 0;
    lblten->setText(QString());
}

void frmkanjik::build_controls()
{
    auto* page = new QWidget(this);
    setCentralWidget(page);
    auto* area = new QWidget(page);
    area->setObjectName(QStringLiteral("area"));
    m_area = area;
    area->setFont(QFont(QStringLiteral("ＭＳ 明朝"), 12));

    auto make_label = [area](const char* name) {
        auto* label = new QLabel(area);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    const QString mincho = QStringLiteral("ＭＳ 明朝");
    QFont mincho_bold(mincho);
    mincho_bold.setBold(true);

    lblkai = make_label("lblkai");
    lblkai->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblkai->setFont(mincho_bold);
    set_text_colour(lblkai, QColor(0, 0, 255));

    lblten = make_label("lblten");
    lblten->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblten->setFont(mincho_bold);
    set_text_colour(lblten, QColor(255, 0, 255));

    // The sentence's text starts at its top-left corner, where the highlight is laid over it.
    lblmondai = make_label("lblmondai");
    lblmondai->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblkana = make_label("lblkana");
    lblkana->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblkana->setAutoFillBackground(true);
    QPalette kana = lblkana->palette();
    kana.setColor(QPalette::Window, kCyan);
    kana.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblkana->setPalette(kana);

    lblkotae = make_label("lblkotae");
    lblkotae->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_text_colour(lblkotae, QColor(255, 0, 0));

    auto make_box = [area](const char* name, const QColor& back) {
        auto* box = new platform::PictureBox(area);
        box->setObjectName(QString::fromLatin1(name));
        box->set_back_color(back);
        return box;
    };
    pickotae = make_box("pickotae", kBoardGreen);
    pickotae->set_fore_color(kWhite);
    connect(pickotae, &platform::PictureBox::mouse_pressed, this, &frmkanjik::pickotae_mousedown);
    connect(pickotae, &platform::PictureBox::mouse_moved, this, &frmkanjik::pickotae_mousemove);
    picback = make_box("picback", kWhite);
    picback->hide();

    pictool = new QWidget(area);
    pictool->setObjectName(QStringLiteral("pictool"));
    pictool->setAutoFillBackground(true);
    QPalette tool = pictool->palette();
    tool.setColor(QPalette::Window, QColor(0, 255, 0));
    pictool->setPalette(tool);

    auto make_button = [this](QWidget* parent, const char* name, const QColor& face,
                              const QString& tip, void (frmkanjik::*handler)()) {
        auto* button = new QPushButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setStyleSheet(core::graphical_button_style(face));
        button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    cmdsen = make_button(pictool, "cmdsen", kCyan, QStringLiteral("せんをかく。"),
                         &frmkanjik::cmdsen_click);
    cmdkesu = make_button(pictool, "cmdkesu", kCyan, QStringLiteral("せんをけす。"),
                          &frmkanjik::cmdkesu_click);
    cmdyarinaosi = make_button(pictool, "cmdyarinaosi", kCyan,
                               QStringLiteral("今かいたものをけす。"),
                               &frmkanjik::cmdyarinaosi_click);
    cmdclear = make_button(pictool, "cmdclear", kCyan, QStringLiteral("ぜんぶけす。"),
                           &frmkanjik::cmdclear_click);
    cmdfutosa = make_button(pictool, "cmdfutosa", kCyan, QStringLiteral("せんの太さをかえる。"),
                            &frmkanjik::cmdfutosa_click);
    cmdcolor = make_button(pictool, "cmdcolor", kCyan, QStringLiteral("せんの色をかえる。"),
                           &frmkanjik::cmdcolor_click);

    cmdtasikame = make_button(area, "cmdtasikame", kYellow, QStringLiteral("答えをたしかめます。"),
                              &frmkanjik::cmdtasikame_click);
    cmdmaru = make_button(area, "cmdmaru", kYellow, QStringLiteral("答えが合っていたらおす。"),
                          &frmkanjik::cmdmaru_click);
    cmdmaru->setIcon(QIcon(QStringLiteral(":/writing/maru.svg")));
    cmdmaru->setIconSize(QSize(32, 32));
    cmdmaru->setEnabled(false);
    cmdbatu = make_button(area, "cmdbatu", kYellow, QStringLiteral("まちがえたときにおす。"),
                          &frmkanjik::cmdbatu_click);
    cmdbatu->setIcon(QIcon(QStringLiteral(":/writing/batu.svg")));
    cmdbatu->setIconSize(QSize(32, 32));
    cmdbatu->setEnabled(false);
    cmdrensyu = make_button(area, "cmdrensyu", kYellow,
                            QStringLiteral("かんじのれんしゅうをするときにおす。"),
                            &frmkanjik::cmdrensyu_click);
    cmdtugi = make_button(area, "cmdtugi", kYellow,
                          QStringLiteral("つぎのもんだいを出すときにおす。"),
                          &frmkanjik::cmdtugi_click);

    // Made last, so that it lies in front of every other control when shown.
    pichozon = make_box("pichozon", kBoardGreen);
    pichozon->hide();
}

void frmkanjik::build_menus()
{
    auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("えらぶ"));
    file->setObjectName(QStringLiteral("mnufile"));
    mnutasikame = item(file, "mnutasikame", QStringLiteral("たしかめる"),
                       &frmkanjik::cmdtasikame_click);
    separator(file, "mnubar1");
    mnumaru = item(file, "mnumaru", QStringLiteral("○"), &frmkanjik::cmdmaru_click);
    mnubatu = item(file, "mnubatu", QStringLiteral("×"), &frmkanjik::cmdbatu_click);
    separator(file, "mnubar2");
    mnurensyu = item(file, "mnurensyu", QStringLiteral("れんしゅうする"),
                     &frmkanjik::cmdrensyu_click);
    separator(file, "mnubar3");
    mnutugi = item(file, "mnutugi", QStringLiteral("つぎの問題"), &frmkanjik::cmdtugi_click);
    separator(file, "mnubar4");
    mnumodoru = item(file, "mnumodoru", QStringLiteral("もどる"), &frmkanjik::mnumodoru_click);
    mnuend = item(file, "mnuend", QStringLiteral("おわり"), [] { platform::end_program(); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("きのう"));
    tools->setObjectName(QStringLiteral("mnukinou"));
    mnusen = item(tools, "mnusen", QStringLiteral("せんをかく"), &frmkanjik::cmdsen_click);
    mnukesigomu = item(tools, "mnukesigomu", QStringLiteral("けしごむ"),
                       &frmkanjik::cmdkesu_click);
    mnuyarinaosu = item(tools, "mnuyarinaosu", QStringLiteral("やりなおす"),
                        &frmkanjik::cmdyarinaosi_click);
    mnuclear = item(tools, "mnuclear", QStringLiteral("きれいにする"),
                    &frmkanjik::cmdclear_click);
    mnufutosa = item(tools, "mnufutosa", QStringLiteral("太さをかえる"),
                     &frmkanjik::cmdfutosa_click);
    mnucolor = item(tools, "mnucolor", QStringLiteral("色をかえる"), &frmkanjik::cmdcolor_click);

    QMenu* saved = menuBar()->addMenu(QStringLiteral("保存した答え"));
    saved->setObjectName(QStringLiteral("mnuh"));
    mnudasu = item(saved, "mnudasu", QStringLiteral("今までの答えを出す"),
                   &frmkanjik::mnudasu_click);
    mnukakusu = item(saved, "mnukakusu", QStringLiteral("答えをかくす"),
                     &frmkanjik::mnukakusu_click);

    mnuhelp = menuBar()->addAction(QStringLiteral("使い方"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    connect(mnuhelp, &QAction::triggered, this, &frmkanjik::mnuhelp_click);
}

void frmkanjik::set_form()
{
    QWidget* area = m_area;
    // 1. Places.
    core::apply_layout(area, m_scale, kLayout);
    // 2. Captions.
    lblkai->setText(QStringLiteral("だい") + QString::number(1) + QStringLiteral("もん"));
    lblmondai->setText(QString());
    cmdtasikame->setText(QStringLiteral("たしかめ"));
    cmdrensyu->setText(QStringLiteral("れんしゅう"));
    cmdtugi->setText(QStringLiteral("つぎ"));
    cmdsen->setText(QStringLiteral("せん"));
    cmdkesu->setText(QStringLiteral("けしごむ"));
    cmdyarinaosi->setText(QStringLiteral("やりなおす"));
    cmdclear->setText(QStringLiteral("けす"));
    cmdfutosa->setText(QStringLiteral("線の太さ"));
    cmdcolor->setText(QStringLiteral("線の色"));
    // 3. Font sizes.
    core::apply_font_sizes(area, m_scale, kFontSizes);
    // 4. The board's line width, "ふつう".
    pickotae->set_draw_width(core::placed(m_scale, kPenWidths[kNormalPenWidth]));
}

void frmkanjik::ransu()
{
    m_jyunban = core::ransu();
}

void frmkanjik::jyunbi()
{
    const core::AppState& s = core::app_state();
    const int k = current();
    if (s.mondai_pos[k] == 0 || s.mondai_len[k] == 0) {
        lblkana->hide();
        return;
    }
    const QString& text = s.mondai_text[k];
    lblkana->setFont(lblmondai->font());
    lblkana->setText(core::span_of(text, s.mondai_pos[k], s.mondai_len[k]));
    lblkana->adjustSize();
    lblkana->move(core::span_left(lblmondai, text, s.mondai_pos[k]), lblmondai->y());
    lblkana->show();
    lblkana->raise();
    pichozon->raise();
}

void frmkanjik::set_answer_sizes()
{
    const bool one = core::app_state().mondai_kanji[current()].size() == 1;
    set_point_size(lblkotae, m_scale * (one ? kAnswerPointsOne : kAnswerPointsOther));
    set_point_size(pickotae, m_scale * (one ? kBoardPointsOne : kBoardPointsOther));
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
    lblkotae->setText(core::app_state().mondai_kanji[current()]);
    cmdtasikame->setEnabled(false);
    mnutasikame->setEnabled(false);
    set_marks_enabled(true);
    // The board, squeezed into this problem's cell of the saved answers.
    const float c = m_scale * kCellSide;
    const qint32 x = rounded(static_cast<float>(m_mondai_no % kCellsPerRow) * c);
    const qint32 y = rounded(static_cast<float>(m_mondai_no / kCellsPerRow) * c);
    const qint32 side = rounded(c);
    platform::PictureBox::stretch_copy(*pichozon, x, y, side, side, *pickotae, 0, 0,
                                       pickotae->width(), pickotae->height());
    pichozon->refresh();
}

void frmkanjik::cmdmaru_click()
{
    core::AppState& s = core::app_state();
    set_marks_enabled(false);
    lblkotae->setText(QStringLiteral("○"));
    if (s.sound_on && !m_rensyu_chu)
        platform::play_sound_async(sound_file(core::kSoundRight));
    if (!m_rensyu_chu)
        ++s.score;
    lblten->setText(QString::number(s.score * 10) + QStringLiteral("点"));
}

void frmkanjik::cmdbatu_click()
{
    set_marks_enabled(false);
    lblkotae->setText(QStringLiteral("×"));
    if (core::app_state().sound_on)
        platform::play_sound_async(sound_file(core::kSoundWrong));
}

void frmkanjik::cmdrensyu_click()
{
    pickotae->set_current_point(QPointF(0, 0));
    pickotae->clear();
    pickotae->set_fore_color(kPracticeGrey);
    pickotae->print(core::app_state().mondai_kanji[current()]);
    pickotae->set_fore_color(kWhite);
    m_rensyu_chu = true;
}

void frmkanjik::cmdtugi_click()
{
    core::AppState& s = core::app_state();
    if (m_mondai_no < 9) {
        lblkotae->setText(QString());
        pickotae->clear();
        m_rensyu_chu = false;
        ++m_mondai_no;
        set_answer_sizes();
        lblkai->setText(QStringLiteral("だい ") + QString::number(m_mondai_no + 1)
                        + QStringLiteral(" もん"));
        lblmondai->setText(s.mondai_text[current()]);
        jyunbi();
        lblten->setText(QString::number(s.score * 10) + QStringLiteral("点"));
        cmdtasikame->setEnabled(true);
        mnutasikame->setEnabled(true);
        set_marks_enabled(false);
        return;
    }
    if (!m_kotae_mita) {
        const auto answer = platform::message_box(this, QStringLiteral("今までの答えを見ますか"),
                                                  QStringLiteral("おわりです"),
                                                  platform::Buttons::YesNo);
        if (answer == platform::Answer::Yes) {
            m_kotae_mita = true;
            mnudasu_click();
            return;
        }
    }
    open_frmtokuten();
    close();
}

void frmkanjik::mnudasu_click()
{
    pichozon->show();
    pichozon->raise();
}

void frmkanjik::mnukakusu_click()
{
    pichozon->hide();
}

void frmkanjik::mnumodoru_click()
{
    open_frmhyosi();
    close();
}

void frmkanjik::mnuhelp_click()
{
    platform::message_box(this,
                          QStringLiteral("カタカナの部分を漢字になおします。\r"
                                         "漢字をかいたら「たしかめる」をおします。\r"
                                         "漢字が合っているかどうかは、自分でやります。"),
                          QStringLiteral("このソフトの使い方"));
}

void frmkanjik::pickotae_mousedown(Qt::MouseButton button, QPointF point)
{
    if (button != Qt::LeftButton)
        return;
    platform::PictureBox::copy(*picback, 0, 0, picback->width(), picback->height(), *pickotae,
                               0, 0);
    pickotae->set_current_point(point);
}

void frmkanjik::pickotae_mousemove(Qt::MouseButtons buttons, QPointF point)
{
    if (buttons != Qt::LeftButton)
        return;
    pickotae->line_to(point);
}

void frmkanjik::cmdsen_click()
{
    pickotae->set_fore_color(kWhite);
}

void frmkanjik::cmdkesu_click()
{
    pickotae->set_fore_color(pickotae->back_color());
}

void frmkanjik::cmdyarinaosi_click()
{
    platform::PictureBox::copy(*pickotae, 0, 0, pickotae->width(), pickotae->height(), *picback,
                               0, 0);
    pickotae->refresh();
}

void frmkanjik::cmdclear_click()
{
    pickotae->clear();
}

void frmkanjik::cmdfutosa_click()
{
    open_frmfutosa(this);
    const int choice = core::app_state().pen_width;
    if (choice >= 0 && choice < static_cast<int>(std::size(kPenWidths)))
        pickotae->set_draw_width(core::placed(m_scale, kPenWidths[choice]));
}

void frmkanjik::cmdcolor_click()
{
    if (const auto colour = platform::services().color_dialog(this, pickotae->fore_color()))
        pickotae->set_fore_color(*colour);
}

void open_frmkanjik()
{
    auto* window = new frmkanjik;
    window->show();
}

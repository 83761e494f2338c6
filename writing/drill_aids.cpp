#include "writing/drill_aids.h"

#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/look.h"
#include "widgets/answer_label.h"
#include "widgets/picture_box.h"
#include "writing/second_look.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace writing {

namespace {

// The looks' colours on the window's pale green: the computer agreeing in dark green,
// doubting in orange-brown; stroke-order advice in dark blue, praise in dark green. Each
// is 5:1 or more against the background.
const QColor kGoodNews(0, 100, 0);
const QColor kDoubt(176, 72, 0);
const QColor kAdvice(0, 0, 160);

// The practice model in the stroke-order face: pale blue, 3.5:1 on the board's green, so
// that the numbers of its strokes can be read; the face's strokes are thin.
const QColor kStrokeFacePractice(160, 220, 255);

// The guide cross: a lighter green than the board, plainly no ink.
const QColor kGuide(64, 170, 64);

// The pictures of the looks' rows, by the news they bring.
const QString kComputerSees = QStringLiteral(":/writing/konpyuta_mieta");
const QString kComputerDoubts = QStringLiteral(":/writing/konpyuta_hatena");
const QString kPencil = QStringLiteral(":/writing/kakijyun");

// Once a run, the first time the computer did not see what the child wrote.
const QString kComputersErr = QStringLiteral("コンピュータも まちがえることが あるよ。");

constexpr int kIconDesign = 36;

void set_text_colour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

DrillAids::DrillAids(QWidget* area, QMenu* tools, widgets::AnswerLabel* answer, widgets::PictureBox* board,
                     const data::WritingHelps& helps, const AidSources& sources, QObject* parent)
    : QObject(parent), m_answer(answer), m_board(board), m_area(area), m_helps(helps)
{
    setObjectName(QStringLiteral("aids"));
    if (QFontDatabase::hasFamily(sources.stroke_order_face))
        m_face = sources.stroke_order_face;
    m_answer->set_stroke_face(m_face);
    m_second_look = new SecondLook(sources.looks, this);
    m_second_look->setObjectName(QStringLiteral("second_look"));

    platform::build(*this, area, controls());
    for (QLabel* line : {lblkonpyuta, lblkakijyun})
        line->setWordWrap(true);
    connect(m_second_look, &SecondLook::said, this, &DrillAids::show_looks);

    // The items' tool tips tell why one is disabled.
    tools->setToolTipsVisible(true);
    tools->addSeparator()->setObjectName(QStringLiteral("mnubar5"));
    mnukakijyun = platform::add_menu_item(tools, "mnukakijyun", QStringLiteral("書き順を見る"), this,
                                          &DrillAids::show_stroke_order);
    mnukakijyun_rensyu = platform::add_menu_item(tools, "mnukakijyun_rensyu",
                                                 QStringLiteral("書き順でれんしゅう"), this,
                                                 &DrillAids::set_practice_face);
    mnukakijyun_rensyu->setCheckable(true);
    tools->addSeparator()->setObjectName(QStringLiteral("mnubar6"));
    mnukonpyuta = platform::add_menu_item(tools, "mnukonpyuta",
                                          QStringLiteral("コンピュータにも見てもらう"), this,
                                          &DrillAids::set_second_look);
    mnukonpyuta->setCheckable(true);
    mnukakijyun_mite = platform::add_menu_item(tools, "mnukakijyun_mite", QStringLiteral("書き順も見てもらう"),
                                               this, &DrillAids::set_order_look);
    mnukakijyun_mite->setCheckable(true);
    tools->addSeparator()->setObjectName(QStringLiteral("mnubar7"));
    mnumasume = platform::add_menu_item(tools, "mnumasume", QStringLiteral("ますめ"), this, &DrillAids::set_guide);
    mnumasume->setCheckable(true);

    const QString no_face = QStringLiteral("書き順の字（%1）がこのパソコンに入っていないので、つかえません。")
                                .arg(sources.stroke_order_face);
    for (QAction* item : {mnukakijyun, mnukakijyun_rensyu})
        item->setToolTip(m_face.isEmpty() ? no_face : QString());
    // An item that cannot work shows unchecked; the remembered choice stays for later.
    const auto offer = [](QAction* item, bool available, const QString& why, bool chosen) {
        item->setEnabled(available);
        item->setToolTip(available ? QString() : why);
        item->setChecked(available && chosen);
    };
    offer(mnukakijyun_rensyu, !m_face.isEmpty(), no_face, m_helps.kakijyun_rensyu);
    offer(mnukonpyuta, m_second_look->can_recognise(),
          sources.looks.no_recognition.isEmpty() ? QStringLiteral("手書きを見るデータがないので、つかえません。")
                                                 : sources.looks.no_recognition,
          m_helps.konpyuta);
    offer(mnukakijyun_mite, m_second_look->can_check_order(),
          sources.looks.no_stroke_order.isEmpty() ? QStringLiteral("書き順のデータがないので、つかえません。")
                                                  : sources.looks.no_stroke_order,
          m_helps.kakijyun_mite);
    mnumasume->setChecked(m_helps.masume);
    clear_looks();
    update_items();
}

DrillAids::~DrillAids() = default;

// The looks' rows, below the model answer and above the row of buttons, in the drill's
// design units: the second look's, then the stroke order's.
std::span<const platform::Control<DrillAids>> DrillAids::controls()
{
    using platform::keep;
    static const platform::Type line{&platform::kPGothic, 12, true};
    constexpr auto left = Qt::AlignLeft | Qt::AlignVCenter;
    // Between the model answer's box (down to 480) and the buttons (from 580): three lines
    // for what the computer saw, two for the stroke order.
    static const platform::Control<DrillAids> table[] = {
        {.name = "imgkonpyuta", .place = {kIconDesign, kIconDesign, 2, 491}, .accessible = u"コンピュータ",
         .align = Qt::AlignCenter,
         .keep = &keep<&DrillAids::imgkonpyuta>},
        {.name = "lblkonpyuta", .place = {358, 58, 42, 481}, .text = platform::rgb(0, 100, 0), .type = line,
         .align = left, .keep = &keep<&DrillAids::lblkonpyuta>},
        {.name = "imgkakijyun", .place = {kIconDesign, kIconDesign, 2, 541}, .accessible = u"書き順",
         .align = Qt::AlignCenter,
         .keep = &keep<&DrillAids::imgkakijyun>},
        {.name = "lblkakijyun", .place = {358, 39, 42, 540}, .text = platform::rgb(0, 0, 160), .type = line,
         .align = left, .keep = &keep<&DrillAids::lblkakijyun>},
    };
    return table;
}

void DrillAids::lay_out(float scale)
{
    m_scale = scale;
    platform::lay_out(m_area, scale, controls());
    // The pictures at their new size.
    const auto picture = [this](QLabel* image, const QString& stem) {
        if (stem.isEmpty()) {
            image->clear();
            return;
        }
        const int side = platform::placed(m_scale, kIconDesign);
        image->setPixmap(platform::picture_icon(stem).pixmap(QSize(side, side), image->devicePixelRatioF()));
    };
    picture(imgkonpyuta, m_konpyuta_icon);
    picture(imgkakijyun, m_kakijyun_icon);
}

void DrillAids::stroke_started()
{
    m_ink.start();
}

void DrillAids::segment(QPointF to)
{
    const QPointF from = m_board->current_point();
    // The eraser is the pen in the board's background colour, as the board draws it.
    if (m_board->fore_color() == m_board->back_color())
        m_ink.erase(from, to, m_board->draw_width());
    else
        m_ink.pen(from, to, m_board->draw_width());
}

void DrillAids::board_undone()
{
    m_ink.undo();
}

void DrillAids::board_cleared()
{
    m_ink.clear();
    m_practised = false;
}

void DrillAids::problem_shown(const QString& answer)
{
    m_second_look->forget();
    clear_looks();
    m_ink.clear();
    m_answer_shown = false;
    m_practised = false;
    m_model_answer.clear();
    m_answer_now = answer;
    if (m_in_stroke_face) {
        m_answer->setFont(m_answer_font);
        m_in_stroke_face = false;
    }
    update_items();
    update_guide();
}

void DrillAids::answer_revealed(const QString& answer)
{
    m_model_answer = answer;
    m_answer_shown = true;
    update_items();
    clear_looks();
    m_second_look->look(answer, m_ink.strokes(), m_board->size(),
                        {mnukonpyuta->isChecked(), mnukakijyun_mite->isChecked()});
}

void DrillAids::practised(const QString& answer)
{
    m_model_answer = answer;
    m_answer_shown = true;
    m_practised = true;
    m_ink.clear();
    update_items();
}

bool DrillAids::practising_in_stroke_face() const
{
    return !m_face.isEmpty() && mnukakijyun_rensyu->isChecked();
}

QFont DrillAids::practice_font(const QFont& board_font) const
{
    return practising_in_stroke_face() ? in_stroke_face(board_font) : board_font;
}

QFont DrillAids::in_stroke_face(const QFont& font) const
{
    QFont face = font;
    face.setFamily(m_face);
    face.setBold(false);
    face.setItalic(false);
    return face;
}

QColor DrillAids::practice_colour(const QColor& board_grey) const
{
    return practising_in_stroke_face() ? kStrokeFacePractice : board_grey;
}

void DrillAids::show_stroke_order()
{
    if (m_face.isEmpty() || !m_answer_shown)
        return;
    if (!m_in_stroke_face) {
        m_answer_font = m_answer->font();
        m_in_stroke_face = true;
    }
    m_answer->setFont(in_stroke_face(m_answer->font()));
    m_answer->setText(m_model_answer);
}

void DrillAids::set_practice_face(bool on)
{
    m_helps.kakijyun_rensyu = on;
    emit helps_changed(m_helps);
    // The model on the board changes at once, not at the next press of れんしゅう.
    if (m_practised)
        emit practice_face_changed();
}

void DrillAids::set_second_look(bool on)
{
    m_helps.konpyuta = on;
    emit helps_changed(m_helps);
    if (!on)
        clear_row(imgkonpyuta, lblkonpyuta, m_konpyuta_icon);
}

void DrillAids::set_order_look(bool on)
{
    m_helps.kakijyun_mite = on;
    emit helps_changed(m_helps);
    if (!on)
        clear_row(imgkakijyun, lblkakijyun, m_kakijyun_icon);
}

void DrillAids::set_guide(bool on)
{
    m_helps.masume = on;
    emit helps_changed(m_helps);
    update_guide();
}

void DrillAids::show_looks(const LooksSaid& texts)
{
    QString seen = texts.seen.text;
    if (!seen.isEmpty() && !texts.seen.good && !m_told_computers_err) {
        seen += u'\n' + kComputersErr;
        m_told_computers_err = true;
    }
    // A look switched off while it ran says nothing.
    if (!mnukonpyuta->isChecked())
        seen.clear();
    const QString order = mnukakijyun_mite->isChecked() ? texts.order.text : QString();
    lblkonpyuta->setText(seen);
    set_text_colour(lblkonpyuta, texts.seen.good ? kGoodNews : kDoubt);
    m_konpyuta_icon = seen.isEmpty() ? QString() : texts.seen.good ? kComputerSees : kComputerDoubts;
    lblkakijyun->setText(order);
    set_text_colour(lblkakijyun, texts.order.good ? kGoodNews : kAdvice);
    m_kakijyun_icon = order.isEmpty() ? QString() : kPencil;
    lay_out(m_scale);
}

void DrillAids::clear_looks()
{
    clear_row(imgkonpyuta, lblkonpyuta, m_konpyuta_icon);
    clear_row(imgkakijyun, lblkakijyun, m_kakijyun_icon);
}

void DrillAids::clear_row(QLabel* picture, QLabel* line, QString& icon)
{
    picture->clear();
    line->clear();
    icon.clear();
}

void DrillAids::update_items()
{
    mnukakijyun->setEnabled(!m_face.isEmpty() && m_answer_shown);
}

// One cell per character of the answer, where the practice model would stand.
void DrillAids::update_guide()
{
    const int cells = std::max<int>(1, static_cast<int>(m_answer_now.size()));
    m_board->set_guide(kGuide, mnumasume->isChecked() ? cells : 0);
}

} // namespace writing

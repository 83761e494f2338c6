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

namespace writing {

namespace {


} // namespace

DrillAids::DrillAids(QWidget* area, QMenu* tools, widgets::AnswerLabel* answer, widgets::PictureBox* board,
                     const data::WritingHelps& helps, const AidSources& sources, QObject* parent)
    : QObject(parent), m_answer(answer), m_board(board), m_area(area), m_helps(helps)
{
    setObjectName(QStringLiteral("aids"));
    if (QFontDatabase::hasFamily(sources.stroke_order_face))
        m_face = sources.stroke_order_face;
    m_answer->set_stroke_face(m_face);
    m_second_look = new SecondLook(sources.model_file, this);
    m_second_look->setObjectName(QStringLiteral("second_look"));

    platform::build(*this, area, controls());
    lblkonpyuta->setWordWrap(true);
    connect(m_second_look, &SecondLook::said, lblkonpyuta, &QLabel::setText);

    // The items' tool tips tell why one is disabled.
    tools->setToolTipsVisible(true);
    tools->addSeparator()->setObjectName(QStringLiteral("mnubar5"));
    mnukakijyun = platform::add_menu_item(tools, "mnukakijyun", QStringLiteral("書き順を見る"), this,
                                          &DrillAids::show_stroke_order);
    mnukakijyun_rensyu = platform::add_menu_item(tools, "mnukakijyun_rensyu",
                                                 QStringLiteral("書き順でれんしゅう"), this,
                                                 [this](bool on) {
                                                     m_helps.kakijyun_rensyu = on;
                                                     emit helps_changed(m_helps);
                                                 });
    mnukakijyun_rensyu->setCheckable(true);
    tools->addSeparator()->setObjectName(QStringLiteral("mnubar6"));
    mnukonpyuta = platform::add_menu_item(tools, "mnukonpyuta",
                                          QStringLiteral("コンピュータにも見てもらう"), this,
                                          &DrillAids::set_second_look);
    mnukonpyuta->setCheckable(true);

    const QString no_face = QStringLiteral("書き順の字（%1）がこのパソコンに入っていないので、つかえません。")
                                .arg(sources.stroke_order_face);
    for (QAction* item : {mnukakijyun, mnukakijyun_rensyu})
        item->setToolTip(m_face.isEmpty() ? no_face : QString());
    mnukakijyun_rensyu->setEnabled(!m_face.isEmpty());
    // An item that cannot work shows unchecked; the remembered choice stays for later.
    mnukakijyun_rensyu->setChecked(!m_face.isEmpty() && m_helps.kakijyun_rensyu);
    const QString no_look = m_second_look->unavailable_reason();
    mnukonpyuta->setToolTip(no_look);
    mnukonpyuta->setEnabled(no_look.isEmpty());
    mnukonpyuta->setChecked(no_look.isEmpty() && m_helps.konpyuta);
    update_items();
}

DrillAids::~DrillAids() = default;

// The second look's label, below the model answer and above the row of buttons, in the
// drill's design units.
std::span<const platform::Control<DrillAids>> DrillAids::controls()
{
    static const platform::Control<DrillAids> table[] = {
        {.name = "lblkonpyuta", .place = {400, 90, 0, 480}, .text = platform::rgb(0, 0, 160),
         .type = {&platform::kPGothic, 16, true}, .align = Qt::AlignCenter, .keep = &platform::keep<&DrillAids::lblkonpyuta>},
    };
    return table;
}

void DrillAids::lay_out(float scale)
{
    platform::lay_out(m_area, scale, controls());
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
}

void DrillAids::answer_revealed(const QString& answer)
{
    m_model_answer = answer;
    m_answer_shown = true;
    update_items();
    lblkonpyuta->clear();
    if (mnukonpyuta->isChecked())
        m_second_look->look(answer, m_ink.strokes(), m_board->size());
}

void DrillAids::practised(const QString& answer)
{
    m_model_answer = answer;
    m_answer_shown = true;
    m_ink.clear();
    update_items();
}

void DrillAids::next_problem()
{
    m_second_look->forget();
    lblkonpyuta->clear();
    m_ink.clear();
    m_answer_shown = false;
    m_model_answer.clear();
    if (m_in_stroke_face) {
        m_answer->setFont(m_answer_font);
        m_in_stroke_face = false;
    }
    update_items();
}

QFont DrillAids::practice_font(const QFont& board_font) const
{
    if (m_face.isEmpty() || !mnukakijyun_rensyu->isChecked())
        return board_font;
    QFont font = board_font;
    font.setFamily(m_face);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

bool DrillAids::is_stroke_face(const QFont& font) const
{
    return !m_face.isEmpty() && font.family() == m_face;
}

void DrillAids::show_stroke_order()
{
    if (m_face.isEmpty() || !m_answer_shown)
        return;
    if (!m_in_stroke_face) {
        m_answer_font = m_answer->font();
        m_in_stroke_face = true;
    }
    QFont font = m_answer->font();
    font.setFamily(m_face);
    font.setBold(false);
    font.setItalic(false);
    m_answer->setFont(font);
    m_answer->setText(m_model_answer);
}

void DrillAids::set_second_look(bool on)
{
    m_helps.konpyuta = on;
    emit helps_changed(m_helps);
    if (!on) {
        m_second_look->forget();
        lblkonpyuta->clear();
    }
}

void DrillAids::update_items()
{
    mnukakijyun->setEnabled(!m_face.isEmpty() && m_answer_shown);
}

} // namespace writing

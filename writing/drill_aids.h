#pragma once
// The writing drill's helps beyond the child's own marking, in the menu "きのう" after its
// pen tools:
//   書き順を見る             the model answer in the stroke-order face until the next
//                            problem (once the answer has been shown, and in practice);
//   書き順でれんしゅう       the practice model in that face, in pale blue (remembered per
//                            user);
//   コンピュータにも見てもらう  the computer's second look after たしかめ, in a row below the
//                            model answer: a picture and a line (on unless switched off);
//   書き順も見てもらう       the look at the child's stroke count, order and direction, in
//                            the row below it (on unless switched off);
//   ますめ                   a faint guide cross on the board (off unless switched on).
// The window tells its aids what happens on the board and in the run; they keep the strokes
// as point lists and do the rest. An item that cannot work is disabled, its tool tip saying
// why. The looks advise: the child still marks ○ or ×.

#include "data/settings.h"
#include "platform/controls.h"
#include "writing/ink.h"
#include "writing/second_look.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QString>

#include <span>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace widgets {
class AnswerLabel;
class PictureBox;
} // namespace widgets

namespace writing {

// What the aids are made with: the stroke-order face, looked for when the drill opens, and
// the looks' files, found as the program starts.
struct AidSources {
    QString stroke_order_face = QStringLiteral("KanjiStrokeOrders");
    LookSources looks;
};

class DrillAids : public QObject {
    Q_OBJECT
public:
    // `area` holds the drill's controls, `tools` is the menu "きのう", `answer` the model
    // answer's label and `board` the board; `helps` are the child's choices kept per user.
    DrillAids(QWidget* area, QMenu* tools, widgets::AnswerLabel* answer, widgets::PictureBox* board,
              const data::WritingHelps& helps, const AidSources& sources, QObject* parent);
    ~DrillAids() override;

    // Places the looks' rows for the drill's scale.
    void lay_out(float scale);

    // The board: a stroke starts; a segment is about to be drawn from the board's drawing
    // position to `to` in its colour and width; undo; the board was cleared.
    void stroke_started();
    void segment(QPointF to);
    void board_undone();
    void board_cleared();

    // The run: a problem whose answer is `answer` is shown (the first, or the next); the
    // model answer was revealed; practice drew `answer` on the cleared board.
    void problem_shown(const QString& answer);
    void answer_revealed(const QString& answer);
    void practised(const QString& answer);

    // The face of the practice model: the board's own, or the stroke-order face when the
    // child chose it; and its colour, the board's practice grey or, in that face, pale blue.
    QFont practice_font(const QFont& board_font) const;
    QColor practice_colour(const QColor& board_grey) const;
    bool practising_in_stroke_face() const;
    // `font` in the stroke-order face, upright and regular as the face is.
    QFont in_stroke_face(const QFont& font) const;

    const Ink& ink() const { return m_ink; }

signals:
    // The child switched a help on or off.
    void helps_changed(const data::WritingHelps& helps);
    // The practice model's face changed while the model is on the board: it is drawn anew.
    void practice_face_changed();

private:
    static std::span<const platform::Control<DrillAids>> controls();
    bool stroke_face_available() const;
    void show_stroke_order();
    void set_second_look(bool on);
    void set_order_look(bool on);
    void set_practice_face(bool on);
    void set_guide(bool on);
    void show_looks(const LooksSaid& texts);
    void clear_looks();
    static void clear_row(QLabel* picture, QLabel* line, QString& icon);
    void update_items();
    void update_guide();
    // Writes the helps to the per-user settings file; a failure is told.
    void keep_helps();

    widgets::AnswerLabel* m_answer;
    widgets::PictureBox* m_board;
    QWidget* m_area;
    QAction* mnukakijyun = nullptr;
    QAction* mnukakijyun_rensyu = nullptr;
    QAction* mnukonpyuta = nullptr;
    QAction* mnukakijyun_mite = nullptr;
    QAction* mnumasume = nullptr;
    // The looks' rows: a picture and a line each.
    QLabel* imgkonpyuta = nullptr;
    QLabel* lblkonpyuta = nullptr;
    QLabel* imgkakijyun = nullptr;
    QLabel* lblkakijyun = nullptr;
    SecondLook* m_second_look = nullptr;
    float m_scale = 1.0f;
    QString m_konpyuta_icon, m_kakijyun_icon;  // the rows' pictures now shown; empty: none

    Ink m_ink;
    data::WritingHelps m_helps;
    QString m_face;          // the stroke-order face, empty when this system lacks it
    QString m_answer_now;    // the answer of the problem shown
    QString m_model_answer;  // the answer once shown or practised on this problem
    bool m_answer_shown = false;
    QFont m_answer_font;     // the answer label's face before the stroke-order face
    bool m_in_stroke_face = false;
    bool m_practised = false;  // the practice model is on the board
    bool m_told_computers_err = false;  // once a run: the computer can be wrong
};

} // namespace writing

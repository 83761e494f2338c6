#pragma once
// The writing drill's two helps beyond the child's own marking, in the menu "きのう" after
// its pen tools:
//   書き順を見る             the model answer in the stroke-order face until the next
//                            problem (once the answer has been shown, and in practice);
//   書き順でれんしゅう       the grey practice model in that face (remembered per user);
//   コンピュータにも見てもらう  the computer's second look after たしかめ, in a small label
//                            beside the model answer (on unless switched off; remembered).
// The window tells its aids what happens on the board and in the run; they keep the strokes
// as point lists and do the rest. An item that cannot work is disabled, its tool tip saying
// why.

#include "data/settings.h"
#include "platform/controls.h"
#include "writing/ink.h"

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

class SecondLook;

// Where the aids find the stroke-order face and the recogniser's model: the model lies in the
// program folder.
struct AidSources {
    QString stroke_order_face = QStringLiteral("KanjiStrokeOrders");
    QString model_file;  // empty: no second look
};

class DrillAids : public QObject {
    Q_OBJECT
public:
    // `area` holds the drill's controls, `tools` is the menu "きのう", `answer` the model
    // answer's label and `board` the board; `helps` are the child's choices kept per user.
    DrillAids(QWidget* area, QMenu* tools, widgets::AnswerLabel* answer, widgets::PictureBox* board,
              const data::WritingHelps& helps, const AidSources& sources, QObject* parent);
    ~DrillAids() override;

    // Places the second look's label for the drill's scale.
    void lay_out(float scale);

    // The board: a stroke starts; a segment is about to be drawn from the board's drawing
    // position to `to` in its colour and width; undo; the board was cleared.
    void stroke_started();
    void segment(QPointF to);
    void board_undone();
    void board_cleared();

    // The run: the model answer was revealed; practice drew `answer` on the cleared board;
    // the next problem comes.
    void answer_revealed(const QString& answer);
    void practised(const QString& answer);
    void next_problem();

    // The face of the practice model: the board's own, or the stroke-order face when the
    // child chose it.
    QFont practice_font(const QFont& board_font) const;
    // Whether `font` is the stroke-order face, whose numbers are drawn grown.
    bool is_stroke_face(const QFont& font) const;

    const Ink& ink() const { return m_ink; }

signals:
    // The child switched a help on or off.
    void helps_changed(const data::WritingHelps& helps);

private:
    static std::span<const platform::Control<DrillAids>> controls();
    bool stroke_face_available() const;
    void show_stroke_order();
    void set_second_look(bool on);
    void update_items();
    // Writes the helps to the per-user settings file; a failure is told.
    void keep_helps();

    widgets::AnswerLabel* m_answer;
    widgets::PictureBox* m_board;
    QWidget* m_area;
    QAction* mnukakijyun = nullptr;
    QAction* mnukakijyun_rensyu = nullptr;
    QAction* mnukonpyuta = nullptr;
    QLabel* lblkonpyuta = nullptr;
    SecondLook* m_second_look = nullptr;

    Ink m_ink;
    data::WritingHelps m_helps;
    QString m_face;          // the stroke-order face, empty when this system lacks it
    QString m_model_answer;  // the answer once shown or practised on this problem
    bool m_answer_shown = false;
    QFont m_answer_font;     // the answer label's face before the stroke-order face
    bool m_in_stroke_face = false;
};

} // namespace writing

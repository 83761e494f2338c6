#pragma once
// The writing drill: the child reads a sentence whose target word stands in highlighted
// kana, writes the kanji on the board, reveals the model answer and marks itself right or
// wrong. It is given the plan of its run and how to show it; the problems are asked in
// shuffled order, and at the end the drill hands back the run's result (finished), or the
// child goes back to the title.

#include "data/drill.h"
#include "data/settings.h"
#include "platform/controls.h"
#include "writing/drill_aids.h"
#include "writing/saved_answers.h"

#include <QMainWindow>

#include <optional>
#include <span>

class QAction;
class QLabel;
class QPushButton;

class frmfutosa;
namespace widgets {
class AnswerLabel;
class PictureBox;
} // namespace widgets

// How the writing drill shows its run.
struct WritingLook {
    data::Settings settings;  // the typeface of the problem and the answer
    bool sound_on = true;
    data::WritingHelps helps;
    writing::AidSources aids;
};

class frmkanjik : public QMainWindow {
    Q_OBJECT
public:
    frmkanjik(const data::RunPlan& plan, const WritingLook& look, QWidget* parent = nullptr);

signals:
    void back_to_title();
    // The last problem is done.
    void finished(const data::RunResult& result);
    // The child switched a help on or off: kept per user.
    void helps_changed(const data::WritingHelps& helps);

private:
    static std::span<const platform::Control<frmkanjik>> controls();
    void build_controls();
    void build_menus();

    void lay_out(QSize inner);
    void set_form();
    void jyunbi();
    // Board and answer sizes for the current problem: large for a one-character answer.
    void set_answer_sizes();
    void set_marks_enabled(bool on);
    // Which of the run's problems is being asked, in a run over those not right before.
    void show_retry_line();

    void cmdtasikame_click();
    void cmdmaru_click();
    void cmdbatu_click();
    void cmdrensyu_click();
    // The practice model on the cleared board, in the face and colour the child chose.
    void print_practice_model();
    void cmdtugi_click();
    void mnudasu_click();
    void mnukakusu_click();
    void mnuhelp_click();
    // Where the saved answer of the `no`-th problem asked lies in the saved answers' box.
    QRect cell_rect(int no) const;

    void cmdsen_click();
    void cmdkesu_click();
    void cmdclear_click();
    void pickotae_mousedown(Qt::MouseButton button, QPointF point);
    void pickotae_mousemove(Qt::MouseButtons buttons, QPointF point);
    void cmdyarinaosi_click();
    void cmdfutosa_click();
    void futosa_chosen(int width);
    void cmdcolor_click();

    float m_scale = 1.0f;
    QWidget* m_area = nullptr;  // holds the controls, centred on a wide screen
    QLabel* lblkai = nullptr;
    QLabel* lblten = nullptr;
    QLabel* lblmatigai = nullptr;
    QLabel* lblmondai = nullptr;
    QLabel* lblkana = nullptr;
    widgets::AnswerLabel* lblkotae = nullptr;
    widgets::PictureBox* pickotae = nullptr;
    widgets::PictureBox* picback = nullptr;
    widgets::PictureBox* pichozon = nullptr;
    QPushButton* cmdtasikame = nullptr;
    QPushButton* cmdmaru = nullptr;
    QPushButton* cmdbatu = nullptr;
    QAction* mnutasikame = nullptr;
    QAction* mnumaru = nullptr;
    QAction* mnubatu = nullptr;
    // Stroke order and the computer's second look, in the menu "きのう".
    writing::DrillAids* m_aids = nullptr;
    // The boards squeezed into the saved answers' cells, kept apart from the box (pichozon)
    // that shows them.
    writing::SavedAnswers m_saved;

    bool m_sound_on = true;
    std::optional<data::WritingRun> m_run;
};

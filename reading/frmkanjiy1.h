#pragma once
// The reading drill: the problems of the loaded set in a shuffled order, each shown as its
// sentence with the kanji in place of the kana span; the child enters the reading with the
// on-screen kana keyboard or the computer's keyboard, and the window marks it, shows the
// reading over the kanji, plays a sound and counts the score. It is given the plan of its
// run, the typeface and the child's help; at the end it hands back the run's result
// (finished), or the child goes back to the title.
//
// The help, in the menu "きのう": まちがいを じっくり見る. With it, a wrong answer is shown
// with the sentence, what was typed and the right reading side by side, over the keyboard,
// until the child presses つぎ or Enter; the score and the files are as without it.

#include "data/drill.h"
#include "data/settings.h"
#include "platform/controls.h"
#include "reading/kana_keyboard.h"

#include <QMainWindow>

#include <array>
#include <optional>
#include <span>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace platform { class GraphicalButton; }
namespace widgets { class InputMethodGuard; }

class frmkanjiy1 : public QMainWindow {
    Q_OBJECT
public:
    // `typeface`: the face of the sentence and the entry.
    frmkanjiy1(const data::RunPlan& plan, const data::Settings& typeface, const data::ReadingHelps& helps = {},
               QWidget* parent = nullptr);

signals:
    void back_to_title();
    // The last problem is done.
    void finished(const data::RunResult& result);
    // The child's parent switched the help on or off: kept per user.
    void helps_changed(const data::ReadingHelps& helps);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::span<const platform::Control<frmkanjiy1>> controls();
    void build_controls();
    void build_keyboard(QWidget* board);
    void build_menus();

    void lay_out();
    void apply_typeface();
    void haichi();
    void moji_size();
    void kenban();
    void mondai_hyoji();
    void jyunbi();
    void show_result(bool right);
    // Which of the run's problems is being asked, in a run over those not right before.
    void show_retry_line();

    void cmdtasikame_click();
    void pause_over();
    void cmdmodoru_click();
    void lblhinto_click();
    void cmdkesu_click();
    void lbl1_click(int index);
    void mnuback_click();
    // A wrong answer shown at leisure; つぎ or Enter goes on.
    void show_mistake(const QString& typed);
    void cmdtugi_click();

    float m_scale = 1.0f;
    QWidget* m_area = nullptr;  // holds the controls, centred on a wide screen
    QLabel* lblkai = nullptr;
    QLabel* lblmatigai = nullptr;
    QLabel* lblmondai = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtkana = nullptr;
    QLabel* lblhinto = nullptr;
    QLabel* lblmaru = nullptr;
    QPushButton* cmdmodoru = nullptr;
    std::array<QLabel*, 10> lblten{};
    std::array<platform::GraphicalButton*, reading::kKeyCount> lbl1{};
    // The wrong answer at leisure: a panel over the keyboard.
    QWidget* pnlmatigai = nullptr;
    QLabel* lblmatigai_bun = nullptr;
    QLabel* lblkaita = nullptr;
    QLabel* lbltadasii = nullptr;
    QAction* mnumatigai_miru = nullptr;
    data::ReadingHelps m_helps;

    // The entry as the computer's input method types into it.
    widgets::InputMethodGuard* m_input_method = nullptr;

    // The one-second result pause after a check; the window stays responsive during it.
    QTimer* pause_timer = nullptr;
    data::Settings m_typeface;
    std::optional<data::ReadingRun> m_run;
};

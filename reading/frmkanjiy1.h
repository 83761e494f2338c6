#pragma once
// The reading drill: the ten problems of the loaded set in a shuffled order, each shown as
// its sentence with the kanji in place of the kana span; the child enters the reading with
// the on-screen kana keyboard or the computer's keyboard, and the window marks it, shows
// the reading over the kanji, plays a sound and counts the score.

#include "core/drill.h"
#include "reading/kana_keyboard.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmkanjiy1 : public QMainWindow {
    Q_OBJECT
public:
    explicit frmkanjiy1(QWidget* parent = nullptr);

    float scale() const { return m_scale; }

    // Controls, with the names the program's documentation gives them.
    QLabel* lblkai = nullptr;
    QLabel* lblmondai = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtkana = nullptr;
    QLabel* lblhinto = nullptr;
    QLabel* lblmaru = nullptr;
    QPushButton* cmdmodoru = nullptr;
    QPushButton* cmdtasikame = nullptr;
    QPushButton* cmdkesu = nullptr;
    QWidget* picboard = nullptr;
    QWidget* picten = nullptr;
    std::array<QLabel*, 10> lblten{};
    std::array<QPushButton*, reading::kKeyCount> lbl1{};

    QAction* mnuback = nullptr;
    QAction* mnuend = nullptr;

    // The one-second result pause after a check; the window stays responsive during it.
    QTimer* pause_timer = nullptr;

    // The run.
    core::AskingOrder jyunban{};
    qint16 mondai_no = 0;
    bool tasikame_chu = false;
    bool naosi = false;
    bool m_usable = true;  // the current problem's span lies inside its sentence

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void build_keyboard(QWidget* board);
    void build_menus();

    void haichi();
    void moji_size();
    void kenban();
    void mondai_hyoji();
    void jyunbi(int k);
    void saiten(int k);
    void naosi_saiten(int k);
    bool entry_matches(int k) const;
    void owari();

    void cmdtasikame_click();
    void pause_over();
    void cmdmodoru_click();
    void lblhinto_click();
    void cmdkesu_click();
    void lbl1_click(int index);
    void mnuback_click();
    void mnuend_click();

    float m_scale = 1.0f;
    QWidget* m_area = nullptr;  // holds the controls, centred on a wide screen
};

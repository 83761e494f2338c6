#pragma once
// The writing drill: the child reads a sentence whose target word stands in highlighted
// kana, writes the kanji on the board, reveals the model answer and marks itself right or
// wrong. Ten problems in shuffled order, then the score screen.

#include "core/drill.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;

namespace platform { class PictureBox; }

class frmkanjik : public QMainWindow {
    Q_OBJECT
public:
    explicit frmkanjik(QWidget* parent = nullptr);

    float scale() const { return m_scale; }
    const core::AskingOrder& jyunban() const { return m_jyunban; }
    int mondai_no() const { return m_mondai_no; }

    // Controls, with the names the program's documentation gives them.
    QLabel* lblkai = nullptr;
    QLabel* lblten = nullptr;
    QLabel* lblmondai = nullptr;
    QLabel* lblkana = nullptr;
    QLabel* lblkotae = nullptr;
    platform::PictureBox* pickotae = nullptr;
    platform::PictureBox* picback = nullptr;
    platform::PictureBox* pichozon = nullptr;
    QWidget* pictool = nullptr;
    QPushButton* cmdsen = nullptr;
    QPushButton* cmdkesu = nullptr;
    QPushButton* cmdyarinaosi = nullptr;
    QPushButton* cmdclear = nullptr;
    QPushButton* cmdfutosa = nullptr;
    QPushButton* cmdcolor = nullptr;
    QPushButton* cmdtasikame = nullptr;
    QPushButton* cmdmaru = nullptr;
    QPushButton* cmdbatu = nullptr;
    QPushButton* cmdrensyu = nullptr;
    QPushButton* cmdtugi = nullptr;

    QAction* mnutasikame = nullptr;
    QAction* mnumaru = nullptr;
    QAction* mnubatu = nullptr;
    QAction* mnurensyu = nullptr;
    QAction* mnutugi = nullptr;
    QAction* mnumodoru = nullptr;
    QAction* mnuend = nullptr;
    QAction* mnusen = nullptr;
    QAction* mnukesigomu = nullptr;
    QAction* mnuyarinaosu = nullptr;
    QAction* mnuclear = nullptr;
    QAction* mnufutosa = nullptr;
    QAction* mnucolor = nullptr;
    QAction* mnudasu = nullptr;
    QAction* mnukakusu = nullptr;
    QAction* mnuhelp = nullptr;

private:
    void build_controls();
    void build_menus();

    void set_form();
    void ransu();
    void jyunbi();
    // Board and answer sizes for the current problem: large for a one-character answer.
    void set_answer_sizes();
    int current() const { return m_jyunban[m_mondai_no]; }
    void set_marks_enabled(bool on);

    void cmdtasikame_click();
    void cmdmaru_click();
    void cmdbatu_click();
    void cmdrensyu_click();
    void cmdtugi_click();
    void mnudasu_click();
    void mnukakusu_click();
    void mnumodoru_click();
    void mnuhelp_click();

    void pickotae_mousedown(Qt::MouseButton button, QPointF point);
    void pickotae_mousemove(Qt::MouseButtons buttons, QPointF point);
    void cmdsen_click();
    void cmdkesu_click();
    void cmdyarinaosi_click();
    void cmdclear_click();
    void cmdfutosa_click();
    void cmdcolor_click();

    float m_scale = 1.0f;
    QWidget* m_area = nullptr;  // holds the controls, centred on a wide screen
    core::AskingOrder m_jyunban{};
    int m_mondai_no = 0;
    bool m_rensyu_chu = false;
    bool m_kotae_mita = false;
};

#pragma once
// The title screen: the home window where a problem set and the drill kind are chosen and
// a run is started, and from which the options and the other windows are reached.

#include <QMainWindow>

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSvgWidget;

namespace platform { class FileList; }

class frmhyosi : public QMainWindow {
    Q_OBJECT
public:
    explicit frmhyosi(QWidget* parent = nullptr);
    ~frmhyosi() override;

    float scale() const { return m_scale; }
    // Tells the user, once, when the stored problem folder could not be listed.
    void report_missing_folder();

    // Controls, with the names the program's documentation gives them.
    QPushButton* opyomi = nullptr;
    QPushButton* opkaki = nullptr;
    platform::FileList* File1 = nullptr;
    QLabel* lbl1 = nullptr;
    QSvgWidget* imghyosi = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdsiyosya = nullptr;
    QPushButton* cmdmondai = nullptr;
    QPushButton* cmdseiseki = nullptr;

    QAction* mnugakusyu = nullptr;
    QAction* mnuotoari = nullptr;
    QAction* mnuotonasi = nullptr;
    QAction* mnugakusyusya = nullptr;
    QAction* mnumondai = nullptr;
    QAction* mnuseiseki = nullptr;
    QAction* mnuend = nullptr;
    QAction* mnuonsiyou = nullptr;
    QAction* mnunosiyou = nullptr;
    QAction* mnumondaihozon = nullptr;
    QAction* mnufont = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void build_menus();
    void show_problem_folder();
    void set_records_controls();

    void select_kind(QPushButton* option);
    void File1_click();
    void opkaki_click();
    void opyomi_click();
    void start_run();
    void cmdsiyosya_click();
    void cmdseiseki_click();
    void cmdmondai_click();
    void mnuonsiyou_click();
    void mnunosiyou_click();
    void mnumondaihozon_click();
    void mnufont_click();
    void key_down(int key);

    QWidget* m_stage = nullptr;  // holds the controls, centred on a wide screen
    QButtonGroup* m_kind_group = nullptr;
    float m_scale = 1.0f;
    QString m_key_buffer;
    bool m_folder_missing = false;
};

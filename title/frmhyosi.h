#pragma once
// The title screen: the home window where a problem set and the drill kind are chosen and
// a run is started, and from which the options and the other windows are reached. It owns
// its dialogs (the problem folder, the learners, the typeface); what leads to another main
// window it only asks for, through its signals.

#include <QMainWindow>

class QAction;
class QButtonGroup;
class QPushButton;

namespace data { class Store; }
namespace widgets { class FileList; }

class frmhyosi : public QMainWindow {
    Q_OBJECT
public:
    explicit frmhyosi(data::Store& store, QWidget* parent = nullptr);
    ~frmhyosi() override;

    // Tells the user, once per run of the program, when the stored problem folder could not
    // be listed.
    void report_missing_folder();

signals:
    // The chosen set is loaded into the shared state for the drill that kaki_mode names.
    void start_drill();
    void make_problems();
    void show_results();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void build_menus();
    void lay_out(QSize inner);
    void show_problem_folder();
    void set_records_controls();

    void select_kind(QPushButton* option);
    void File1_click();
    void start_run();
    void cmdsiyosya_click();
    void cmdseiseki_click();
    void cmdmondai_click();
    void mnuonsiyou_click();
    void mnunosiyou_click();
    void mnumondaihozon_click();
    void mnufont_click();
    void key_down(int key);

    data::Store& m_store;
    QWidget* m_stage = nullptr;  // holds the controls, centred on a wide screen
    QPushButton* opyomi = nullptr;
    QPushButton* opkaki = nullptr;
    widgets::FileList* File1 = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdsiyosya = nullptr;
    QPushButton* cmdseiseki = nullptr;
    QAction* mnugakusyu = nullptr;
    QAction* mnugakusyusya = nullptr;
    QAction* mnuseiseki = nullptr;
    QAction* mnuonsiyou = nullptr;
    QAction* mnunosiyou = nullptr;

    float m_scale = 1.0f;
    QString m_key_buffer;
    bool m_folder_missing = false;
};

#pragma once
// The title screen: the home window where a problem set and the drill kind are chosen and
// a run is started, and from which the options and the other windows are reached. It is
// given what it shows (the folders whose sets it lists, whether the results table is in
// use) and hands back, through its signals, what the user chose; the problem-folder dialog
// and the typeface dialog are its own.

#include "data/drill.h"
#include "data/outcome.h"
#include "data/settings.h"
#include "platform/controls.h"
#include "platform/services.h"

#include <QMainWindow>
#include <QPointer>

#include <span>

class QAction;
class QButtonGroup;
class QPushButton;
class frmfile;

namespace widgets { class FileList; }

// What the title screen shows.
struct TitleView {
    bool use_records = false;
    QString program_folder;   // where the problem-folder dialog's drive list goes back to
    QString own_sets_folder;  // where it starts when the setting names no folder
};

class frmhyosi : public QMainWindow {
    Q_OBJECT
public:
    explicit frmhyosi(const TitleView& view, const data::Settings& settings,
                      QWidget* parent = nullptr);
    ~frmhyosi() override;

    // Lists the sets of `folders`: once built, and afresh after the problem folder changed.
    void list_sets(const QStringList& folders);
    // What keeping the problem folder's setting did: the dialog tells it, and closes when
    // it was kept.
    void folder_kept(const data::Outcome& outcome, const data::Settings& settings);

signals:
    // A run of the chosen set in the chosen drill.
    void start_run(const data::RunPlan& plan);
    void make_problems();
    void show_results();
    void choose_learner();
    void sound_chosen(bool on);
    void records_chosen(bool on);
    void typeface_chosen(const platform::FontChoice& choice);
    // The problem-folder dialog's choice: a folder, or "app_path". The dialog stays open
    // until folder_kept says whether the setting was kept.
    void folder_chosen(const QString& folder);
    // The problem-folder dialog closed, however: the sets are listed afresh.
    void folder_dialog_closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::span<const platform::Control<frmhyosi>> controls();
    void build_controls();
    void build_menus();
    void lay_out(QSize inner);
    void set_records_controls(bool on);

    void select_kind(QPushButton* option);
    void File1_click();
    void begin_run();
    void cmdsiyosya_click();
    void cmdseiseki_click();
    void cmdmondai_click();
    void mnuonsiyou_click();
    void mnunosiyou_click();
    void mnumondaihozon_click();
    void mnufont_click();
    void key_down(int key);

    TitleView m_view;
    data::Settings m_settings;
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

    QPointer<frmfile> m_folder_dialog;

    float m_scale = 1.0f;
    QString m_key_buffer;
};

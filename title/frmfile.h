#pragma once
// The problem-folder dialog: chooses the folder whose problem sets the title screen lists
// and into which the problem editor saves. It hands the choice back (folder_chosen) and
// closes once its owner says the choice was kept in the settings file (folder_kept).

#include "data/outcome.h"
#include "platform/controls.h"

#include <QDialog>

#include <span>

class QLineEdit;

namespace widgets {
class DriveList;
class FolderList;
} // namespace widgets

class frmfile : public QDialog {
    Q_OBJECT
public:
    struct View {
        QString mondai_folder;    // the setting: a folder, or "app_path"
        QString own_sets_folder;  // shown when the setting names no folder that can be listed
        QString program_folder;   // the drive chosen again when a drive cannot be read
    };
    // `volumes`, when given, replaces the mounted volumes in the drive list.
    explicit frmfile(const View& view, QWidget* parent = nullptr, const QStringList& volumes = {});

    // Lists the drive and folders of the problem folder; once shown, since a drive that
    // cannot be read asks for its disk.
    void start();
    // What keeping the choice did: told over the dialog, which closes when it was kept.
    void folder_kept(const data::Outcome& outcome);

signals:
    void folder_chosen(const QString& folder);

private:
    static std::span<const platform::Control<frmfile>> controls();
    void Drive1_change();
    void Dir1_change();
    void cmdhenko_click();
    void cmdmodoru_click();
    void choose(const QString& folder_value);

    View m_view;
    QLineEdit* txthenko = nullptr;
    widgets::DriveList* Drive1 = nullptr;
    widgets::FolderList* Dir1 = nullptr;
    // The folder the dialog started in, which its drive shows first.
    QString m_current_folder;
};

#pragma once
// The problem-folder dialog: chooses the folder whose problem sets the title screen lists
// and into which the problem editor saves.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform {
class DriveList;
class FolderList;
} // namespace platform

class frmfile : public QDialog {
    Q_OBJECT
public:
    // `volumes`, when given, replaces the mounted volumes in the drive list.
    explicit frmfile(QWidget* parent = nullptr, const QStringList& volumes = {});

    QLineEdit* txthenko = nullptr;
    platform::DriveList* Drive1 = nullptr;
    platform::FolderList* Dir1 = nullptr;
    QPushButton* cmdhenko = nullptr;
    QPushButton* CMDCANCEL = nullptr;
    QPushButton* cmdmodoru = nullptr;

private:
    void Drive1_change();
    void Dir1_change();
    void cmdhenko_click();
    void cmdmodoru_click();
    bool store_folder(const QString& folder_value);

    // The folder the dialog started in, which its drive shows first.
    QString m_current_folder;
};

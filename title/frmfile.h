#pragma once
// The problem-folder dialog: chooses the folder whose problem sets the title screen lists
// and into which the problem editor saves, and keeps the choice in the settings file.

#include <QDialog>

class QLineEdit;

namespace data { class Store; }
namespace widgets {
class DriveList;
class FolderList;
} // namespace widgets

class frmfile : public QDialog {
    Q_OBJECT
public:
    // `volumes`, when given, replaces the mounted volumes in the drive list.
    explicit frmfile(data::Store& store, QWidget* parent = nullptr, const QStringList& volumes = {});

private:
    void Drive1_change();
    void Dir1_change();
    void cmdhenko_click();
    void cmdmodoru_click();
    bool store_folder(const QString& folder_value);

    data::Store& m_store;
    QLineEdit* txthenko = nullptr;
    widgets::DriveList* Drive1 = nullptr;
    widgets::FolderList* Dir1 = nullptr;
    // The folder the dialog started in, which its drive shows first.
    QString m_current_folder;
};

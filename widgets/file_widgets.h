#pragma once
// The file list, drive list and folder list of the program's dialogs.

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

namespace widgets {

// The names of the files that match a pattern in one or more folders, as one list sorted by
// name. Where two folders hold a file of the same name, the later folder's file is listed.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    void set_pattern(const QString& pattern);
    void set_folders(const QStringList& folders);
    const QStringList& folders() const { return m_folders; }
    void refresh();
    // The selected name, without a folder; empty when nothing is selected.
    QString file_name() const;
    // The selected file's full path; empty when nothing is selected.
    QString file_path() const;

private:
    QStringList m_folders;
    QString m_pattern = QStringLiteral("*.*");
};

// The mounted volumes, which stand for the drives of the computer.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // The root folders listed; the mounted volumes unless set otherwise.
    void set_volumes(const QStringList& roots);
    QStringList volumes() const;
    // The chosen drive's root folder.
    QString drive() const;
    // Chooses the volume that holds `path`; emits drive_changed when the choice changes.
    void set_drive_of(const QString& path);

    static QStringList mounted_volumes();
    // The listed root that holds `path` (the longest one that is a prefix of it).
    QString root_of(const QString& path) const;

signals:
    void drive_changed();
};

// The folders from the root down to the current one, then the current folder's subfolders.
// A double click (or Enter) on an entry makes it the current folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    // False, changing nothing, when the folder cannot be listed.
    bool set_path(const QString& path);

signals:
    void path_changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open_item(QListWidgetItem* item);

    QString m_path;
};

} // namespace widgets

/*
 * Fills the list boxes from which a file is picked: the files matching a pattern, the mounted
 * volumes, and a folder with its parents and subfolders. The three lists don't know one another;
 * the code that uses them passes on a new drive or folder when drive_changed or path_changed is
 * emitted. The file list's pattern and folders are only stored when set, and the disk is read at
 * refresh, so that must be called after them. Rows of files and folders carry their full path as
 * user data, apart from the text shown.
 */
#include "widgets/file_widgets.h"

#include "data/data_file.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMap>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace widgets {

FileList::FileList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A name wider than the list is cut short with "…" (and shown whole as its tip) rather
    // than given a scroll bar across the list, which would cover its lowest row.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // Every row is one line of one font: the list measures one row, not each name.
    setUniformItemSizes(true);
}

void FileList::set_pattern(const QString& pattern)
{
    m_pattern = pattern;
}

void FileList::set_folders(const QStringList& folders)
{
    m_folders = folders;
}

void FileList::refresh()
{
    clear();
    QMap<QString, QString> paths;  // by name
    for (const QString& folder : m_folders) {
        // QDir takes an empty path for the working directory, whose files would otherwise be
        // listed.
        if (folder.isEmpty())
            continue;
        // Without QDir::CaseSensitive the pattern matches names in any case, as on the
        // systems where the problem files were first made.
        const QDir dir(folder, m_pattern, QDir::Name | QDir::IgnoreCase, QDir::Files);
        for (const QString& name : dir.entryList())
            paths.insert(name, dir.filePath(name));
    }
    QStringList names = paths.keys();
    // The map's keys come in case-sensitive order, with "Zoo" before "apple"; this puts "apple"
    // first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        item->setData(Qt::UserRole, paths.value(name));
        item->setToolTip(name);
    }
}

QString FileList::file_name() const
{
    const QListWidgetItem* item = currentItem();
    // An item can be current without being selected, so both are asked for.
    return item && item->isSelected() ? item->text() : QString();
}

QString FileList::file_path() const
{
    const QListWidgetItem* item = currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    set_volumes(mounted_volumes());
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::drive_changed);
}

QStringList DriveList::mounted_volumes()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // "/run" is compared whole, not as a prefix, so that media mounted under "/run/media" stay
        // in the list.
        const bool system_area = root.startsWith(u"/proc") || root.startsWith(u"/sys")
            || root.startsWith(u"/dev") || root == u"/run" || root.startsWith(u"/run/user")
            || root.startsWith(u"/run/lock") || root.startsWith(u"/boot")
            || root.startsWith(u"/snap");
        if (!system_area && !roots.contains(root))
            roots << root;
    }
    if (!roots.contains(QStringLiteral("/")))
        roots.prepend(QStringLiteral("/"));
    roots.sort();
    return roots;
}

void DriveList::set_volumes(const QStringList& roots)
{
    // Emptying and refilling the box moves its current index, which would emit drive_changed
    // though nobody chose a drive.
    const QSignalBlocker blocker(this);
    clear();
    addItems(roots);
}

QStringList DriveList::volumes() const
{
    QStringList roots;
    for (int i = 0; i < count(); ++i)
        roots << itemText(i);
    return roots;
}

QString DriveList::drive() const
{
    return currentText();
}

QString DriveList::root_of(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    QString best;
    for (const QString& root : volumes()) {
        const QString r = QDir::cleanPath(root);
        // The added slash keeps "/media/usb" from holding "/media/usb2/a". The root "/" needs its
        // own test, since with a slash added it would be "//".
        const bool holds = clean == r || r == u"/" || clean.startsWith(r + u'/');
        // For "/home/me" with "/" and "/home" listed, both hold it and "/home" wins. The root is
        // returned as listed, so that set_drive_of finds it by its text.
        if (holds && r.size() > best.size())
            best = root;
    }
    return best;
}

void DriveList::set_drive_of(const QString& path)
{
    const int index = findText(root_of(path));
    if (index >= 0)
        setCurrentIndex(index);
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::open_item);
}

bool FolderList::set_path(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Tested before the list is cleared, so a refusal leaves the rows and the path as they were.
    if (!data::folder_usable(clean))
        return false;
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    clear();
    // The chain of folders from the root down to the current one.
    QStringList chain;
    for (QDir dir(clean);; ) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int level = 0;
    // For "/home/me" the chain is "/", "/home", "/home/me", indented by 0, 2 and 4 spaces; the
    // subfolders follow with 6, and row 2 becomes current.
    for (const QString& folder : chain) {
        const QString name = QDir(folder).isRoot() ? folder : QDir(folder).dirName();
        auto* item = new QListWidgetItem(open, QString(level * 2, u' ') + name, this);
        item->setData(Qt::UserRole, folder);
        ++level;
    }
    const QDir dir(clean);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                            QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, QString(level * 2, u' ') + sub, this);
        item->setData(Qt::UserRole, dir.filePath(sub));
    }
    setCurrentRow(static_cast<int>(chain.size()) - 1);
    const bool changed = clean != m_path;
    m_path = clean;
    // Emitted last, so that a receiver finds the new path and rows in place. Opening the same
    // folder again rereads its subfolders without a signal.
    if (changed)
        emit path_changed();
    return true;
}

void FolderList::open_item(QListWidgetItem* item)
{
    // The path is taken out as a string first, because set_path clears the list and so deletes
    // this item.
    if (item)
        set_path(item->data(Qt::UserRole).toString());
}

void FolderList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open_item(currentItem());
        // The key goes no further: passed on to a dialog, Enter would press its default button.
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace widgets

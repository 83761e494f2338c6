#pragma once
// A temporary program folder for one test: the program's files, the user's own data folder
// and the per-user settings all live inside it, so a test never touches the user's real
// files. The data store on it is made on first use.

#include "data/app_state.h"
#include "data/store.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing {

class TestFolder {
public:
    TestFolder();
    ~TestFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;
    // A folder inside the test folder, made when missing.
    QString subfolder(const QString& name) const;
    // Where the user's own data folder is made when the program folder cannot be written.
    QString user_data_root() const;

    // The store on this folder, as start-up makes it.
    data::Store& store();
    // A new store, as a new start of the program would make it.
    data::Store& restart();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<data::Store> m_store;
};

// Code page 932 bytes of a text written in the test source as UTF-8.
QByteArray sjis(const QString& text);

// Puts the shared state back to its state before start-up.
void reset_app_state();

// Deletes every top-level window, so that the windows one test opened never reach the next.
void delete_all_windows();

// Every visible top-level window, once the windows closed before are gone.
QWidgetList shown_windows();

// The asking order that a drill draws from `draws` (0 once they run out), over `count`
// problems.
QList<int> asking_order(QList<double> draws, int count = 10);

// The visible top-level window of class W, or nullptr.
template <class W>
W* shown_window()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<W*>(top); w && w->isVisible())
            return w;
    return nullptr;
}

} // namespace testing

#pragma once
// A temporary program folder for one test: the program's files, the user's own data folder
// and the per-user settings all live inside it, so a test never touches the user's real
// files. The data store on it is made on first use.

#include "data/store.h"
#include "data/store_worker.h"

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
    // The store's thread, on a store of its own on this folder, as the program runs it.
    data::StoreWorker& worker();
    // Waits until every operation asked of the worker has been answered.
    void settle();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<data::Store> m_store;
    std::unique_ptr<data::StoreWorker> m_worker;
};

// Records a run as the navigator records one, with the answers it asked and missed.
data::RecordOutcome record_run(data::Store& store, const data::Learner& learner, const QString& date,
                               const QString& study, int score, bool kaki = false,
                               const QStringList& asked = {}, const QStringList& missed = {});

// What the user is told of an outcome.
QStringList told(const data::Outcome& outcome);

// Code page 932 bytes of a text written in the test source as UTF-8.
QByteArray sjis(const QString& text);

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

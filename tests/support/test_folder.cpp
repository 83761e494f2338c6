/*
 * Gives a test its own folder with a data store and a store thread on it, and the helpers that
 * read and clear what a test leaves. The store and the worker are made on first use, so a test can
 * first lay out files or take away permissions. Each has its own data::Store on the same folder,
 * so settle() comes before looking at what the worker wrote.
 */
#include "tests/support/test_folder.h"

#include "data/cp932.h"
#include "data/drill.h"
#include "platform/wording.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QtTest>

namespace testing {

TestFolder::TestFolder()
{
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    const QString config = QDir(m_dir.path()).filePath(QStringLiteral(".config"));
    QDir().mkpath(config);
    // These paths hold for the whole process, so each new TestFolder points the settings at its
    // own folder again.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
}

TestFolder::~TestFolder()
{
    // Every operation asked for is finished before the folder goes.
    m_worker.reset();
}

QString TestFolder::file(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void TestFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TestFolder::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TestFolder::exists(const QString& name) const
{
    // QFileInfo::exists follows links and is false for a link whose target is gone; the second
    // test still counts that link as present.
    return QFileInfo::exists(file(name)) || QFileInfo(file(name)).isSymLink();
}

QString TestFolder::subfolder(const QString& name) const
{
    const QString p = file(name);
    QDir().mkpath(p);
    return p;
}

QString TestFolder::user_data_root() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral(".local/share"));
}

data::Store& TestFolder::store()
{
    if (!m_store)
        m_store = std::make_unique<data::Store>(m_dir.path(), user_data_root());
    return *m_store;
}

data::Store& TestFolder::restart()
{
    // The old store is destroyed before the new one is built, so a reference taken from store()
    // earlier must not be used after this.
    m_store.reset();
    return store();
}

data::StoreWorker& TestFolder::worker()
{
    if (!m_worker)
        m_worker = std::make_unique<data::StoreWorker>(
            std::make_unique<data::Store>(m_dir.path(), user_data_root()));
    return *m_worker;
}

void TestFolder::settle()
{
    // The wait runs the event loop, so that the worker's answers can be delivered. A worker that
    // was never made has nothing to wait for.
    if (m_worker)
        QTRY_VERIFY_WITH_TIMEOUT(!m_worker->busy(), 20000);
}

data::RecordOutcome record_run(data::Store& store, const data::Learner& learner, const QString& date,
                               const QString& study, int score, bool kaki, const QStringList& asked,
                               const QStringList& missed)
{
    return store.record_run({learner, date, study, score, kaki, asked, missed});
}

QStringList told(const data::Outcome& outcome)
{
    return platform::told(outcome);
}

QByteArray sjis(const QString& text)
{
    const auto bytes = data::to_cp932(text);
    if (!bytes)
        qFatal("test text not in code page 932");
    return *bytes;
}

void delete_all_windows()
{
    // Parents take their child windows with them, so hold each one weakly.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    // Deleting a parent sets the pointers to its child windows to null, and deleting null does
    // nothing.
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidgetList shown_windows()
{
    // The windows closed before are gone first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidgetList shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown << top;
    return shown;
}

QList<int> asking_order(QList<double> draws, int count)
{
    // The lambda uses up this function's own copy of the draws from the front: for {0.5} the first
    // call gives 0.5 and later ones 0.
    return data::ransu(count, [&draws] { return draws.isEmpty() ? 0.0 : draws.takeFirst(); });
}

} // namespace testing

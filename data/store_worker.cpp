#include "data/store_worker.h"

namespace data {

StoreWorker::StoreWorker(std::unique_ptr<Store> store, QObject* parent)
    : QObject(parent), m_store(std::move(store))
{
    m_thread.setObjectName(QStringLiteral("store"));
    m_runner = new QObject;
    m_runner->moveToThread(&m_thread);
    m_thread.start();
}

StoreWorker::~StoreWorker()
{
    m_abandoned = true;
    // Queued after every operation asked for, so that those run first.
    QMetaObject::invokeMethod(m_runner, [this] { m_thread.quit(); });
    m_thread.wait();
    // The thread has ended, so nothing runs in the runner any more.
    delete m_runner;
}

void StoreWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_runner, std::move(job), Qt::QueuedConnection);
}

void StoreWorker::delivered()
{
    if (--m_outstanding == 0)
        emit idle();
}

} // namespace data

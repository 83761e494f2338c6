#pragma once
// The store's own thread. A change to the data folder may wait for the lock that another
// copy of the program holds, so no window runs one itself: each asks the worker, which runs
// the store's operations one after another on its thread, and gets the answer back on its
// own thread as soon as it is there, or not at all when the window is gone by then.

#include "data/store.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace data {

class StoreWorker : public QObject {
    Q_OBJECT
public:
    // From now on `store` is used on the worker's thread, but for its unchanging accessors.
    explicit StoreWorker(std::unique_ptr<Store> store, QObject* parent = nullptr);
    // Every wait for the lock ends; the operations asked for before are finished (quickly,
    // since none waits any more) and the thread ends.
    ~StoreWorker() override;

    const Store& store() const { return *m_store; }

    // Runs `op(store, wait)` on the worker's thread; then `done(result)` on the thread of
    // `context`, unless `context` was deleted meanwhile. When the operation has to wait for
    // the lock, `waiting()` runs there first.
    template <class Op, class Done>
    void run(QObject* context, Op op, Done done, std::function<void()> waiting = {})
    {
        using Result = std::invoke_result_t<Op, Store&, const Wait&>;
        QPointer<QObject> guard(context);
        ++m_outstanding;
        post([this, guard, op = std::move(op), done = std::move(done),
              waiting = std::move(waiting)]() mutable {
            Wait wait;
            wait.abandoned = [this] { return m_abandoned.load(); };
            if (waiting)
                wait.started = [this, guard, waiting] {
                    QMetaObject::invokeMethod(this, [guard, waiting] {
                        if (guard)
                            waiting();
                    });
                };
            Result result = op(*m_store, wait);
            QMetaObject::invokeMethod(this, [this, guard, done = std::move(done),
                                             result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
                delivered();
            });
        });
    }

    // True from the time an operation is asked for until its answer has been delivered.
    bool busy() const { return m_outstanding > 0; }

signals:
    // No operation is queued, running or undelivered any more.
    void idle();

private:
    void post(std::function<void()> job);
    void delivered();

    std::unique_ptr<Store> m_store;
    QThread m_thread;
    QObject* m_runner = nullptr;  // lives in m_thread; the jobs are its queued calls
    std::atomic<bool> m_abandoned{false};
    int m_outstanding = 0;
};

} // namespace data

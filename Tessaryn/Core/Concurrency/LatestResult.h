#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrentRun>

#include <memory>
#include <type_traits>
#include <utility>

namespace Tessaryn {

// Runs work on the thread pool and hands its result to `deliver` on the receiver's
// thread, unless a later start() or invalidate() came in between or the receiver is
// gone: of overlapping runs only the latest one's result is ever delivered. Used from
// the receiver's thread only.
class LatestResult {
public:
    template <typename Work, typename Deliver>
    void start(QObject *receiver, Work work, Deliver deliver)
    {
        using Result = std::invoke_result_t<Work>;
        const quint64 run = ++*m_generation;
        // A child of the receiver: it goes with the receiver, and its delivery with it.
        auto *watcher = new QFutureWatcher<Result>(receiver);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [watcher, run, generation = m_generation, deliver = std::move(deliver)]() mutable {
                             watcher->deleteLater();
                             if (*generation == run)
                                 deliver(watcher->result());
                         });
        watcher->setFuture(QtConcurrent::run(std::move(work)));
    }

    // Whatever is still running is dropped when it finishes.
    void invalidate() { ++*m_generation; }
    // Counts every start() and invalidate(), for a caller that also ties timers to
    // the latest run.
    quint64 generation() const { return *m_generation; }

private:
    // Shared with the pending deliveries, which may outlive this object.
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};

} // namespace Tessaryn

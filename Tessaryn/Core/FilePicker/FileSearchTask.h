#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QtConcurrent/qtconcurrenttask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Tessaryn {

// The handle of a running background file search. Cancelling it (on the GUI thread)
// guarantees that its completion is never called.
class FileSearchTask {
public:
    FileSearchTask(std::shared_ptr<std::atomic<bool>> cancelled, QFuture<void> future)
        : m_cancelled(std::move(cancelled)), m_future(std::move(future))
    {
    }

    void cancel() { m_cancelled->store(true); }
    bool isCancelled() const { return m_cancelled->load(); }
    // Blocks until the background work has ended; its completion may still be queued.
    void waitForFinished() { m_future.waitForFinished(); }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QFuture<void> m_future;
};

// Runs `work` on the thread pool and hands its result to `completion` on the GUI thread,
// unless the returned task was cancelled first. `work` gets the cancel flag, tests it as
// it goes and answers nothing when it stopped early.
template <typename Result>
FileSearchTask startFileSearch(std::function<std::optional<Result>(const std::atomic<bool> &)> work,
                               std::function<void(const Result &)> completion)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // Above the pool's default priority: the user is waiting for this result.
    constexpr int kUserInitiatedPriority = 1;
    QFuture<void> future = QtConcurrent::task([cancelled, work = std::move(work), completion = std::move(completion)] {
        std::optional<Result> result = work(*cancelled);
        QCoreApplication *application = QCoreApplication::instance();
        if (!result || cancelled->load() || !application)
            return;
        // The flag is tested again on the GUI thread, where cancel() is called, so a task
        // cancelled while its result was queued still never completes.
        QMetaObject::invokeMethod(
            application,
            [cancelled, completion, result = std::move(*result)] {
                if (!cancelled->load())
                    completion(result);
            },
            Qt::QueuedConnection);
    }).withPriority(kUserInitiatedPriority).spawn();
    return FileSearchTask(std::move(cancelled), std::move(future));
}

} // namespace Tessaryn

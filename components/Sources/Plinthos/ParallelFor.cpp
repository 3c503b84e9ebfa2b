/*
 * Hands out item numbers from one atomic counter to pool helpers and the calling thread, which run
 * the same drain loop until the numbers run out. The caller then sleeps until the count of
 * finished items reaches the total. The counters and the lock live in one heap object that caller
 * and helpers share.
 */
#include "Plinthos/ParallelFor.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Plinthos {

namespace {

// Shared with helper runnables that may start only after the call has returned; they
// then find no work left and touch nothing else.
struct Shared {
    std::atomic<int> next{0};
    int count = 0;
    std::atomic<int> done{0};
    const std::function<void(int)> *work = nullptr;
    std::mutex mutex;
    std::condition_variable finished;

    void drain()
    {
        for (int item = next.fetch_add(1); item < count; item = next.fetch_add(1)) {
            (*work)(item);
            if (done.fetch_add(1) + 1 == count) {
                // Taking the lock keeps this notification from falling between the caller's check
                // of done and its sleep, where it would be lost.
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    }
};

} // namespace

void parallelFor(int count, const std::function<void(int)> &work)
{
    if (count <= 0)
        return;
    if (count == 1) {
        work(0);
        return;
    }
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->work = &work;

    QThreadPool *pool = QThreadPool::globalInstance();
    // The caller is one of the workers: 3 items and 8 pool threads give 2 helpers.
    const int helpers = std::min(count, pool->maxThreadCount()) - 1;
    for (int i = 0; i < helpers; ++i)
        pool->start([shared] { shared->drain(); });
    shared->drain();

    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done.load() == count; });
}

} // namespace Plinthos

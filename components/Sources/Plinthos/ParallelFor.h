#pragma once

#include <functional>

namespace Plinthos {

// Runs work(0) … work(count − 1) on the global thread pool and on the calling thread,
// and returns when all have run. The calling thread takes part, so this neither
// deadlocks nor waits for idle threads when called from a pool thread.
void parallelFor(int count, const std::function<void(int)> &work);

} // namespace Plinthos

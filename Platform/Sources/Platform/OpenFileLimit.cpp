#include "Platform/OpenFileLimit.h"

#include <limits>

#include <sys/resource.h>

namespace Platform::OpenFileLimit {

namespace {

// The limit the process was started with, once raise() changed it. Written once
// before any thread or child exists, only read afterwards.
bool startingLimitChanged = false;
rlimit startingLimit{};

} // namespace

quint64 raise()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            startingLimit = limit;
            startingLimitChanged = true;
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<quint64>::max() : quint64(limit.rlim_cur);
}

void restoreStartingLimit()
{
    if (startingLimitChanged)
        ::setrlimit(RLIMIT_NOFILE, &startingLimit);
}

} // namespace Platform::OpenFileLimit

#include "Core/Editor/Document/AutoSaveTimer.h"

#include <algorithm>

namespace Tessaryn {

// Shared with the scheduled actions, which hold it weakly: an action whose token
// was replaced or cleared, or that outlives the timer, does nothing.
struct AutoSaveTimer::State {
    std::function<void()> due;
    unsigned long long lastToken = 0;
    unsigned long long quiet = 0;   // the delay after the last change
    unsigned long long longest = 0; // the longest wait of the first change waiting
    unsigned long long retry = 0;   // the back-off after a failed save
    int failures = 0;
};

AutoSaveTimer::AutoSaveTimer(Delays delays, Scheduler scheduler, std::function<void()> due)
    : m_delays(delays)
    , m_scheduler(std::move(scheduler))
    , m_state(std::make_shared<State>())
{
    m_state->due = std::move(due);
}

AutoSaveTimer::~AutoSaveTimer() = default;

unsigned long long AutoSaveTimer::schedule(int delayMs)
{
    const unsigned long long token = ++m_state->lastToken;
    std::weak_ptr<State> weak = m_state;
    m_scheduler(delayMs, [weak, token] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || (token != state->quiet && token != state->longest && token != state->retry))
            return;
        state->quiet = state->longest = state->retry = 0;
        if (state->due)
            state->due();
    });
    return token;
}

void AutoSaveTimer::start()
{
    m_state->quiet = schedule(m_delays.afterLastChangeMs);
    if (!m_state->longest)
        m_state->longest = schedule(m_delays.longestWaitMs);
}

void AutoSaveTimer::retryLater()
{
    // By default 2 s, 4 s, then every 5 s: soon after the disk has room again, never a busy loop.
    const int shift = std::min(m_state->failures, 16);
    const long long delay = std::min<long long>((long long)m_delays.firstRetryMs << shift, m_delays.longestRetryMs);
    ++m_state->failures;
    m_state->retry = schedule(int(delay));
}

void AutoSaveTimer::saved()
{
    m_state->failures = 0;
    m_state->retry = 0;
}

void AutoSaveTimer::stop()
{
    m_state->quiet = m_state->longest = m_state->retry = 0;
}

bool AutoSaveTimer::isActive() const
{
    return m_state->quiet || m_state->longest || m_state->retry;
}

} // namespace Tessaryn

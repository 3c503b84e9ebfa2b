#pragma once

#include <functional>
#include <memory>

namespace Tessaryn {

// When a document's unsaved changes are written without being asked: half a second
// after the last change, and at the latest when the first change still waiting has
// waited three seconds, so that steady typing reaches the disk too. After a save
// that failed it asks again by itself, waiting longer each time up to a few
// seconds, until a save succeeds or the timer is stopped.
class AutoSaveTimer {
public:
    // Runs an action after a delay on the GUI thread; tests step a fake one by hand.
    using Scheduler = std::function<void(int delayMs, std::function<void()> action)>;
    struct Delays {
        int afterLastChangeMs = 500;
        int longestWaitMs = 3000;
        int firstRetryMs = 2000;
        int longestRetryMs = 5000;
    };

    // `due` runs when a save is due; the timer is idle again by then.
    AutoSaveTimer(Delays delays, Scheduler scheduler, std::function<void()> due);
    ~AutoSaveTimer();
    AutoSaveTimer(const AutoSaveTimer &) = delete;
    AutoSaveTimer &operator=(const AutoSaveTimer &) = delete;

    // A change: due after the quiet delay from now, or when the longest wait of the
    // first change still waiting runs out, whichever comes first.
    void start();
    // A save failed: due again after the next, longer, back-off step.
    void retryLater();
    // A save succeeded: no retry is owed, and the next failure waits the shortest step.
    void saved();
    // Nothing is due any more.
    void stop();
    bool isActive() const;

private:
    struct State;
    unsigned long long schedule(int delayMs);

    Delays m_delays;
    Scheduler m_scheduler;
    std::shared_ptr<State> m_state;
};

} // namespace Tessaryn

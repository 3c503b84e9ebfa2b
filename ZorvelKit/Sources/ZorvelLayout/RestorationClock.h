#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace Zorvel {

// Runs work later on the GUI thread. Window restoration takes it as a parameter so
// that its delays can be stepped by hand in tests.
class RestorationClock {
public:
    virtual ~RestorationClock() = default;
    virtual void after(std::chrono::milliseconds delay, std::function<void()> work) = 0;

    // The clock of the running application: single-shot timers of the event loop.
    static std::shared_ptr<RestorationClock> timers();
};

} // namespace Zorvel

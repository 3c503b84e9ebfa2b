/*
 * Runs restoration work through single-shot Qt timers with the application object as context, so
 * it executes on that object's thread and is dropped if the object is destroyed first.
 */
#include "ZorvelLayout/RestorationClock.h"

#include <QCoreApplication>
#include <QTimer>

namespace Zorvel {

namespace {

class TimerClock final : public RestorationClock {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(work));
    }
};

} // namespace

std::shared_ptr<RestorationClock> RestorationClock::timers()
{
    return std::make_shared<TimerClock>();
}

} // namespace Zorvel

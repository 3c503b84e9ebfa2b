/*
 * Ties a window to one stored record: mounting claims a session from the coordinator and keeps its
 * id, and unmounting reports that same id as closed, while opening the sibling windows is passed
 * straight to the coordinator.
 */
#include "ZorvelLayout/WindowRestorationLifecycle.h"

#include "ZorvelLayout/OwnedRestorationCoordinator.h"

namespace Zorvel {

WindowRestorationLifecycle::WindowRestorationLifecycle(std::optional<QUuid> activeSpaceID, QUuid windowID,
                                                       std::shared_ptr<OwnedRestorationCoordinator> coordinator)
    : m_activeSpaceID(std::move(activeSpaceID))
    , m_windowID(windowID)
    , m_coordinator(std::move(coordinator))
{
}

WindowRestorationLifecycle
WindowRestorationLifecycle::onWindowMount(std::shared_ptr<OwnedRestorationCoordinator> coordinator)
{
    // Claim before the return statement moves the pointer away, which leaves it empty.
    const WindowSession session = coordinator->claim();
    return {session.activeSpaceID, session.id, std::move(coordinator)};
}

void WindowRestorationLifecycle::openSiblingWindows(const std::function<void()> &open) const
{
    m_coordinator->openRemainingWindows(open);
}

void WindowRestorationLifecycle::onWindowUnmount() const
{
    m_coordinator->windowClosed(m_windowID);
}

} // namespace Zorvel

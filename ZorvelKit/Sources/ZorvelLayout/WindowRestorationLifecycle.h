#pragma once

#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

class OwnedRestorationCoordinator;

// Made by a window's content when it is first shown: claims the window's stored
// record and later reports the window's close.
class WindowRestorationLifecycle {
public:
    static WindowRestorationLifecycle onWindowMount(std::shared_ptr<OwnedRestorationCoordinator> coordinator);

    // The workspace the claimed record showed last.
    const std::optional<QUuid> &activeSpaceID() const { return m_activeSpaceID; }
    // The claimed record's id: the window's id in the store from now on.
    const QUuid &windowID() const { return m_windowID; }

    void openSiblingWindows(const std::function<void()> &open) const;
    void onWindowUnmount() const;

private:
    WindowRestorationLifecycle(std::optional<QUuid> activeSpaceID, QUuid windowID,
                               std::shared_ptr<OwnedRestorationCoordinator> coordinator);

    std::optional<QUuid> m_activeSpaceID;
    QUuid m_windowID;
    std::shared_ptr<OwnedRestorationCoordinator> m_coordinator;
};

} // namespace Zorvel

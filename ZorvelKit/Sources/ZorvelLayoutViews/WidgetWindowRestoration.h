#pragma once

#include "ZorvelLayout/WindowRestorationLifecycle.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Zorvel {

class OwnedRestorationCoordinator;
class WidgetRestorableWindow;
class WindowSessionStore;

// The restoration of one top-level editor window. Made before the window is first
// shown, it claims the window's stored record; the window builds its tab manager
// over store() and windowID() and its workspace list with activeSpaceID(). When the
// window is shown it is adopted (stored frame applied, then moves, resizes,
// activation and full screen recorded); when a close leaves it hidden, the close is
// reported once, which forgets the record outside quit unless it was the last open
// window. Lives as a child of the window. GUI thread only.
class WidgetWindowRestoration final : public QObject {
    Q_OBJECT
public:
    WidgetWindowRestoration(QWidget *window, std::shared_ptr<OwnedRestorationCoordinator> coordinator);
    // Over the process-wide coordinator.
    explicit WidgetWindowRestoration(QWidget *window);
    ~WidgetWindowRestoration() override;

    const WindowRestorationLifecycle &lifecycle() const { return m_lifecycle; }
    // The claimed record's id: the window's id in the store from now on.
    const QUuid &windowID() const { return m_lifecycle.windowID(); }
    // The workspace the window showed when it was last open; none for a new window.
    const std::optional<QUuid> &activeSpaceID() const { return m_lifecycle.activeSpaceID(); }
    const std::shared_ptr<WindowSessionStore> &store() const;

    // Records the workspace the window shows, for the next launch.
    void setActiveSpace(const QUuid &space);
    // Once per process, when the window's setup is done: `open` once per stored
    // window nobody has claimed yet; each window it opens claims its own record.
    void openSiblingWindows(const std::function<void()> &open) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportCloseIfHidden();

    QPointer<QWidget> m_window;
    std::shared_ptr<OwnedRestorationCoordinator> m_coordinator;
    WindowRestorationLifecycle m_lifecycle;
    WidgetRestorableWindow *m_restorable = nullptr;
    bool m_closePending = false;
    bool m_closeReported = false;
};

} // namespace Zorvel

#pragma once

#include "ZorvelLayout/RestorableWindow.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

class QWidget;

namespace Zorvel {
class OwnedRestorationCoordinator;
class WorkspaceList;
} // namespace Zorvel

namespace Tessaryn {

class TabManager;

// Links a main window to the restoration coordinator: hands the window over as soon
// as it is shown and has claimed its stored record (again harmlessly at every later
// call), and, at each switch of the active workspace, shows that workspace in the tab
// manager and records it for the window's record.
class OwnedWindowPersistence : public QObject {
    Q_OBJECT
public:
    OwnedWindowPersistence(QWidget *window, std::shared_ptr<Zorvel::OwnedRestorationCoordinator> coordinator);

    // The window content's current values; empty while it is still setting up.
    void update(TabManager *tabManager, Zorvel::WorkspaceList *workspaces, const std::optional<QUuid> &windowID);

    Zorvel::RestorableWindow *restorableWindow() const { return m_restorable; }

private:
    void adoptIfReady();
    void activeSpaceChanged();

    QPointer<QWidget> m_window;
    std::shared_ptr<Zorvel::OwnedRestorationCoordinator> m_coordinator;
    QPointer<TabManager> m_tabManager;
    QPointer<Zorvel::WorkspaceList> m_workspaces;
    std::optional<QUuid> m_windowID;
    QPointer<Zorvel::RestorableWindow> m_restorable;
    QMetaObject::Connection m_activeConnection;
};

} // namespace Tessaryn

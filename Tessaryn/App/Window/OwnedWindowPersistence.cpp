#include "App/Window/OwnedWindowPersistence.h"

#include "Core/Workspace/TabManager.h"

#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayout/WidgetRestorableWindow.h"
#include "ZorvelLayout/WindowSessionStore.h"
#include "ZorvelWorkspace/WorkspaceList.h"

#include <QWidget>

namespace Tessaryn {

OwnedWindowPersistence::OwnedWindowPersistence(QWidget *window,
                                               std::shared_ptr<Zorvel::OwnedRestorationCoordinator> coordinator)
    : QObject(window)
    , m_window(window)
    , m_coordinator(std::move(coordinator))
{
}

void OwnedWindowPersistence::update(TabManager *tabManager, Zorvel::WorkspaceList *workspaces,
                                    const std::optional<QUuid> &windowID)
{
    m_tabManager = tabManager;
    m_windowID = windowID;
    if (m_workspaces != workspaces) {
        disconnect(m_activeConnection);
        m_workspaces = workspaces;
        // Changes only: the initial value is the window's own choice.
        if (workspaces)
            m_activeConnection = connect(workspaces, &Zorvel::WorkspaceList::activeIDChanged, this,
                                         &OwnedWindowPersistence::activeSpaceChanged);
    }
    adoptIfReady();
}

void OwnedWindowPersistence::adoptIfReady()
{
    if (!m_windowID || !m_window || !m_coordinator)
        return;
    if (!m_restorable)
        m_restorable = new Zorvel::WidgetRestorableWindow(m_window);
    m_coordinator->adopt(m_restorable, *m_windowID);
}

void OwnedWindowPersistence::activeSpaceChanged()
{
    if (!m_workspaces)
        return;
    const QUuid space = m_workspaces->activeID();
    if (space.isNull())
        return;
    if (m_tabManager)
        m_tabManager->selectSpace(space);
    if (m_windowID && m_coordinator && m_coordinator->store())
        m_coordinator->store()->setActiveSpace(*m_windowID, space);
}

} // namespace Tessaryn

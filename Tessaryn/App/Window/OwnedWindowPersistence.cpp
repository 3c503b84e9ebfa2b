/*
 * Passes each change of a workspace list's active ID on to the tab manager and the restoration,
 * using whichever of them update set last and still exist.
 */
#include "App/Window/OwnedWindowPersistence.h"

#include "Core/Workspace/TabManager.h"

#include "ZorvelWorkspaceViews/WorkspaceList.h"

namespace Tessaryn {

void OwnedWindowPersistence::update(TabManager *tabManager, Zorvel::WorkspaceList *workspaces,
                                    Zorvel::WidgetWindowRestoration *restoration)
{
    m_tabManager = tabManager;
    m_restoration = restoration;
    // The same list keeps its connection; connecting again would run the slot twice per switch.
    if (m_workspaces == workspaces)
        return;
    // Otherwise a switch in the former list would still run the slot, which reads the new one.
    disconnect(m_activeConnection);
    m_workspaces = workspaces;
    // Changes only: the initial value is the window's own choice.
    if (workspaces)
        m_activeConnection = connect(workspaces, &Zorvel::WorkspaceList::activeIDChanged, this,
                                     &OwnedWindowPersistence::activeSpaceChanged);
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
    if (m_restoration)
        m_restoration->setActiveSpace(space);
}

} // namespace Tessaryn

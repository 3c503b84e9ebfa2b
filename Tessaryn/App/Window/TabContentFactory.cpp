/*
 * Makes the widgets a tab area asks for and keeps no pointer to them. The objects handed on are
 * held as guarded pointers, so after the controller or the workspace state is destroyed the caller
 * gets a bare QWidget instead of null.
 */
#include "App/Window/TabContentFactory.h"

#include "App/Window/TabContentRendererView.h"
#include "App/Window/WindowStartPage.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/WindowCommands.h"

#include "Panorel/Public/PanorelController.h"

namespace Tessaryn {

TabContentFactory::TabContentFactory(Panorel::PanorelController &engine, WorkspaceState &workspaceState,
                                     ThemeManager *themes, const WindowCommands &commands)
    : m_engine(&engine)
    , m_workspaceState(&workspaceState)
    , m_themes(themes)
    , m_commands(&commands)
{
}

QWidget *TabContentFactory::makeTabContent(const Panorel::Tab &tab, const Panorel::PaneID &)
{
    if (!m_engine || !m_workspaceState)
        return new QWidget;
    // The view copies the cache pointer as it stands now, so setLeafCache() must come before the
    // first tab content.
    return new TabContentRendererView(tab.id, *m_engine, *m_workspaceState, m_themes, m_leafCache, m_commands);
}

QWidget *TabContentFactory::makeEmptyPaneContent(const Panorel::PaneID &pane)
{
    if (!m_workspaceState)
        return new QWidget;
    return new WindowStartPage(*m_workspaceState, m_commands, pane);
}

} // namespace Tessaryn

#include "App/Window/TabContentFactory.h"

#include "App/Window/TabContentRendererView.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "UI/TabContent/StartPage/StartPageView.h"

#include <QAction>

namespace Tessaryn {

TabContentFactory::TabContentFactory(WorkspaceState &workspaceState, ThemeManager *themes, QAction *newDraft,
                                     QObject *parent)
    : QObject(parent)
    , m_workspaceState(&workspaceState)
    , m_themes(themes)
    , m_newDraft(newDraft)
{
}

QWidget *TabContentFactory::tabContent(const Panorel::TabID &tab, Panorel::PanorelController &controller,
                                       Panorel::PanorelLeafCacheHandle *leafCache) const
{
    if (!m_workspaceState)
        return new QWidget;
    return new TabContentRendererView(tab, controller, *m_workspaceState, m_themes, leafCache, this);
}

QWidget *TabContentFactory::startPage(const std::optional<Panorel::PaneID> &inNewTabOf) const
{
    if (!m_workspaceState)
        return new QWidget;
    const QPointer<WorkspaceState> state = m_workspaceState;
    auto open = [state, inNewTabOf](const QUrl &url) {
        TabManager *tabs = state ? state->tabManager() : nullptr;
        if (!tabs)
            return;
        if (inNewTabOf)
            tabs->openInNewTab(url, *inNewTabOf);
        else
            tabs->openFileInFocusedTab(url);
    };
    return new StartPageView(m_workspaceState, std::move(open), m_newDraft);
}

} // namespace Tessaryn

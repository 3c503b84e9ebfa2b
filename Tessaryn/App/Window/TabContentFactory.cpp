#include "App/Window/TabContentFactory.h"

#include "App/Window/TabContentRendererView.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/StartPageModel.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/WindowCommands.h"
#include "UI/TabContent/StartPage/ActionRow.h"
#include "UI/TabContent/StartPage/StartPageView.h"

#include <QAction>

namespace Tessaryn {

TabContentFactory::TabContentFactory(WorkspaceState &workspaceState, ThemeManager *themes,
                                     const WindowCommands &commands, QObject *parent)
    : QObject(parent)
    , m_workspaceState(&workspaceState)
    , m_themes(themes)
    , m_commands(&commands)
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
    auto *page = new StartPageView(m_workspaceState, m_commands ? m_commands->action(TabMenuCommand::newDraft) : nullptr);
    const QPointer<WorkspaceState> state = m_workspaceState;
    connect(&page->model(), &StartPageModel::openRequested, page, [state, inNewTabOf](const QUrl &url) {
        TabManager *tabs = state ? state->tabManager() : nullptr;
        if (!tabs)
            return;
        if (inNewTabOf)
            tabs->openInNewTab(url, *inNewTabOf);
        else
            tabs->openFileInFocusedTab(url);
    });
    connect(page->newDraftRow(), &ActionRow::clicked, page, [commands = m_commands] {
        if (commands)
            commands->perform(TabMenuCommand::newDraft, TabCommandTarget::focusedTab());
    });
    return page;
}

} // namespace Tessaryn

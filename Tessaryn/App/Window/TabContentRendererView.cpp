#include "App/Window/TabContentRendererView.h"

#include "App/Window/WindowStartPage.h"

#include "Core/Models/TabAddress.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/WindowCommands.h"
#include "UI/TabContent/EditorPaneView.h"
#include "UI/TabContent/FilePaneView.h"

#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Public/PanorelContent.h"

#include <QVBoxLayout>

namespace Tessaryn {

TabContentRendererView::TabContentRendererView(const Panorel::TabID &tab, Panorel::PanorelController &controller,
                                               WorkspaceState &workspaceState, ThemeManager *themes,
                                               std::weak_ptr<Panorel::PanorelLeafCacheHandle> leafCache,
                                               const WindowCommands *commands, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_controller(&controller)
    , m_workspaceState(&workspaceState)
    , m_themes(themes)
    , m_leafCache(std::move(leafCache))
    , m_commands(commands)
{
    setObjectName(QStringLiteral("TabContentRendererView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content follows its own tab's address, whoever changes it and whether or not
    // the tab is focused (a file another program renamed, a tab in another pane).
    connect(&controller, &Panorel::PanorelController::tabURLChanged, this, &TabContentRendererView::followAddress);
    connect(Panorel::ContentActivity::of(this), &Panorel::ContentActivity::activeChanged, this,
            &TabContentRendererView::passActivityOn);
    refresh();
}

void TabContentRendererView::followAddress(const Panorel::TabID &tab)
{
    if (tab == m_tab)
        refresh();
}

void TabContentRendererView::refresh()
{
    if (!m_controller || !m_controller->contains(m_tab))
        return;
    show(tabContentFor(m_controller->url(m_tab).value_or(emptyTabURL())));
}

void TabContentRendererView::show(const TabContent &content)
{
    if (m_shown && m_shown->kind == content.kind) {
        // The editor pane follows its document itself; a viewer takes the new file.
        if (auto *viewer = qobject_cast<FilePaneView *>(m_pane.data()); viewer && m_shown->url != content.url)
            viewer->setUrl(content.url);
        m_shown = content;
        return;
    }
    m_shown = content;
    if (m_pane)
        m_pane->deleteLater(); // the editor's web view stays in the area's cache
    m_pane = build(content);
    if (!m_pane)
        return;
    passActivityOn();
    layout()->addWidget(m_pane);
}

QWidget *TabContentRendererView::build(const TabContent &content)
{
    switch (content.kind) {
    case TabContentKind::startPage:
        // A file chosen on the start page opens in the focused tab.
        return m_workspaceState ? new WindowStartPage(*m_workspaceState, m_commands) : nullptr;
    case TabContentKind::editor: {
        // The pane may be built before the tab's mount made its context (a window's first tab).
        if (m_workspaceState)
            m_workspaceState->makeWebViewContext(m_tab, content.url);
        Markloom::WebViewContext *context = m_workspaceState ? m_workspaceState->webViewContext(m_tab) : nullptr;
        std::shared_ptr<DocumentManager> document = m_workspaceState ? m_workspaceState->documentManager(m_tab) : nullptr;
        if (!context || !document)
            return new QWidget;
        return new EditorPaneView(tabKey(m_tab), m_workspaceState, context, std::move(document), m_themes, m_leafCache);
    }
    default:
        return new FilePaneView(content.url, m_themes);
    }
}

void TabContentRendererView::passActivityOn()
{
    const Panorel::ContentActivity *activity = Panorel::ContentActivity::find(this);
    if (m_pane && activity && activity->isKnown())
        Panorel::ContentActivity::of(m_pane)->setActive(activity->isActive());
}

} // namespace Tessaryn

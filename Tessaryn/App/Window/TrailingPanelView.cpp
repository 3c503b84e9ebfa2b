/*
 * Keeps the outline on the focused tab's editor context and in the active theme's colours. The
 * theme, tab focus and context signals all lead to refresh(), which reads the current state
 * afresh, so it needs no order of calls and may be repeated freely.
 */
#include "App/Window/TrailingPanelView.h"

#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/WindowLooks.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/Outline/OutlineView.h"

#include <QVBoxLayout>

namespace Tessaryn {

QString rawValue(TrailingPanel)
{
    return QStringLiteral("outline");
}

TrailingPanelView::TrailingPanelView(TrailingPanel, ActiveTheme &theme, WorkspaceState &workspaceState, QWidget *parent)
    : QWidget(parent)
    , m_theme(&theme)
    , m_workspaceState(&workspaceState)
    , m_outline(new Markloom::OutlineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outline);
    connect(&theme, &ActiveTheme::changed, this, &TrailingPanelView::refresh);
    if (TabManager *tabManager = workspaceState.tabManager())
        connect(tabManager, &TabManager::focusedTabChanged, this, &TrailingPanelView::refresh);
    // The context released may be the one outlined, with no change of focus to tell of it.
    connect(&workspaceState, &WorkspaceState::contextReleased, this, &TrailingPanelView::refresh);
    refresh();
}

void TrailingPanelView::refresh()
{
    Markloom::WebViewContext *context = m_workspaceState ? m_workspaceState->focusedWebViewContext() : nullptr;
    // A mere theme change leaves the outline's context alone. Null is passed on too, which empties
    // the outline.
    if (m_outline->context() != context)
        m_outline->setContext(context);
    if (m_theme) {
        m_outline->setTextColor(WindowLooks::outlineTextColor(m_theme->theme()));
        m_outline->setBackgroundColor(m_theme->theme().uiSidebarBgColor());
    }
}

} // namespace Tessaryn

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
#include "PlatformViews/KeyboardOwner.h"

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
    connect(Panorel::ContentActivity::of(this), &Panorel::ContentActivity::activeChanged, this,
            &TabContentRendererView::takeOverTheKeyboard);
    refresh();
}

void TabContentRendererView::followAddress(const Panorel::TabID &tab)
{
    if (tab != m_tab)
        return;
    refresh();
    if (auto *editor = qobject_cast<EditorPaneView *>(m_pane.data()))
        editor->tabAddressChanged();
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
    const QPointer<QWidget> old = m_pane;
    QWidget *focus = window()->focusWidget();
    const bool oldHadTheKeyboard = old && focus && (focus == old || old->isAncestorOf(focus));
    m_pane = build(content);
    // The keyboard given to this content goes on to the pane shown now. The keyboard inside
    // the pane being replaced is given again through that proxy before the pane is hidden:
    // hiding it would pass the keyboard on along the window, to a control the user is not
    // looking at, and only in an active window (in one behind another, it would stay with
    // the hidden pane).
    setFocusProxy(m_pane);
    if (m_pane) {
        passActivityOn();
        layout()->addWidget(m_pane);
        if (isVisible())
            m_pane->show();
        if (oldHadTheKeyboard)
            setFocus(Qt::OtherFocusReason);
    }
    if (old) {
        old->hide();
        old->deleteLater(); // the editor's web view stays in the area's cache
    }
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
        const QPointer<Panorel::PanorelController> controller = m_controller;
        const Panorel::TabID tab = m_tab;
        const auto address = [controller, tab]() -> std::optional<QUrl> {
            return controller && controller->contains(tab) ? controller->url(tab) : std::nullopt;
        };
        return new EditorPaneView(tabKey(m_tab), m_workspaceState, context, std::move(document), m_themes, m_leafCache, address);
    }
    default:
        return new FilePaneView(content.url, m_themes);
    }
}

namespace {

// Set on a pane's content area while the keyboard that its hidden content held waits for the
// content shown next there.
constexpr char keyboardLeftWithContent[] = "tessaryn.keyboardLeftWithContent";

} // namespace

void TabContentRendererView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden alone in a shown pane (its tab closed or left) with the keyboard: Qt passes the
    // keyboard on along the window's focus chain next, to a control the user is not looking
    // at; the content shown next in the pane takes it back.
    QWidget *area = parentWidget();
    const QWidget *focus = window()->focusWidget();
    if (area && area->isVisible() && focus && (focus == this || isAncestorOf(focus)))
        area->setProperty(keyboardLeftWithContent, true);
}

void TabContentRendererView::takeOverTheKeyboard(bool active)
{
    // The content made live replaces the one left in the same area: what the user types
    // after closing or leaving a tab is for the tab shown now.
    QWidget *area = parentWidget();
    if (!active || !area)
        return;
    const QWidget *focus = window()->focusWidget();
    const bool siblingHasIt = focus && area->isAncestorOf(focus) && !isAncestorOf(focus);
    const bool leftWithOne = area->property(keyboardLeftWithContent).toBool();
    area->setProperty(keyboardLeftWithContent, QVariant());
    if (siblingHasIt || leftWithOne)
        Platform::KeyboardOwner::request(this, Qt::OtherFocusReason);
}

void TabContentRendererView::passActivityOn()
{
    const Panorel::ContentActivity *activity = Panorel::ContentActivity::find(this);
    if (m_pane && activity && activity->isKnown())
        Panorel::ContentActivity::of(m_pane)->setActive(activity->isActive());
}

} // namespace Tessaryn

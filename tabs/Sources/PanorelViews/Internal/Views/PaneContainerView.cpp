/*
 * Shows one pane: an optional tab strip on top and, below it, a content area with the widgets of
 * its tabs or an empty-pane view. Signals from the pane, the split controller and the
 * configuration lead to refreshTabBar() and refreshContents(). The latter asks PaneContentPlan
 * which contents should exist, be shown and be active, builds or releases widgets to match, and
 * leaves their places to layoutContents(). A content belongs to this pane only while its parent is
 * m_contentArea; another pane may take it over by giving it a new parent, so that check comes
 * before a content is used, moved or released.
 */
#include "PanorelViews/Internal/Views/PaneContainerView.h"

#include "PanorelViews/Public/PanorelContentFactory.h"

#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Styling/TabBarColors.h"
#include "Panorel/Internal/Views/PaneContentPlan.h"
#include "PanorelViews/Internal/Views/PaneFocusMonitor.h"
#include "PanorelViews/Internal/Views/TabBarView.h"
#include "PanorelViews/Public/PanorelContent.h"
#include "PlatformViews/KeyboardOwner.h"


namespace Panorel {

namespace {

// Inactive contents hidden "offscreen" sit this far to the left of the content area.
constexpr int offscreenOffset = -100000;

} // namespace

PaneContainerView::PaneContainerView(std::shared_ptr<const PanorelEnvironment> environment,
                                     std::shared_ptr<PaneState> pane, bool showSplitButtons,
                                     ContentViewLifecycle contentViewLifecycle,
                                     std::function<void(bool)> onTabBarVisibleChange, QWidget *parent)
    : QWidget(parent),
      m_environment(std::move(environment)),
      m_pane(std::move(pane)),
      m_showSplitButtons(showSplitButtons),
      m_contentViewLifecycle(contentViewLifecycle),
      m_onTabBarVisibleChange(std::move(onTabBarVisibleChange))
{
    m_contentArea = new QWidget(this);
    m_focusMonitor = new PaneFocusMonitor(m_pane->id(), m_environment->panorelController, m_contentArea);

    if (SplitViewController *model = m_environment->controller) {
        // Focus is an input of the content plan, so a change of focus can alter which contents are
        // active without a change of tabs.
        connect(model, &SplitViewController::focusedPaneChanged, this, &PaneContainerView::refreshContents);
        connect(model, &SplitViewController::focusedPaneChanged, this, [this] {
            if (m_tabBar)
                m_tabBar->setFocused(isFocused());
        });
        connect(model, &SplitViewController::isInteractiveChanged, this, &PaneContainerView::refreshContents);
        // Whether the strip shows can depend on the whole tree, not just on this pane.
        connect(model, &SplitViewController::rootNodeChanged, this, &PaneContainerView::refreshTabBar);
    }
    if (PanorelController *controller = m_environment->panorelController)
        connect(controller, &PanorelController::configurationChanged, this, &PaneContainerView::refresh);
    connectPane();
    refresh();
}

void PaneContainerView::connectPane()
{
    // The old PaneState may live on elsewhere, and its signals must not refresh a container that
    // now shows another pane.
    for (const auto &connection : std::as_const(m_paneConnections))
        disconnect(connection);
    m_paneConnections = {
        connect(m_pane.get(), &PaneState::tabsChanged, this, &PaneContainerView::refresh),
        connect(m_pane.get(), &PaneState::selectedTabIdChanged, this,
                [this] {
                    // Recorded before the refresh, which hands m_mountedTabIds to the plan; the
                    // newly selected tab thus counts as mounted in that same pass.
                    if (const auto selected = m_pane->selectedTabId())
                        m_mountedTabIds.insert(*selected);
                    refreshContents();
                }),
    };
}

void PaneContainerView::setPane(std::shared_ptr<PaneState> pane)
{
    if (pane == m_pane)
        return;
    // The new pane goes in first, since the calls that follow read m_pane. The final refresh()
    // replaces the contents of tabs that the new pane does not have.
    m_pane = std::move(pane);
    m_focusMonitor->setPaneId(m_pane->id());
    if (m_tabBar)
        m_tabBar->setPane(m_pane);
    connectPane();
    refresh();
}

QWidget *PaneContainerView::contentWidget(const QUuid &tabId) const
{
    QWidget *widget = m_contents.value(tabId);
    // A widget taken over by another pane is treated as absent, so refreshContents() asks the
    // factory again if this pane still needs one.
    return widget && widget->parentWidget() == m_contentArea ? widget : nullptr;
}

const PanorelConfiguration *PaneContainerView::configuration() const
{
    return m_environment->panorelController ? &m_environment->panorelController->configuration() : nullptr;
}

bool PaneContainerView::isFocused() const
{
    const SplitViewController *model = m_environment->controller;
    // Compared by id, so another PaneState object with the same id still counts as focused.
    return model && model->focusedPane() && model->focusedPane()->id() == m_pane->id();
}

void PaneContainerView::refresh()
{
    refreshBackground();
    refreshTabBar();
    refreshContents();
}

void PaneContainerView::refreshBackground()
{
    const PanorelConfiguration *config = configuration();
    if (!config)
        return;
    // Palette changes travel to every widget below (web views included): only real ones are made.
    const QColor background = TabBarColors::nsColorPaneBackground(config->appearance, palette());
    // A fully transparent background is not filled, which lets what lies behind the pane show
    // through.
    setAutoFillBackground(background.alpha() > 0);
    if (palette().color(QPalette::Window) != background) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, background);
        setPalette(colours);
    }
}

void PaneContainerView::refreshTabBar()
{
    const SplitViewController *model = m_environment->controller;
    const PanorelConfiguration *config = configuration();
    if (!model || !config)
        return;
    const bool visible = model->isTabBarVisible(*m_pane, config->appearance);
    // From here on the code handles only a change of visibility, so repeated signals neither
    // rebuild the strip nor call the callback again.
    if (m_tabBarVisible == visible)
        return;
    m_tabBarVisible = visible;
    if (visible && !m_tabBar) {
        m_tabBar = new TabBarView(m_environment, m_pane, isFocused(), m_showSplitButtons, this);
        // A click on a tab gives what it shows the keyboard, also a content built just now
        // for a tab restored at launch (the selection has built and shown it by then).
        connect(m_tabBar, &TabBarView::tabChosen, this, [this](const QUuid &tabId) {
            if (QWidget *content = contentWidget(tabId); content && content->isVisible())
                Platform::KeyboardOwner::request(content, Qt::OtherFocusReason);
        });
        m_tabBar->show();
    } else if (!visible && m_tabBar) {
        // The strip and its state go with it (a drag it runs keeps it alive until the drag ends).
        m_tabBar->retire();
        m_tabBar = nullptr;
    }
    // The content area starts below the strip, so it has to move whenever the strip comes or goes.
    layoutChildren();
    if (m_onTabBarVisibleChange)
        m_onTabBarVisibleChange(visible);
}

void PaneContainerView::refreshContents()
{
    const PanorelConfiguration *config = configuration();
    const SplitViewController *model = m_environment->controller;
    // Building, showing or activating a content can run application code that leads back here. The
    // nested call is dropped, as it would change m_contents during the loops below.
    if (m_refreshing || !config || !model)
        return;
    m_refreshing = true;

    // With nothing mounted yet, the active tab is entered by hand: it may have been selected
    // before this container was connected, in which case no selection signal arrived for it.
    if (m_contentViewLifecycle == ContentViewLifecycle::KeepAllAlive && m_mountedTabIds.isEmpty()) {
        if (const auto active = PaneContentPlan::keptAliveActiveTab(*m_pane))
            m_mountedTabIds.insert(*active);
    }
    PaneContentPlan::Inputs inputs;
    inputs.lifecycle = m_contentViewLifecycle;
    inputs.lazyTabMounting = config->lazyTabMounting;
    inputs.mountedTabIds = m_mountedTabIds;
    inputs.isFocused = isFocused();
    inputs.isInteractive = model->isInteractive();
    const PaneContentPlan plan = PaneContentPlan::plan(*m_pane, inputs);

    if (plan.showsEmptyPane) {
        // Made once and kept for as long as the pane stays empty. A factory that returns null is
        // asked again at the next refresh.
        if (!m_emptyPaneView && m_environment->contentFactory) {
            m_emptyPaneView = m_environment->contentFactory->makeEmptyPaneContent(m_pane->id());
            if (m_emptyPaneView) {
                m_emptyPaneView->setParent(m_contentArea);
                m_emptyPaneView->show();
            }
        }
        if (m_emptyPaneView)
            setContentActive(m_emptyPaneView, plan.emptyPaneIsActive);
    } else {
        releaseEmptyPaneView();
    }

    QSet<QUuid> wanted;
    // Filled again from the plan and read by layoutContents(), both at the end of this method and
    // on later resizes.
    m_shownContents.clear();
    for (const PaneContentPlan::Slot &slot : plan.contents) {
        // A tab left unbuilt does not enter the wanted set, so a widget it had from an earlier
        // pass is released below.
        if (!slot.isBuilt)
            continue;
        QWidget *content = contentWidget(slot.tab.id);
        if (!content)
            content = buildContent(slot.tab);
        // The factory may be missing or return null. The tab then shows nothing for now and is
        // tried again at the next refresh.
        if (!content)
            continue;
        wanted.insert(slot.tab.id);
        if (slot.isShown)
            m_shownContents.insert(slot.tab.id);
        setContentActive(content, slot.isContentActive);
    }
    // Covers closed tabs as well as tabs the plan no longer keeps built. The entry is erased even
    // when its widget now belongs to another pane.
    for (auto it = m_contents.begin(); it != m_contents.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        releaseContent(it.key(), *it);
        it = m_contents.erase(it);
    }
    // Runs after the releases, so only contents that stay are placed, and before the guard is
    // lifted, so showing a widget cannot start a second pass.
    layoutContents();
    m_refreshing = false;
}

QWidget *PaneContainerView::buildContent(const TabItem &tab)
{
    if (!m_environment->contentFactory)
        return nullptr;
    // A new snapshot of the tab for every build, so the application sees its current fields.
    QWidget *content = m_environment->contentFactory->makeTabContent(tab.toTab(), m_pane->id());
    if (!content)
        return nullptr;
    // Only a tab that moved here from another pane brings a widget that lives elsewhere.
    if (content->parentWidget() != m_contentArea)
        content->setParent(m_contentArea);
    // Replaces an entry whose widget was deleted or taken over by another pane.
    m_contents.insert(tab.id, content);
    return content;
}

void PaneContainerView::releaseContent(const QUuid &tabId, QWidget *widget)
{
    // A widget that another pane took over is that pane's now.
    if (!widget || widget->parentWidget() != m_contentArea)
        return;
    // Needed for cached contents too: they keep m_contentArea as their parent and would otherwise
    // stay visible there.
    widget->hide();
    const bool cached = isCached(tabId, widget);
    // A content kept in the area's cache lives on for its tab; any other is this pane's to delete.
    if (!cached)
        widget->deleteLater();
}

bool PaneContainerView::isCached(const QUuid &tabId, const QWidget *widget) const
{
    SplitViewController *model = m_environment->controller;
    // The widget itself is compared, not just the tab: if the cache holds a different widget for
    // this tab, this one does not count as cached.
    return model && model->leafCache().leaf(tabId) == widget;
}

PaneContainerView::~PaneContainerView()
{
    // A drop that closed this pane may have come from a drag this strip is still running.
    if (m_tabBar)
        m_tabBar->retire();
    // Contents kept in the area's cache outlive this pane: their tab may show them elsewhere.
    for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it) {
        QWidget *content = *it;
        // QWidget deletes its remaining children after this body, so cached contents must be taken
        // out of the content area first. Those left in are deleted with it.
        if (content && content->parentWidget() == m_contentArea && isCached(it.key(), content)) {
            content->hide();
            content->setParent(nullptr);
        }
    }
}

void PaneContainerView::releaseEmptyPaneView()
{
    if (!m_emptyPaneView)
        return;
    // Hidden at once, so it does not cover the tab contents until the event loop deletes it.
    m_emptyPaneView->hide();
    m_emptyPaneView->deleteLater();
    m_emptyPaneView = nullptr;
}

void PaneContainerView::setContentActive(QWidget *content, bool active)
{
    ContentActivity::of(content)->setActive(active);
}

void PaneContainerView::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void PaneContainerView::layoutChildren()
{
    const int top = isTabBarVisible() ? tabStripHeight : 0;
    if (m_tabBar)
        m_tabBar->setGeometry(0, 0, width(), tabStripHeight);
    // A pane lower than its strip gets a content height of 0: if it is 10 pixels short, the
    // difference is -10 and max() raises it to 0.
    m_contentArea->setGeometry(0, top, width(), std::max(0, height() - top));
    layoutContents();
}

void PaneContainerView::layoutContents()
{
    const QRect area = m_contentArea->rect();
    if (m_emptyPaneView)
        m_emptyPaneView->setGeometry(area);
    const PanorelConfiguration *config = configuration();
    const bool offscreen = config && config->inactiveTabHiding == InactiveTabHiding::Offscreen;
    for (auto it = m_contents.cbegin(); it != m_contents.cend(); ++it) {
        QWidget *content = *it;
        // Without this check, the pane would move or hide a widget that another pane is now
        // showing.
        if (!content || content->parentWidget() != m_contentArea)
            continue;
        const bool shown = m_shownContents.contains(it.key());
        if (shown) {
            content->setGeometry(area);
            // Undoes the flag set in the offscreen branch; a tab shown again would otherwise
            // ignore the mouse.
            content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            content->show();
            content->raise();
        } else if (offscreen) {
            // Still laid out at full size, out of sight and out of the mouse's reach.
            content->setGeometry(area.translated(offscreenOffset, 0));
            // The widget is moved away but stays visible to Qt. An area at x 0 and 800 wide ends
            // up at x -100000 with its width unchanged.
            content->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            content->show();
        } else {
            // Sized even while hidden, so it already fits the area when its tab is selected.
            content->setGeometry(area);
            content->hide();
        }
    }
}

} // namespace Panorel

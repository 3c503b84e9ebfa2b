/*
 * Shows a pane's tabs as a scrolling row of item widgets and handles reordering, dragging out and
 * dropping in. Signals from pane, model and configuration lead to syncItems(), which matches one
 * widget to each tab id, and relayout(), which places the widgets from the scroll offset,
 * insertion progress, drop gap and reorder state. New tabs need syncItems() first, since
 * relayout() skips a tab without a widget. A pointer drag begins as a reorder and becomes a system
 * drag once it leaves the strip; drops and wheel events arrive through an event filter on the
 * viewport.
 */
#include "PanorelViews/Internal/Views/TabBarView.h"

#include "PlatformViews/KeptInSight.h"

#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Models/TabTransferData.h"
#include "Panorel/Internal/Styling/TabBarColors.h"
#include "Panorel/Internal/Views/TabBarAddMenu.h"
#include "Panorel/Internal/Views/TabBarLayout.h"
#include "Panorel/Internal/Views/TabItemStyling.h"
#include "Panorel/Internal/Views/TabShortcutHints.h"
#include "Panorel/Internal/Views/TabStripDrop.h"
#include "Panorel/Public/Types/DropZone.h"
#include "PanorelViews/Internal/Views/SplitMenuButton.h"
#include "PanorelViews/Internal/Views/TabControlShortcutKeyMonitor.h"
#include "PanorelViews/Internal/Views/TabItemView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>
#include <utility>

namespace Panorel {

namespace {

constexpr int barPadding = 4;           // leading, top and bottom
constexpr int springMs = 250;           // the strip's spring of response 0.25 s
constexpr int removalMs = 150;
constexpr int fadeWidth = 24;
constexpr qreal dragImageHeight = 26;
constexpr qreal dragImageRadius = 12;

// The rounded field behind the tabs, a little darker while the pane is focused.
class TabAreaBackground final : public QWidget
{
public:
    using QWidget::QWidget;
    void setFocused(bool focused)
    {
        if (focused != m_focused) {
            m_focused = focused;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Built from the text colour at 4 or 6 percent opacity, so the field stands out from the
        // window whether the palette is light or dark.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(m_focused ? 0.06f : 0.04f);
        const qreal radius = TabBarMetrics::barCornerRadius();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, fill);
    }

private:
    bool m_focused = false;
};

// The leading fade over a scrolled row.
class ScrollFade final : public QWidget
{
public:
    explicit ScrollFade(QWidget *parent)
        : QWidget(parent)
    {
        // Without this the fade would take the clicks meant for the tabs under the first 24 points
        // of the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor colour;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        // The far stop is the same colour with no opacity, so only the opacity changes along the
        // gradient.
        QColor clear = colour;
        clear.setAlpha(0);
        gradient.setColorAt(0, colour);
        gradient.setColorAt(1, clear);
        painter.fillRect(rect(), gradient);
    }
};

// Mixes position and size separately, each rounded to whole pixels: x going from 10 to 60 is 25 at
// t = 0.3. At t = 1 the result is exactly the target, so a finished slide leaves no rounding
// error.
QRect lerp(const QRect &from, const QRect &to, qreal t)
{
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                 mix(from.height(), to.height()));
}

// One runner shared by all strips of the process. While it is empty, startSystemDrag() runs the
// drag through QDrag itself.
TabBarView::DragRunner &dragRunner()
{
    static TabBarView::DragRunner runner;
    return runner;
}

bool hasFileURLs(const QMimeData *data)
{
    return data && !loadFileURLs(*data).isEmpty();
}

bool hasTabTransfer(const QMimeData *data)
{
    return data && data->hasFormat(TabTransferData::transferMimeType());
}

} // namespace

TabBarView::TabBarView(std::shared_ptr<const PanorelEnvironment> environment, std::shared_ptr<PaneState> pane,
                       bool isFocused, bool showSplitButtons, QWidget *parent)
    : QWidget(parent),
      m_environment(std::move(environment)),
      m_pane(std::move(pane)),
      m_isFocused(isFocused),
      m_showSplitButtons(showSplitButtons)
{
    // What floats over the window leaves it in sight.
    Platform::KeptInSight::mark(this);
    setFixedHeight(barHeight);
    m_tabArea = new TabAreaBackground(this);
    static_cast<TabAreaBackground *>(m_tabArea)->setFocused(isFocused);
    m_viewport = new QWidget(m_tabArea);
    // The viewport is the drop target rather than the bar, so positions in drop events are already
    // in the coordinates the tab row is laid out in.
    m_viewport->setAcceptDrops(true);
    m_viewport->installEventFilter(this);
    m_fade = new ScrollFade(m_viewport);
    m_fade->hide();
    // Without split buttons the pointer stays null, and layoutBar() and syncItems() test it for
    // that reason.
    if (m_showSplitButtons) {
        m_addButton = new SplitMenuButton(this);
        m_addButton->setEntries([this] { return addMenuEntries(); });
    }
    m_controlKeyMonitor = new TabControlShortcutKeyMonitor(this);
    // An unfocused strip shows no hints and can ignore the change; setFocused() syncs the items
    // when focus arrives.
    connect(m_controlKeyMonitor, &TabControlShortcutKeyMonitor::isShortcutHintVisibleChanged, this,
            [this] {
                if (m_isFocused)
                    syncItems();
            });

    // Runs from 0 to 1 and lays the row out anew on each step, so the neighbours make room while
    // the new tab grows. Its duration is set in startInsertion(), from the appearance in force at
    // that time.
    m_insertion = new QVariantAnimation(this);
    m_insertion->setStartValue(0.0);
    m_insertion->setEndValue(1.0);
    m_insertion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_insertion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_insertionProgress = value.toReal();
        relayout(false);
    });
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(springMs);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Items are looked up by id on each step, so one removed in mid-slide is simply passed over.
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        for (auto it = m_slideTo.cbegin(); it != m_slideTo.cend(); ++it) {
            if (TabItemView *item = m_items.value(it.key()))
                item->setGeometry(lerp(m_slideFrom.value(it.key(), *it), *it, value.toReal()));
        }
    });
    // Has no start or end value yet; scrollToSelected() sets both before each run.
    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(springMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setScrollOffset(value.toReal()); });

    if (SplitViewController *model = m_environment->controller) {
        connect(model, &SplitViewController::zoomedPaneIdChanged, this, &TabBarView::syncItems);
        connect(model, &SplitViewController::draggingTabChanged, this, &TabBarView::onDraggingTabChanged);
        connect(model, &SplitViewController::dragSourcePaneIdChanged, this, [this] {
            syncItems();
            relayout(true);
        });
    }
    if (PanorelController *controller = m_environment->panorelController)
        connect(controller, &PanorelController::configurationChanged, this, &TabBarView::onConfigurationChanged);
    connectPane();
    m_knownTabIds.clear();
    // The present count is the baseline, so the tabs the pane already has do not pass for an
    // insertion at the next change.
    m_lastTabCount = m_pane->tabs().size();
    // The widgets must exist before layoutBar() gives them their places.
    syncItems();
    layoutBar();
}

TabBarView::~TabBarView() = default;

void TabBarView::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

const PanorelConfiguration::Appearance &TabBarView::appearance() const
{
    // Stands in when there is no controller, so callers can read the appearance without a null
    // check.
    static const PanorelConfiguration::Appearance fallback;
    const PanorelController *controller = m_environment->panorelController;
    return controller ? controller->configuration().appearance : fallback;
}

void TabBarView::connectPane()
{
    for (const auto &connection : std::as_const(m_paneConnections))
        disconnect(connection);
    m_paneConnections = {
        connect(m_pane.get(), &PaneState::tabsChanged, this, &TabBarView::onTabsChanged),
        connect(m_pane.get(), &PaneState::selectedTabIdChanged, this, &TabBarView::onSelectionChanged),
    };
}

void TabBarView::setPane(std::shared_ptr<PaneState> pane)
{
    if (pane == m_pane)
        return;
    m_pane = std::move(pane);
    connectPane();
    // The new record is treated as a change of tabs, compared with the ids and count last seen.
    // Items are kept by tab id, so tabs that are in both records keep their widgets.
    onTabsChanged();
}

void TabBarView::setFocused(bool focused)
{
    if (focused == m_isFocused)
        return;
    m_isFocused = focused;
    static_cast<TabAreaBackground *>(m_tabArea)->setFocused(focused);
    syncItems();
}

// Takes the strip out of use; a second call does nothing. Normally it is deleted on the next turn,
// but during a system drag the deletion is left to startSystemDrag(), which checks m_retired once
// the drag's loop has returned.
void TabBarView::retire()
{
    if (m_retired)
        return;
    m_retired = true;
    m_controlKeyMonitor->stop();
    if (!m_systemDragRunning) {
        hide();
        deleteLater();
        return;
    }
    // The drag's own loop is running inside this strip: keep it alive, out of the window.
    hide();
    // Without a parent the strip is not destroyed along with the widgets it used to sit in.
    setParent(nullptr);
}

TabItemView *TabBarView::tabItem(const QUuid &tabId) const
{
    return m_items.value(tabId);
}

bool TabBarView::showsFullSaturation() const
{
    const SplitViewController *model = m_environment->controller;
    return m_isFocused || (model && TabStripDrop::isSourcePane(*model, m_pane->id()));
}

QList<AddMenuEntry> TabBarView::addMenuEntries() const
{
    return TabBarAddMenu::entries(m_environment->panorelController, m_pane->id(),
                                  m_environment->addButtonMenuBuilder);
}

// The tab row

void TabBarView::onTabsChanged()
{
    // Works from the difference to the last seen count and ids. From A, B to A, X, B with B
    // selected, the first new tab is X at index 1, ahead of B at index 2, so B counts as pushed. A
    // change that keeps the count starts and stops no insertion.
    const QList<TabItem> &tabs = m_pane->tabs();
    const qsizetype count = tabs.size();
    // Tabs put in before the shown one (files opened together behind it) push it along:
    // it is kept in sight, also once the new tab has grown to its width.
    bool shownTabPushed = false;
    if (count > m_lastTabCount) {
        if (const auto index = TabStripDrop::firstNewTab(tabs, m_knownTabIds)) {
            // Index, progress and generation are set before startInsertion(), which clears the
            // index again at once when nothing can be animated.
            m_insertedTabIndex = *index;
            m_insertionProgress = 0;
            ++m_insertionGeneration;
            startInsertion();
            const std::optional<QUuid> selected = m_pane->selectedTabId();
            shownTabPushed = selected && m_knownTabIds.contains(*selected) && *index < m_pane->indexOfTab(*selected);
            // A growing new tab moves it further until it ends growing.
            m_keepShownTabInSight = m_insertedTabIndex && (m_keepShownTabInSight || shownTabPushed);
        }
    } else if (count < m_lastTabCount) {
        // After a removal the stored index could point at another tab, so a growing tab takes its
        // full width right away.
        m_insertion->stop();
        m_insertedTabIndex.reset();
    }
    // Replaced only after the comparison above; done earlier, a new tab would already count as
    // known.
    m_knownTabIds.clear();
    for (const TabItem &tab : tabs)
        m_knownTabIds.insert(tab.id);
    m_lastTabCount = count;
    syncItems();
    relayout(false);
    // Comes after relayout(), because scrollToSelected() reads the row rectangles that relayout()
    // has just written.
    if (shownTabPushed && m_hasBeenShown)
        scrollToSelected(false, false);
}

void TabBarView::startInsertion()
{
    m_insertion->stop();
    // With animations off or the strip out of view there is no growth to show: the index is
    // cleared and the next relayout() uses final widths.
    if (!appearance().enableAnimations || !isVisible()) {
        m_insertedTabIndex.reset();
        m_insertionProgress = 1;
        return;
    }
    const int generation = m_insertionGeneration;
    // Converts seconds to milliseconds, so 0.2 gives 200; a response of 0 still gives 1, which
    // keeps the animation running to its end and its finished handler called.
    m_insertion->setDuration(std::max(1, int(std::lround(appearance().tabAnimationResponse * 1000))));
    // The handler is connected anew for each run with its own generation. Without this the
    // handlers of former runs would pile up and all be called.
    disconnect(m_insertion, &QVariantAnimation::finished, this, nullptr);
    connect(m_insertion, &QVariantAnimation::finished, this, [this, generation] {
        m_insertionProgress = 1;
        // A newer insertion keeps its own index.
        if (m_insertionGeneration == generation)
            m_insertedTabIndex.reset();
        relayout(false);
        // Reads the flag and clears it in one step, so the last correction happens once per run,
        // after the tab has its final width.
        if (std::exchange(m_keepShownTabInSight, false))
            scrollToSelected(false, false);
    });
    m_insertion->start();
}

void TabBarView::onSelectionChanged()
{
    // Comes before the early return, so that the items lose their selected look even when no tab
    // is selected any more.
    syncItems();
    if (!m_pane->selectedTabId())
        return;
    // A running insertion, or a click, moves the row without animation.
    scrollToSelected(false, !m_insertedTabIndex && !m_selectingByClick);
}

void TabBarView::onDraggingTabChanged()
{
    const SplitViewController *model = m_environment->controller;
    // While a tab is still being dragged, the drop state belongs to the drop handlers and is left
    // alone here.
    if (model && !model->draggingTab()) {
        // No drop gap stays open once a drag has ended or gone to another strip.
        m_dropLifecycle = TabDropLifecycle::Idle;
        m_dropTargetIndex.reset();
    }
    syncItems();
    relayout(true);
}

void TabBarView::onConfigurationChanged()
{
    const TabShortcutHintVisibility visibility = appearance().tabShortcutHintVisibility;
    // Before the first show the monitor is left untouched, since showEvent() gives it the
    // visibility valid at that time and starts it.
    if (visibility != m_controlKeyMonitor->visibility() && m_hasBeenShown) {
        m_controlKeyMonitor->setVisibility(visibility);
        if (visibility == TabShortcutHintVisibility::Hidden)
            m_controlKeyMonitor->stop();
        else
            startHintMonitor();
    }
    syncItems();
    layoutBar();
}

// Brings the widgets in line with the pane's tabs: makes the missing ones, hands inputs to all and
// removes those whose tab is gone. It places nothing, so a change that affects widths or positions
// needs relayout() as well.
void TabBarView::syncItems()
{
    const SplitViewController *model = m_environment->controller;
    const PanorelController *controller = m_environment->panorelController;
    const QList<TabItem> &tabs = m_pane->tabs();
    const bool fullColour = showsFullSaturation();
    // The extensions come from an optional callback, which is tested before the call and asked
    // once per sync for all items.
    const QSet<QString> hidden = controller && controller->configuration().hiddenTitleExtensions
                                     ? controller->configuration().hiddenTitleExtensions()
                                     : QSet<QString>();

    QSet<QUuid> present;
    for (int i = 0; i < tabs.size(); ++i) {
        const TabItem &tab = tabs.at(i);
        present.insert(tab.id);
        TabItemView *item = m_items.value(tab.id);
        if (!item)
            item = makeItem(tab.id);
        TabItemView::Inputs inputs;
        inputs.tab = tab;
        inputs.paneId = m_pane->id();
        inputs.isSelected = m_pane->selectedTabId() == tab.id;
        inputs.showsZoomIndicator = inputs.isSelected && model && model->zoomedPaneId() == m_pane->id();
        inputs.appearance = appearance();
        inputs.hiddenTitleExtensions = hidden;
        inputs.saturation = fullColour ? 1 : 0;
        // The digit depends on both position and tab count, so adding or closing one tab can
        // change it for the others; this is one reason why every item gets new inputs.
        inputs.controlShortcutDigit = TabControlShortcutHintPolicy::shortcutDigit(i, int(tabs.size()));
        inputs.showsControlShortcutHint = m_isFocused && m_controlKeyMonitor->isShortcutHintVisible();
        inputs.shortcutModifierSymbol = m_controlKeyMonitor->shortcutModifierSymbol();
        item->setInputs(inputs);
    }
    // keys() returns a copy of the ids, which lets removeItem() take entries out of the hash
    // during the loop.
    for (const QUuid &id : m_items.keys()) {
        if (!present.contains(id))
            removeItem(id);
    }
    if (m_addButton) {
        const QColor tint = TabBarColors::nsColorSplitActionIcon(appearance(), false, palette());
        // The grey is weighted by how bright each channel looks: a tint of (64, 128, 32) becomes
        // (91, 91, 91). The opacity is carried over separately, as the three-value constructor
        // makes an opaque colour.
        const int grey = qGray(tint.rgb());
        QColor dimmed(grey, grey, grey);
        dimmed.setAlphaF(tint.alphaF());
        m_addButton->setTint(fullColour ? tint : dimmed);
    }
}

TabItemView *TabBarView::makeItem(const QUuid &tabId)
{
    auto *item = new TabItemView(m_environment->tabContextMenuBuilder, m_viewport);
    m_items.insert(tabId, item);
    installItemHandlers(item);
    item->show();
    // A new child is stacked on top of its siblings, so the fade has to be lifted over it again.
    m_fade->raise();
    return item;
}

void TabBarView::installItemHandlers(TabItemView *item)
{
    // Each handler acts on the tab and pane the item shows when it runs, copied first since
    // the action may sync the item; an item removed from the strip acts no more.
    const auto shown = [this, item]() -> const TabItemView::Inputs * {
        return m_items.value(item->inputs().tab.id) == item ? &item->inputs() : nullptr;
    };
    item->onSelect = [this, shown] {
        const TabItemView::Inputs *inputs = shown();
        const QPointer<PanorelController> controller = m_environment->panorelController;
        if (!inputs || !controller)
            return;
        const TabID id(inputs->tab.id);
        // Set just for the length of the call, so it works for a selection signal that arrives
        // while selectTab() is still running.
        m_selectingByClick = true;
        controller->selectTab(id);
        m_selectingByClick = false;
        // Sent for each click that reaches the controller, also when the tab was selected already.
        emit tabChosen(id.uuid());
    };
    item->onClose = [this, shown] {
        const TabItemView::Inputs *inputs = shown();
        // A pinned tab's close does nothing.
        if (!inputs || inputs->tab.isPinned || !m_environment->panorelController)
            return;
        const TabID id(inputs->tab.id);
        const PaneID pane = inputs->paneId;
        m_environment->panorelController->closeTab(id, pane);
    };
    item->onZoomToggle = [this, shown] {
        const TabItemView::Inputs *inputs = shown();
        if (!inputs || !m_environment->controller)
            return;
        const PaneID pane = inputs->paneId;
        m_environment->controller->togglePaneZoom(pane);
    };
    connect(item, &TabItemView::dragChanged, this, [this, shown](const QPointF &travel, const QPoint &globalPos) {
        if (const TabItemView::Inputs *inputs = shown()) {
            // A copy, because handling the drag can sync the item and overwrite the inputs this
            // pointer leads to.
            const TabItem tab = inputs->tab;
            handleReorderChanged(tab, travel, globalPos);
        }
    });
    connect(item, &TabItemView::dragEnded, this, [this, shown] {
        if (const TabItemView::Inputs *inputs = shown()) {
            const TabItem tab = inputs->tab;
            handleReorderEnded(tab);
        }
    });
    connect(item, &TabItemView::dragCancelled, this, [this, shown] {
        if (const TabItemView::Inputs *inputs = shown()) {
            const TabItem tab = inputs->tab;
            handleReorderCancelled(tab);
        }
    });
}

void TabBarView::removeItem(const QUuid &tabId)
{
    // Out of the map first: from here on the item's handlers find no match and do nothing, and if
    // a tab with this id comes back during the fade it gets a widget of its own.
    TabItemView *item = m_items.take(tabId);
    if (!item)
        return;
    // A fading item takes no more clicks or gestures.
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!appearance().enableAnimations || !isVisible() || !item->isVisible()) {
        disposeItem(item);
        return;
    }
    // A removed tab fades out where it was.
    auto *effect = new QGraphicsOpacityEffect(item);
    item->setGraphicsEffect(effect);
    // The animation is a child of the item, and the effect belongs to it too, so both go when it
    // is deleted.
    auto *fade = new QPropertyAnimation(effect, "opacity", item);
    fade->setDuration(removalMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this, item = QPointer<TabItemView>(item)] {
        if (item)
            disposeItem(item);
    });
    fade->start();
}

void TabBarView::disposeItem(TabItemView *item)
{
    // A system drag runs a nested event loop, which could carry out a deleteLater() while the
    // item's handler is still on the stack. Until that loop returns, the item is therefore parked
    // in m_disposed.
    item->hide();
    // An item may be inside its own event handler (its close button, or the gesture that
    // started a drag between strips): it goes once that has returned.
    if (m_systemDragRunning)
        m_disposed.append(item);
    else
        item->deleteLater();
}

void TabBarView::layoutBar()
{
    // In a bar 400 wide the button takes 24 + 2 * 4 = 32, leaving 400 - 4 - 32 = 364 for the tabs.
    // The button then starts at 4 + 364 + 4 = 372 and ends at 396, 4 short of the edge. Without a
    // button the tabs reach the right edge.
    const int buttonWidth = m_addButton ? SplitMenuButton::buttonSize + 2 * SplitMenuButton::sidePadding : 0;
    const int areaWidth = std::max(0, width() - barPadding - buttonWidth);
    m_tabArea->setGeometry(barPadding, barPadding, areaWidth, tabAreaHeight);
    m_viewport->setGeometry(m_tabArea->rect());
    if (m_addButton) {
        m_addButton->move(barPadding + areaWidth + SplitMenuButton::sidePadding,
                          barPadding + (tabAreaHeight - SplitMenuButton::buttonSize) / 2);
    }
    relayout(false);
}

std::optional<int> TabBarView::liftedTabIndex() const
{
    const SplitViewController *model = m_environment->controller;
    return model ? TabStripDrop::liftedTabIndex(*model, *m_pane) : std::nullopt;
}

// Measures the row, then works out two places for each tab: one in the row itself, kept in
// m_rowRects for scrolling, and one in the viewport, with inset, scroll and reorder offset added,
// which the widget gets. With animation the widgets slide there, otherwise they are set at once.
void TabBarView::relayout(bool animated)
{
    const QList<TabItem> &tabs = m_pane->tabs();
    const auto &look = appearance();
    TabBarLayout layout;
    layout.dropTargetIndex = m_dropTargetIndex;
    layout.liftedTabIndex = liftedTabIndex();
    layout.spacing = 0;
    layout.maxTabWidth = look.tabMaxWidth;
    layout.minTabWidth = look.tabMinWidth;
    layout.expandToFill = look.tabsExpandToFill;
    layout.insertedTabIndex = m_insertedTabIndex;
    layout.insertionProgress = m_insertionProgress;

    const qreal available = std::max<qreal>(0, m_viewport->width() - 2 * TabStripDrop::rowInset);
    TabBarLayout::CacheData cache;
    const QList<qreal> heights(tabs.size(), TabItemView::itemHeight);
    m_rowWidth = layout.sizeThatFits(available, heights, cache).width();
    // Needs the new row width and must come before the positions are worked out: after a tab
    // closes, the old offset may lie beyond the end of the shorter row.
    clampScroll();
    const QList<TabBarLayout::Placement> placements =
        layout.placeSubviews(QRectF(0, 2, m_rowWidth, TabItemView::itemHeight), int(tabs.size()), cache);

    QHash<QUuid, qreal> widths;
    QHash<QUuid, QRect> targets;
    m_rowRects.clear();
    QUuid dragged;
    for (int i = 0; i < tabs.size() && i < placements.size(); ++i) {
        const TabItem &tab = tabs.at(i);
        TabItemView *item = m_items.value(tab.id);
        if (!item)
            continue;
        const TabBarLayout::Placement &place = placements.at(i);
        const qreal width = place.proposedSize.width();
        widths.insert(tab.id, width);
        // Left free of scroll and reorder offset, so these rectangles stay valid while the row
        // scrolls.
        const QRectF inRow(place.leadingCenter.x(), 2, width, TabItemView::itemHeight);
        m_rowRects.insert(tab.id, inRow);
        // A tab at 150 in the row, with the row scrolled by 100, lands at 50 plus the inset; a
        // running reorder then shifts it further.
        const qreal x = TabStripDrop::rowInset - m_scrollOffset + inRow.x() + TabReorder::offset(m_reorderState, tab.id, i);
        targets.insert(tab.id, QRect(int(std::lround(x)), 2, int(std::lround(width)), TabItemView::itemHeight));
        // A lifted tab stays in the row, invisible and without width.
        const SplitViewController *model = m_environment->controller;
        item->setVisible(!(model && TabStripDrop::isTabLifted(*model, m_pane->id(), tab.id)));
        // The tab under the pointer is drawn over its neighbours, and startSlide() learns its id
        // so that it does not lag behind the pointer.
        if (m_reorderState && m_reorderState->tabId == tab.id) {
            dragged = tab.id;
            item->raise();
        }
    }
    if (widths != m_tabWidths)
        m_tabWidths = widths;

    if (animated && look.enableAnimations && isVisible())
        startSlide(targets, dragged);
    else {
        // A slide still running would otherwise move the items towards its older targets on its
        // next step.
        m_slide->stop();
        for (auto it = targets.cbegin(); it != targets.cend(); ++it)
            m_items.value(it.key())->setGeometry(*it);
    }

    m_fade->setGeometry(0, 0, fadeWidth, m_viewport->height());
    static_cast<ScrollFade *>(m_fade)->colour = TabBarColors::barBackground(look, palette());
    m_fade->setVisible(showsScrollFade());
    // Done last, because raising a dragged item above has put that item over the fade.
    m_fade->raise();
}

void TabBarView::startSlide(const QHash<QUuid, QRect> &targets, const QUuid &direct)
{
    // Each item starts from where it stands now, even in the middle of an earlier slide, so a new
    // target causes no jump.
    m_slide->stop();
    m_slideFrom.clear();
    m_slideTo.clear();
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        TabItemView *item = m_items.value(it.key());
        // The dragged tab follows the pointer directly.
        if (it.key() == direct || item->geometry() == *it) {
            item->setGeometry(*it);
            continue;
        }
        m_slideFrom.insert(it.key(), item->geometry());
        m_slideTo.insert(it.key(), *it);
    }
    if (!m_slideTo.isEmpty())
        m_slide->start();
}

bool TabBarView::showsScrollFade() const
{
    // An offset of up to one point does not count as scrolled, so a rounding remainder shows no
    // fade.
    return appearance().showScrollFadeOverlay && m_scrollOffset > 1;
}

void TabBarView::clampScroll()
{
    // A row of 500 in a viewport of 300 can scroll by 200 plus both insets. A row that fits gives
    // 0, which pulls the offset back to the start.
    const qreal maximum = std::max<qreal>(0, m_rowWidth + 2 * TabStripDrop::rowInset - m_viewport->width());
    m_scrollOffset = std::clamp<qreal>(m_scrollOffset, 0, maximum);
}

void TabBarView::setScrollOffset(qreal offset)
{
    const qreal before = m_scrollOffset;
    m_scrollOffset = offset;
    clampScroll();
    // Compared after clamping, so wheeling on at either end of the row causes no further layout.
    if (m_scrollOffset != before)
        relayout(false);
}

void TabBarView::scrollToSelected(bool centred, bool animated)
{
    const auto selected = m_pane->selectedTabId();
    // A tab has no rectangle until relayout() has placed it; there is nothing to scroll to before
    // that.
    if (!selected || !m_rowRects.contains(*selected))
        return;
    const QRectF place = m_rowRects.value(*selected);
    const qreal visible = m_viewport->width() - 2 * TabStripDrop::rowInset;
    // Unless centring is asked for, the row moves as little as needed. With an offset of 100 and
    // 300 visible, the span 100 to 400 is in sight: a tab at 380 to 460 gives 460 - 300 = 160, one
    // at 60 to 140 gives 60, and one at 200 to 280 leaves the offset as it is.
    qreal target = m_scrollOffset;
    if (centred)
        target = place.center().x() - visible / 2;
    else if (place.left() < m_scrollOffset)
        target = place.left();
    else if (place.right() > m_scrollOffset + visible)
        target = place.right() - visible;
    // Stopped on both paths, since a scroll still running would overwrite the new offset on its
    // next step.
    m_scroll->stop();
    if (!animated || !appearance().enableAnimations || !isVisible()) {
        setScrollOffset(target);
        return;
    }
    m_scroll->setStartValue(m_scrollOffset);
    m_scroll->setEndValue(target);
    m_scroll->start();
}

void TabBarView::resizeEvent(QResizeEvent *)
{
    layoutBar();
    // A strip made narrower (a side column opened, a split) keeps its selected tab in
    // sight, whole, instead of cutting it at its edge.
    if (m_hasBeenShown)
        scrollToSelected(false, false);
}

void TabBarView::showEvent(QShowEvent *)
{
    if (m_hasBeenShown)
        return;
    m_hasBeenShown = true;
    // The constructor leaves this set empty; once filled, a later insertion is judged against the
    // tabs the strip is first shown with.
    m_knownTabIds.clear();
    for (const TabItem &tab : m_pane->tabs())
        m_knownTabIds.insert(tab.id);
    // Fills the row rectangles that the centring on the next line depends on.
    relayout(false);
    scrollToSelected(true, false);
    m_controlKeyMonitor->setVisibility(appearance().tabShortcutHintVisibility);
    if (m_controlKeyMonitor->visibility() != TabShortcutHintVisibility::Hidden)
        startHintMonitor();
}

void TabBarView::hideEvent(QHideEvent *)
{
    if (!m_hasBeenShown)
        return;
    // Lets the next show centre the selected tab and start the monitor again.
    m_hasBeenShown = false;
    m_controlKeyMonitor->stop();
}

void TabBarView::startHintMonitor()
{
    // Set at each start, as the strip may have come into another window since the last one.
    m_controlKeyMonitor->setHostWindow(window());
    m_controlKeyMonitor->start();
}

// Reordering inside the strip

void TabBarView::handleReorderChanged(const TabItem &tab, const QPointF &travel, const QPoint &globalPos)
{
    const PanorelController *controller = m_environment->panorelController;
    if (!controller || !controller->configuration().allowTabReordering)
        return;
    if (m_reorderState && m_reorderState->tabId != tab.id)
        return; // another tab's drag owns the strip
    const std::optional<qreal> pointerX =
        window() && isVisible() ? std::optional<qreal>(mapFromGlobal(globalPos).x()) : std::nullopt;
    // Tested before any reorder state is made, so a tab pulled straight out of the strip starts a
    // system drag without a reorder first.
    if (TabReorder::leavesStrip(travel.y(), pointerX, width())) {
        startSystemDrag(tab);
        return;
    }
    const int from = int(m_pane->indexOfTab(tab.id));
    if (from < 0)
        return;
    // The first movement selects the tab and fixes its source index and width; later ones update
    // just the offset and destination.
    if (!m_reorderState) {
        m_selectingByClick = true;
        m_environment->panorelController->selectTab(TabID(tab.id));
        m_selectingByClick = false;
        m_reorderState = TabReorderState{tab.id, from, from, 0, TabReorder::widthOf(m_tabWidths, tab.id)};
    }
    // The travel is assigned, not added up, so a skipped movement leaves no lasting error.
    m_reorderState->dragOffset = travel.x();
    m_reorderState->destinationIndex = TabReorder::destination(m_pane->tabs(), from, travel.x(), m_tabWidths);
    relayout(true);
}

void TabBarView::handleReorderEnded(const TabItem &tab)
{
    if (!m_reorderState || m_reorderState->tabId != tab.id)
        return;
    // Copied and cleared before the controller is called: its signals can lay the row out again,
    // and a state still set would shift the tab by the old drag offset.
    const TabReorderState finished = *m_reorderState;
    m_reorderState.reset();
    PanorelController *controller = m_environment->panorelController;
    if (controller) {
        m_selectingByClick = true;
        // Through the controller, so the new order reaches the tab store and survives a restart.
        if (finished.sourceIndex != finished.destinationIndex)
            controller->reorderTab(TabID(tab.id),
                                   TabReorder::insertionPosition(finished.sourceIndex, finished.destinationIndex));
        else
            controller->selectTab(TabID(tab.id));
        m_selectingByClick = false;
    }
    relayout(false);
}

void TabBarView::handleReorderCancelled(const TabItem &tab)
{
    if (!m_reorderState || m_reorderState->tabId != tab.id)
        return;
    // During the drag the tabs are only drawn shifted and the pane's order is untouched, so
    // dropping the state is enough to put the tab back.
    m_reorderState.reset();
    relayout(false);
}

// Drags out of the strip

void TabBarView::startSystemDrag(const TabItem &tab)
{
    SplitViewController *model = m_environment->controller;
    if (!model || !window() || !isVisible())
        return; // no place to drag from yet: the reorder goes on
    // Encoded before any drag state is set, so a tab that cannot travel leaves nothing behind.
    const auto json = TabTransferData{tab, m_pane->id().id(), TabTransferData::currentProcessId()}.encoded();
    if (!json) {
        // Also ends the items' gestures, so further movement of the same press does not try the
        // failed encoding over and over.
        resetDragState();
        return;
    }
    // Measured before the lift below collapses the tab in the row.
    const qreal width = m_tabWidths.value(tab.id, TabStripDrop::unmeasuredDragImageWidth);
    // Reorder state and gesture end before beginTabDrag(), because the model's signals can lay the
    // row out while that call runs.
    m_reorderState.reset();
    if (TabItemView *item = m_items.value(tab.id))
        item->endGesture();
    model->beginTabDrag(tab, m_pane->id());

    // The drag takes ownership of the data once it is set, so nothing here deletes it.
    auto *data = new QMimeData;
    data->setData(TabTransferData::transferMimeType(), *json);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragImage(tab, width));
    // Puts the pointer at the middle of the image: (60, 13) for a tab 120 wide.
    drag->setHotSpot(QPoint(int(std::lround(width / 2)), int(dragImageHeight / 2)));

    // Read by retire() and disposeItem() while the loop below runs; both put off deletions as long
    // as it is set.
    m_systemDragRunning = true;
    const QPointer<TabBarView> self(this);
    if (dragRunner())
        dragRunner()(*drag);
    else
        drag->exec(Qt::MoveAction);
    // The session's end is handled one turn later, whatever became of this strip meanwhile.
    QTimer::singleShot(0, model, [model] { model->endTabDrag(); });
    // The strip can be destroyed while the drag runs. The drag object is its child and went with
    // it, so neither it nor a member may be touched then.
    if (!self)
        return;
    drag->deleteLater();
    m_systemDragRunning = false;
    for (const QPointer<TabItemView> &item : std::as_const(m_disposed)) {
        if (item)
            item->deleteLater();
    }
    m_disposed.clear();
    // Makes good the deletion that retire() put off; a strip still in use is laid out again
    // instead.
    if (m_retired)
        deleteLater();
    else
        relayout(false);
}

void TabBarView::resetDragState()
{
    m_reorderState.reset();
    for (const QPointer<TabItemView> &item : std::as_const(m_items)) {
        if (item)
            item->endGesture();
    }
    if (SplitViewController *model = m_environment->controller)
        model->endTabDrag();
    relayout(false);
}

QPixmap TabBarView::dragImage(const TabItem &tab, qreal width) const
{
    const PanorelController *controller = m_environment->panorelController;
    const QSet<QString> hidden = controller && controller->configuration().hiddenTitleExtensions
                                     ? controller->configuration().hiddenTitleExtensions()
                                     : QSet<QString>();
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and rounded up: 120 by 26 at a ratio of 1.5 gives 180
    // by 39. Once the ratio is set, the painting below works in logical points.
    QPixmap image(QSize(int(std::ceil(width * ratio)), int(std::ceil(dragImageHeight * ratio))));
    image.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, which would show outside the rounded corners.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width, dragImageHeight);
    QPainterPath shape;
    shape.addRoundedRect(bounds, dragImageRadius, dragImageRadius);
    painter.fillPath(shape, palette().color(QPalette::Base));
    QFont font = QApplication::font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    // The width is held at 0 or more, as a tab narrower than 24 would otherwise give a negative
    // text area.
    painter.drawText(QRectF(24, 0, std::max<qreal>(0, width - 24), dragImageHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     TabItemStyling::displayTitle(tab, hidden));
    return image;
}

// Drops onto the strip

bool TabBarView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        // The answer matters beyond this event: Qt sends move and drop events to a widget only
        // after it has accepted the enter.
        if (dropEntered(enter))
            enter->accept();
        else
            enter->ignore();
        return true;
    }
    case QEvent::DragMove:
        dropUpdated(static_cast<QDragMoveEvent *>(event));
        return true;
    case QEvent::DragLeave:
        dropExited();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (performDrop(drop))
            drop->accept();
        else
            drop->ignore();
        return true;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Touchpads report pixels, which are used as they are. A plain wheel reports angles: one
        // notch of 120 becomes 30 points.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
        // Sideways movement wins; without it a vertical wheel scrolls the row. Turning down gives
        // -30, which raises the offset by 30 and moves towards later tabs.
        setScrollOffset(m_scrollOffset - (delta.x() != 0 ? delta.x() : delta.y()));
        return true;
    }
    case QEvent::Resize:
        // The viewport's width decides how wide the tabs are and how far they scroll; false lets
        // it go on with its own resize handling.
        relayout(false);
        return false;
    default:
        return false;
    }
}

int TabBarView::indexForLocation(const QPointF &point) const
{
    // Uses the widths of the last layout together with the present scroll offset, so it is valid
    // only after relayout() has run.
    return TabStripDrop::indexForLocation(point.x(), m_scrollOffset, m_pane->tabs(), m_tabWidths);
}

void TabBarView::setDropTarget(std::optional<int> index)
{
    // A hovering drag sends many moves over the same gap; only a change of gap starts a new slide.
    if (index == m_dropTargetIndex)
        return;
    m_dropTargetIndex = index;
    relayout(true);
}

bool TabBarView::dropEntered(QDropEvent *event)
{
    const SplitViewController *model = m_environment->controller;
    const QMimeData *data = event->mimeData();
    if (!model || !TabStripDrop::accepts(*model, hasFileURLs(data), hasTabTransfer(data)))
        return false;
    m_dropLifecycle = TabDropLifecycle::Hovering;
    setDropTarget(indexForLocation(event->position()));
    event->setDropAction(hasFileURLs(data) ? Qt::CopyAction : Qt::MoveAction);
    return true;
}

void TabBarView::dropUpdated(QDropEvent *event)
{
    // The drag can end in the model while moves still arrive here. The lifecycle is idle by then,
    // and such a move must not open the gap again.
    if (m_dropLifecycle == TabDropLifecycle::Hovering) {
        setDropTarget(indexForLocation(event->position()));
        event->setDropAction(hasFileURLs(event->mimeData()) ? Qt::CopyAction : Qt::MoveAction);
    } else {
        event->setDropAction(Qt::MoveAction);
    }
    event->accept();
}

void TabBarView::dropExited()
{
    m_dropLifecycle = TabDropLifecycle::Idle;
    setDropTarget(std::nullopt);
}

bool TabBarView::performDrop(QDropEvent *event)
{
    // Read before the gap is closed below, so the tab lands in the gap the user saw. The position
    // is the fallback when no gap was open.
    const int index = m_dropTargetIndex.value_or(indexForLocation(event->position()));
    m_dropLifecycle = TabDropLifecycle::Idle;
    setDropTarget(std::nullopt);
    SplitViewController *model = m_environment->controller;
    PanorelController *controller = m_environment->panorelController;
    if (!model || !controller)
        return false;

    const QMimeData *data = event->mimeData();
    if (hasFileURLs(data)) {
        // The drop is answered at once; the controller's owner hears of the files a turn later.
        const QList<QUrl> urls = loadFileURLs(*data);
        const PaneID pane = m_pane->id();
        // URLs, pane and index are captured by value, because the event's data is gone by the time
        // this runs. The strip is not captured, so it may be gone too.
        QTimer::singleShot(0, controller, [controller = QPointer<PanorelController>(controller), urls, pane, index] {
            if (controller)
                Q_EMIT controller->fileURLsDropped(urls, pane, DropZone::Center, index);
        });
        event->setDropAction(Qt::CopyAction);
        return true;
    }

    // The tab comes from the model's running drag, not from the dropped data, so this must be read
    // before endTabDrag().
    const auto dragged = TabStripDrop::draggedTab(*model);
    if (!dragged)
        return false;
    model->endTabDrag();
    const TabItem &tab = dragged->first;
    event->setDropAction(Qt::MoveAction);
    if (dragged->second == m_pane->id()) {
        // The index counts gaps with the dragged tab still in the row: for a tab at 1, gaps 1 and
        // 2 both border on it, while gap 3 moves it behind its right neighbour.
        const qsizetype from = m_pane->indexOfTab(tab.id);
        if (from < 0)
            return false;
        // Dropped on its own place, or just behind it: nothing moves.
        if (index != from && index != from + 1)
            controller->reorderTab(TabID(tab.id), index);
        return true;
    }
    // From another pane, the index is a gap in this strip's row, which does not contain the tab
    // yet, so it needs no adjusting.
    controller->moveTab(TabID(tab.id), m_pane->id(), index);
    return true;
}

} // namespace Panorel

#pragma once

#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Internal/Views/TabReorder.h"
#include "PanorelViews/Internal/Views/PanorelEnvironment.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QDrag;
class QDropEvent;
class QVariantAnimation;

namespace Panorel {

class PaneState;
class SplitMenuButton;
class TabControlShortcutKeyMonitor;
class TabItemView;

// Whether a drag the strip takes hovers it.
enum class TabDropLifecycle { Idle, Hovering };

// The tab strip of one pane: a 38-point bar with a horizontally scrolling row of tabs of
// equal width and, when asked, the add button at its end. Clicks and drags on tabs become
// commands of the area's controller: select, close, zoom, reorder by dragging sideways,
// and drag out to another strip, another pane or another window once the pointer leaves
// the strip. It takes dragged tabs of its own area and files dropped from anywhere.
// GUI thread only.
class TabBarView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 38;
    // The height of the scrolling tab area, and the width its row is inset by on each side.
    static constexpr int tabAreaHeight = 30;

    TabBarView(std::shared_ptr<const PanorelEnvironment> environment, std::shared_ptr<PaneState> pane,
               bool isFocused, bool showSplitButtons, QWidget *parent = nullptr);
    ~TabBarView() override;

    const std::shared_ptr<PaneState> &pane() const { return m_pane; }
    // A restored tree brings a new record for the same pane.
    void setPane(std::shared_ptr<PaneState> pane);
    bool isFocused() const { return m_isFocused; }
    void setFocused(bool focused);

    // Runs a drag between strips to its end; by default the platform's own drag loop.
    // Tests stand in for it to drop somewhere while the drag is running.
    using DragRunner = std::function<Qt::DropAction(QDrag &)>;
    static void setDragRunner(DragRunner runner);

    // The owner is done with the strip. While a drag of one of its tabs is running the strip
    // lives on out of sight and goes once the drag is over; otherwise it goes now.
    void retire();
    bool isRunningSystemDrag() const { return m_systemDragRunning; }

    // What the strip shows and holds, for its owner and for tests.
    TabItemView *tabItem(const QUuid &tabId) const;
    SplitMenuButton *addButton() const { return m_addButton; }
    QWidget *scrollArea() const { return m_viewport; }
    TabControlShortcutKeyMonitor *controlKeyMonitor() const { return m_controlKeyMonitor; }
    std::optional<int> dropTargetIndex() const { return m_dropTargetIndex; }
    TabDropLifecycle dropLifecycle() const { return m_dropLifecycle; }
    const std::optional<TabReorderState> &reorderState() const { return m_reorderState; }
    const QHash<QUuid, qreal> &tabWidths() const { return m_tabWidths; }
    qreal scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(qreal offset);
    std::optional<int> insertedTabIndex() const { return m_insertedTabIndex; }
    bool showsScrollFade() const;
    bool showsFullSaturation() const;
    // The entries of the add menu for this pane.
    QList<AddMenuEntry> addMenuEntries() const;

signals:
    // The user chose the tab with a click: what it shows is where they go on typing.
    void tabChosen(const QUuid &tabId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const PanorelConfiguration::Appearance &appearance() const;
    void connectPane();
    void onTabsChanged();
    void onSelectionChanged();
    void onDraggingTabChanged();
    void onConfigurationChanged();
    void syncItems();
    TabItemView *makeItem(const QUuid &tabId);
    void installItemHandlers(TabItemView *item);
    void removeItem(const QUuid &tabId);
    void disposeItem(TabItemView *item);
    void layoutBar();
    void relayout(bool animated);
    void startSlide(const QHash<QUuid, QRect> &targets, const QUuid &direct);
    void startInsertion();
    void scrollToSelected(bool centred, bool animated);
    void clampScroll();

    // Reordering inside the strip.
    void handleReorderChanged(const TabItem &tab, const QPointF &travel, const QPoint &globalPos);
    void handleReorderEnded(const TabItem &tab);
    void handleReorderCancelled(const TabItem &tab);

    // Drags out of and onto the strip.
    void startSystemDrag(const TabItem &tab);
    QPixmap dragImage(const TabItem &tab, qreal width) const;
    void resetDragState();
    bool dropEntered(QDropEvent *event);
    void dropUpdated(QDropEvent *event);
    void dropExited();
    bool performDrop(QDropEvent *event);
    int indexForLocation(const QPointF &point) const;
    std::optional<int> liftedTabIndex() const;
    void setDropTarget(std::optional<int> index);

    // Shortcut hints.
    void startHintMonitor();

    std::shared_ptr<const PanorelEnvironment> m_environment;
    std::shared_ptr<PaneState> m_pane;
    bool m_isFocused = false;
    bool m_showSplitButtons = true;

    QWidget *m_tabArea = nullptr;
    QWidget *m_viewport = nullptr;
    QWidget *m_fade = nullptr;
    SplitMenuButton *m_addButton = nullptr;
    QHash<QUuid, QPointer<TabItemView>> m_items;
    QList<QPointer<TabItemView>> m_disposed; // kept until a running drag is over

    std::optional<int> m_dropTargetIndex;
    TabDropLifecycle m_dropLifecycle = TabDropLifecycle::Idle;
    std::optional<TabReorderState> m_reorderState;
    QHash<QUuid, qreal> m_tabWidths;
    QHash<QUuid, QRectF> m_rowRects; // each tab's place in the row, from the last layout
    qreal m_rowWidth = 0;
    qreal m_scrollOffset = 0;
    QSet<QUuid> m_knownTabIds;
    // Tabs were put in before the shown one while a new tab grows: it is kept in sight once
    // the growing ends.
    bool m_keepShownTabInSight = false;
    qsizetype m_lastTabCount = 0;
    std::optional<int> m_insertedTabIndex;
    qreal m_insertionProgress = 1;
    int m_insertionGeneration = 0;
    TabControlShortcutKeyMonitor *m_controlKeyMonitor = nullptr;

    QVariantAnimation *m_insertion = nullptr;
    QVariantAnimation *m_slide = nullptr;
    QVariantAnimation *m_scroll = nullptr;
    QHash<QUuid, QRect> m_slideFrom, m_slideTo;
    bool m_hasBeenShown = false;
    bool m_selectingByClick = false;
    bool m_systemDragRunning = false;
    bool m_retired = false;
    QList<QMetaObject::Connection> m_paneConnections;
};

} // namespace Panorel

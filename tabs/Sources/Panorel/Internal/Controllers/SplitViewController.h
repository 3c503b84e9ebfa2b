#pragma once

#include "Panorel/Internal/Controllers/PaneLeafCache.h"
#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Models/SplitState.h"
#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/Types/NavigationDirection.h"

#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

namespace Panorel {

// The pair a pane close answers: the split that was removed and the node that took its place.
struct CollapsedSplit
{
    std::shared_ptr<SplitState> split;
    SplitNode sibling;
};

// The internal, observable model of one split/tab area: the split tree, the focused and
// zoomed panes, a tab drag in progress, the measured frame, and the per-tab view cache.
// It changes the tree and the focus and signals structure changes;
// storing and delegate calls are the public controller's work. GUI thread only.
class SplitViewController final : public QObject
{
    Q_OBJECT

public:
    // The given tree (no pane focused), or one new focused pane holding the initial tab.
    explicit SplitViewController(const std::optional<SplitNode> &rootNode = std::nullopt,
                                 const std::optional<TabItem> &initialTab = std::nullopt, QObject *parent = nullptr);

    const SplitNode &rootNode() const { return m_rootNode; }
    void setRootNode(const SplitNode &node); // silent when the root id is unchanged

    std::optional<PaneID> zoomedPaneId() const { return m_zoomedPaneId; }
    void setZoomedPaneId(const std::optional<PaneID> &id);

    const std::shared_ptr<PaneState> &focusedPane() const { return m_focusedPane; }
    void setFocusedPane(const std::shared_ptr<PaneState> &pane); // compares pane ids

    // Drag state: observed fields and their unobserved copies, changed together.
    const std::optional<TabItem> &draggingTab() const { return m_draggingTab; }
    void setDraggingTab(const std::optional<TabItem> &tab);
    qint64 dragGeneration() const { return m_dragGeneration; }
    void setDragGeneration(qint64 generation);
    std::optional<PaneID> dragSourcePaneId() const { return m_dragSourcePaneId; }
    void setDragSourcePaneId(const std::optional<PaneID> &id);
    std::optional<TabItem> activeDragTab;
    std::optional<PaneID> activeDragSourcePaneId;
    // A tab drag started from one of this area's tab bars.
    void beginTabDrag(const TabItem &tab, const PaneID &sourcePane);
    // The drag ended or a drop inside the area consumed it.
    void endTabDrag();

    bool isInteractive() const { return m_isInteractive; }
    void setIsInteractive(bool interactive);

    QRectF containerFrame() const { return m_containerFrame; }
    void setContainerFrame(const QRectF &frame);

    bool isExternalUpdateInProgress() const { return m_isExternalUpdateInProgress; }
    void setIsExternalUpdateInProgress(bool inProgress);

    // Files dropped on a pane: stored only, copied from the public controller.
    std::function<bool(const QList<QUrl> &, const PaneID &)> onFileDrop;

    PaneLeafCache &leafCache() { return *m_leafCache; }
    // The cache as its users outside the area hold it: they may outlive this controller.
    std::weak_ptr<PaneLeafCache> sharedLeafCache() const { return m_leafCache; }

    bool isTabBarVisible(const PaneState &pane, const PanorelConfiguration::Appearance &appearance) const;

    std::optional<SplitNode> zoomedNode() const;
    bool clearPaneZoom();
    bool togglePaneZoom(const PaneID &paneId);

    // Splits a pane; the new pane holds newTab (or nothing) and is focused. Answers the new
    // split, none when no pane has the id.
    std::shared_ptr<SplitState> splitPane(const PaneID &paneId, SplitOrientation orientation,
                                          const std::optional<TabItem> &newTab, bool insertFirst);
    std::shared_ptr<SplitState> splitPaneWithTab(const PaneID &paneId, SplitOrientation orientation,
                                                 const TabItem &tab, bool insertFirst);
    // Removes a pane; its sibling takes the parent split's place. None for the last pane
    // or an id that no pane has (then nothing changes and nothing is reported).
    std::optional<CollapsedSplit> closePane(const PaneID &paneId);
    // Adds a tab to a pane (none: the focused pane), selecting it unless told not to.
    void addTab(const TabItem &tab, const std::optional<PaneID> &paneId, std::optional<qsizetype> index,
                bool select = true);
    void navigateFocus(NavigationDirection direction);

    static std::shared_ptr<SplitState> findSplitRecursively(const SplitNode &node, const QUuid &id);
    static QList<std::shared_ptr<SplitState>> collectSplits(const SplitNode &node);

Q_SIGNALS:
    void rootNodeChanged();
    void zoomedPaneIdChanged();
    void focusedPaneChanged();
    void draggingTabChanged();
    void dragGenerationChanged();
    void dragSourcePaneIdChanged();
    void isInteractiveChanged();
    void containerFrameChanged();
    void isExternalUpdateInProgressChanged();
    // After a structural change: zoom, split, pane close, a restored tree.
    void structureChanged();

private:
    std::shared_ptr<SplitState> splitWith(const PaneID &paneId, SplitOrientation orientation,
                                          const std::optional<TabItem> &tab, bool insertFirst);
    SplitNode splitNodeRecursively(const SplitNode &node, const PaneID &target, SplitOrientation orientation,
                                   const std::optional<TabItem> &tab, bool insertFirst,
                                   std::shared_ptr<SplitState> &created);
    struct CloseStep
    {
        std::optional<SplitNode> node;
        std::optional<PaneID> focusTarget;
    };
    CloseStep closePaneRecursively(const SplitNode &node, const PaneID &target,
                                   std::optional<CollapsedSplit> &collapsed);
    static std::optional<PaneID> findBestNeighbor(const QRectF &from, const PaneID &currentPaneId,
                                                  NavigationDirection direction, const QList<PaneBounds> &all);

    SplitNode m_rootNode;
    std::optional<PaneID> m_zoomedPaneId;
    std::shared_ptr<PaneState> m_focusedPane;
    std::optional<TabItem> m_draggingTab;
    qint64 m_dragGeneration = 0;
    std::optional<PaneID> m_dragSourcePaneId;
    bool m_isInteractive = true;
    QRectF m_containerFrame;
    bool m_isExternalUpdateInProgress = false;
    std::shared_ptr<PaneLeafCache> m_leafCache;
};

} // namespace Panorel

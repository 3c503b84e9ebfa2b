/*
 * Holds the tree of panes and splits behind a tab area, together with the focused pane, the zoomed
 * pane and the state of a running tab drag. Panes and splits are shared objects inside light node
 * values, so structural edits walk the tree from the root, change splits in place and hand the
 * resulting root to setRootNode. Changes of a single value are reported by that value's own
 * signal, while splitting, closing and zooming also emit structureChanged. Focus and zoom refer to
 * panes of the tree, so closing a pane settles both again before the structure is reported.
 */
#include "Panorel/Internal/Controllers/SplitViewController.h"

#include <algorithm>
#include <cmath>

namespace Panorel {

namespace {

// Wraps a fresh pane, with an id of its own, as a leaf. Without a tab the pane starts empty.
SplitNode newPaneNode(const std::optional<TabItem> &tab)
{
    QList<TabItem> tabs;
    if (tab)
        tabs.append(*tab);
    return SplitNode(std::make_shared<PaneState>(PaneID(), tabs));
}

} // namespace

// A given root wins over initialTab, which is then ignored, and leaves no pane focused: whoever
// passes a tree in must set the focus itself. Only the single pane made here is focused at once.
SplitViewController::SplitViewController(const std::optional<SplitNode> &rootNode,
                                         const std::optional<TabItem> &initialTab, QObject *parent)
    : QObject(parent),
      m_rootNode(rootNode ? *rootNode : newPaneNode(initialTab)),
      m_leafCache(std::make_shared<PaneLeafCache>())
{
    if (!rootNode)
        m_focusedPane = m_rootNode.pane();
}

// The node is stored even when it compares equal, and only the signal is held back. An edit deep
// in the tree changes shared splits in place and comes back around the same root split, so this
// signal alone can miss it; the editing methods emit structureChanged for that reason.
void SplitViewController::setRootNode(const SplitNode &node)
{
    const bool same = node == m_rootNode;
    m_rootNode = node;
    if (!same)
        Q_EMIT rootNodeChanged();
}

void SplitViewController::setZoomedPaneId(const std::optional<PaneID> &id)
{
    if (id == m_zoomedPaneId)
        return;
    m_zoomedPaneId = id;
    Q_EMIT zoomedPaneIdChanged();
}

// Panes are compared by id, and two null pointers count as the same. The pointer is replaced in
// either case, so another object with the same id takes over without a signal.
void SplitViewController::setFocusedPane(const std::shared_ptr<PaneState> &pane)
{
    const bool same = (pane && m_focusedPane) ? pane->id() == m_focusedPane->id() : (!pane && !m_focusedPane);
    m_focusedPane = pane;
    if (!same)
        Q_EMIT focusedPaneChanged();
}

void SplitViewController::setDraggingTab(const std::optional<TabItem> &tab)
{
    const bool same = tab == m_draggingTab;
    m_draggingTab = tab;
    if (!same)
        Q_EMIT draggingTabChanged();
}

void SplitViewController::setDragGeneration(qint64 generation)
{
    if (generation == m_dragGeneration)
        return;
    m_dragGeneration = generation;
    Q_EMIT dragGenerationChanged();
}

void SplitViewController::setDragSourcePaneId(const std::optional<PaneID> &id)
{
    if (id == m_dragSourcePaneId)
        return;
    m_dragSourcePaneId = id;
    Q_EMIT dragSourcePaneIdChanged();
}

// The generation goes up first, so a second drag of the same tab can be told from the one before,
// and handlers of draggingTabChanged already see the new number. The activeDrag members are plain
// copies set without a signal, each after its reported counterpart; a handler called directly from
// that signal still finds the old copy.
void SplitViewController::beginTabDrag(const TabItem &tab, const PaneID &sourcePane)
{
    setDragGeneration(m_dragGeneration + 1);
    setDraggingTab(tab);
    activeDragTab = tab;
    setDragSourcePaneId(sourcePane);
    activeDragSourcePaneId = sourcePane;
}

// Clears both the reported and the plain drag state. The generation stays as it is, so the next
// drag gets a number not used before.
void SplitViewController::endTabDrag()
{
    setDraggingTab(std::nullopt);
    setDragSourcePaneId(std::nullopt);
    activeDragTab.reset();
    activeDragSourcePaneId.reset();
}

void SplitViewController::setIsInteractive(bool interactive)
{
    if (interactive == m_isInteractive)
        return;
    m_isInteractive = interactive;
    Q_EMIT isInteractiveChanged();
}

// QRectF compares with a small tolerance, so a frame that differs only by rounding is neither
// stored nor reported.
void SplitViewController::setContainerFrame(const QRectF &frame)
{
    if (frame == m_containerFrame)
        return;
    m_containerFrame = frame;
    Q_EMIT containerFrameChanged();
}

void SplitViewController::setIsExternalUpdateInProgress(bool inProgress)
{
    if (inProgress == m_isExternalUpdateInProgress)
        return;
    m_isExternalUpdateInProgress = inProgress;
    Q_EMIT isExternalUpdateInProgressChanged();
}

// The override decides first. Auto-hiding applies only while the tree has a single pane: with one
// tab or none the bar is hidden, with two it shows. Once there are two panes, each has its bar
// whatever its tab count.
bool SplitViewController::isTabBarVisible(const PaneState &pane,
                                          const PanorelConfiguration::Appearance &appearance) const
{
    if (appearance.showTabBarOverride)
        return *appearance.showTabBarOverride;
    if (appearance.autoHideTabBar && m_rootNode.paneCount() == 1)
        return pane.tabs().size() > 1;
    return true;
}

// Looks the id up in the current tree on each call, so the result follows splits and closes
// instead of keeping an old node.
std::optional<SplitNode> SplitViewController::zoomedNode() const
{
    if (!m_zoomedPaneId)
        return std::nullopt;
    return m_rootNode.findNode(*m_zoomedPaneId);
}

// Returns whether a zoom was in fact cleared; without one, nothing is emitted.
bool SplitViewController::clearPaneZoom()
{
    if (!m_zoomedPaneId)
        return false;
    setZoomedPaneId(std::nullopt);
    Q_EMIT structureChanged();
    return true;
}

// Zooming the zoomed pane again restores the full layout. Another pane's id moves the zoom
// straight to that pane, which also takes the focus. False means nothing changed: the id is
// unknown, or the pane is alone and already fills the area.
bool SplitViewController::togglePaneZoom(const PaneID &paneId)
{
    const auto pane = m_rootNode.findPane(paneId);
    if (!pane)
        return false;
    if (m_zoomedPaneId == paneId) {
        setZoomedPaneId(std::nullopt);
        Q_EMIT structureChanged();
        return true;
    }
    if (m_rootNode.paneCount() < 2)
        return false;
    setZoomedPaneId(paneId);
    setFocusedPane(pane);
    Q_EMIT structureChanged();
    return true;
}

std::shared_ptr<SplitState> SplitViewController::splitPane(const PaneID &paneId, SplitOrientation orientation,
                                                           const std::optional<TabItem> &newTab, bool insertFirst)
{
    return splitWith(paneId, orientation, newTab, insertFirst);
}

std::shared_ptr<SplitState> SplitViewController::splitPaneWithTab(const PaneID &paneId, SplitOrientation orientation,
                                                                  const TabItem &tab, bool insertFirst)
{
    return splitWith(paneId, orientation, tab, insertFirst);
}

std::shared_ptr<SplitState> SplitViewController::splitWith(const PaneID &paneId, SplitOrientation orientation,
                                                           const std::optional<TabItem> &tab, bool insertFirst)
{
    // A zoom left on would keep showing one pane while the new one appears beside it. Clearing it
    // emits structureChanged as well, so a split made while zoomed reports the structure twice.
    clearPaneZoom();
    std::shared_ptr<SplitState> created;
    setRootNode(splitNodeRecursively(m_rootNode, paneId, orientation, tab, insertFirst, created));
    Q_EMIT structureChanged();
    // Null when no pane has the id, so callers must check before using the split.
    return created;
}

// Rebuilds the path to the target: splits keep their state object and id and get their children
// set again, other panes come back untouched, and the target is replaced by a new split that holds
// it and the new pane.
SplitNode SplitViewController::splitNodeRecursively(const SplitNode &node, const PaneID &target,
                                                    SplitOrientation orientation, const std::optional<TabItem> &tab,
                                                    bool insertFirst, std::shared_ptr<SplitState> &created)
{
    if (node.isSplit()) {
        const auto &state = node.split();
        state->setFirst(splitNodeRecursively(state->first(), target, orientation, tab, insertFirst, created));
        state->setSecond(splitNodeRecursively(state->second(), target, orientation, tab, insertFirst, created));
        return SplitNode(state);
    }
    if (node.pane()->id() != target)
        return node;
    const SplitNode newPane = newPaneNode(tab);
    // Both halves start at 0.5. Splitting pane A with insertFirst gives (new, A) animated from the
    // first side; without it, (A, new) animated from the second.
    auto split = std::make_shared<SplitState>(
        QUuid::createUuid(), orientation, insertFirst ? newPane : node, insertFirst ? node : newPane, 0.5,
        insertFirst ? SplitAnimationOrigin::FromFirst : SplitAnimationOrigin::FromSecond);
    // focusedPaneChanged goes out here, before the new split is in the tree. A handler that looks
    // the pane up from the root will not find it until setRootNode and structureChanged have
    // followed.
    setFocusedPane(newPane.pane());
    created = split;
    return SplitNode(split);
}

// The last pane cannot be closed. On success the result names the split that vanished and the
// sibling that took its place, for callers that mirror the tree elsewhere.
std::optional<CollapsedSplit> SplitViewController::closePane(const PaneID &paneId)
{
    if (m_rootNode.paneCount() < 2)
        return std::nullopt;
    // An id that no pane has changes nothing: no refocus, no structure report.
    if (!m_rootNode.findPane(paneId))
        return std::nullopt;
    std::optional<CollapsedSplit> collapsed;
    const CloseStep step = closePaneRecursively(m_rootNode, paneId, collapsed);
    if (step.node)
        setRootNode(*step.node);
    // The focus target is an id, looked up only after the new root is in place. It goes to the
    // first pane of the surviving sibling, even if a pane elsewhere had the focus before.
    std::shared_ptr<PaneState> focus;
    if (step.focusTarget)
        focus = m_rootNode.findPane(*step.focusTarget);
    if (!focus)
        focus = m_rootNode.allPanes().first();
    setFocusedPane(focus);
    // A zoom on a pane that survives is kept.
    if (m_zoomedPaneId && !m_rootNode.findPane(*m_zoomedPaneId))
        setZoomedPaneId(std::nullopt);
    Q_EMIT structureChanged();
    return collapsed;
}

// Works from the parent: a split whose direct child is the target is replaced by its other child.
// In S1(a, S2(b, c)), closing b puts c in the place of S2, giving S1(a, c), with focus on c and S2
// recorded as collapsed. The empty result arises only when the starting node is itself the target,
// which closePane rules out by requiring two panes.
SplitViewController::CloseStep SplitViewController::closePaneRecursively(const SplitNode &node, const PaneID &target,
                                                                         std::optional<CollapsedSplit> &collapsed)
{
    if (node.isPane()) {
        if (node.pane()->id() == target)
            return {};
        return {node, std::nullopt};
    }
    const auto &state = node.split();
    const auto isTarget = [&target](const SplitNode &child) { return child.isPane() && child.pane()->id() == target; };
    if (isTarget(state->first())) {
        const SplitNode sibling = state->second();
        // The record shares ownership of the split, so it can still be read after the tree has let
        // go of it.
        collapsed = CollapsedSplit{state, sibling};
        return {sibling, sibling.allPaneIds().first()};
    }
    if (isTarget(state->second())) {
        const SplitNode sibling = state->first();
        collapsed = CollapsedSplit{state, sibling};
        return {sibling, sibling.allPaneIds().first()};
    }
    const CloseStep first = closePaneRecursively(state->first(), target, collapsed);
    const CloseStep second = closePaneRecursively(state->second(), target, collapsed);
    if (first.node)
        state->setFirst(*first.node);
    if (second.node)
        state->setSecond(*second.node);
    return {SplitNode(state), first.focusTarget ? first.focusTarget : second.focusTarget};
}

// Without an id the focused pane receives the tab. An id that no pane has drops the tab instead of
// falling back to the focused pane.
void SplitViewController::addTab(const TabItem &tab, const std::optional<PaneID> &paneId,
                                 std::optional<qsizetype> index, bool select)
{
    std::optional<PaneID> target = paneId;
    if (!target && m_focusedPane)
        target = m_focusedPane->id();
    if (!target)
        return;
    const auto pane = m_rootNode.findPane(*target);
    if (!pane)
        return;
    if (index)
        pane->insertTab(tab, *index, select);
    else
        pane->addTab(tab, select);
}

void SplitViewController::navigateFocus(NavigationDirection direction)
{
    if (!m_focusedPane)
        return;
    // Bounds are laid out in a unit square, so the search needs no real frame and works before the
    // area has been sized. It covers the whole tree, even while one pane is zoomed.
    const QList<PaneBounds> all = m_rootNode.computePaneBounds(QRectF(0, 0, 1, 1));
    const auto current = std::find_if(all.cbegin(), all.cend(),
                                      [this](const PaneBounds &b) { return b.paneId == m_focusedPane->id(); });
    if (current == all.cend())
        return;
    const auto neighbor = findBestNeighbor(current->bounds, current->paneId, direction, all);
    if (!neighbor)
        return;
    if (const auto pane = m_rootNode.findPane(*neighbor))
        setFocusedPane(pane);
}

// Picks among the panes lying wholly on the asked side the one sharing the longest edge range with
// the current pane, and the nearer one when the ranges tie. From a full-height left pane, moving
// right to panes of height 0.3 and 0.7 picks the 0.7 one.
std::optional<PaneID> SplitViewController::findBestNeighbor(const QRectF &cur, const PaneID &currentPaneId,
                                                            NavigationDirection direction,
                                                            const QList<PaneBounds> &all)
{
    // Absorbs rounding in the computed bounds, so panes that share a divider still count as side
    // by side. It is a fraction of the unit square, not pixels.
    constexpr qreal epsilon = 0.001;
    struct Candidate
    {
        PaneID id;
        qreal overlap;
        qreal distance;
    };
    QList<Candidate> candidates;
    for (const PaneBounds &entry : all) {
        if (entry.paneId == currentPaneId)
            continue;
        const QRectF &cand = entry.bounds;
        bool onSide = false;
        qreal overlap = 0;
        qreal distance = 0;
        switch (direction) {
        case NavigationDirection::Left:
            onSide = cand.right() <= cur.left() + epsilon;
            distance = cur.left() - cand.right();
            break;
        case NavigationDirection::Right:
            onSide = cand.left() >= cur.right() - epsilon;
            distance = cand.left() - cur.right();
            break;
        case NavigationDirection::Up:
            onSide = cand.bottom() <= cur.top() + epsilon;
            distance = cur.top() - cand.bottom();
            break;
        case NavigationDirection::Down:
            onSide = cand.top() >= cur.bottom() - epsilon;
            distance = cand.top() - cur.bottom();
            break;
        }
        if (!onSide)
            continue;
        if (direction == NavigationDirection::Left || direction == NavigationDirection::Right)
            overlap = std::max<qreal>(0, std::min(cur.bottom(), cand.bottom()) - std::max(cur.top(), cand.top()));
        else
            overlap = std::max<qreal>(0, std::min(cur.right(), cand.right()) - std::max(cur.left(), cand.left()));
        // A pane with no overlap stays a candidate, so a diagonal neighbour can win when nothing
        // lies directly beside.
        candidates.append({entry.paneId, overlap, distance});
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // The stable sort leaves full ties in tree bounds order, so equal halves give the same answer
    // each time.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        if (std::fabs(a.overlap - b.overlap) > epsilon)
            return a.overlap > b.overlap;
        return a.distance < b.distance;
    });
    return candidates.first().id;
}

// Searches a split before its children and the first child before the second; null when no split
// has the id.
std::shared_ptr<SplitState> SplitViewController::findSplitRecursively(const SplitNode &node, const QUuid &id)
{
    if (node.isPane())
        return nullptr;
    if (node.split()->id() == id)
        return node.split();
    if (auto found = findSplitRecursively(node.split()->first(), id))
        return found;
    return findSplitRecursively(node.split()->second(), id);
}

// Lists a parent before its children: S1(S2(a, b), S3(c, d)) gives S1, S2, S3. The entries are the
// live splits, so changing one changes the tree.
QList<std::shared_ptr<SplitState>> SplitViewController::collectSplits(const SplitNode &node)
{
    if (node.isPane())
        return {};
    QList<std::shared_ptr<SplitState>> splits{node.split()};
    splits += collectSplits(node.split()->first());
    splits += collectSplits(node.split()->second());
    return splits;
}

} // namespace Panorel

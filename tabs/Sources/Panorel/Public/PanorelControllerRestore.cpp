// Rebuilding the tree from its stored form, and the layout snapshot.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"
#include "Panorel/Internal/Models/PaneFrame.h"
#include "Panorel/Public/Types/UUIDText.h"

#include <QDateTime>

namespace Panorel {

// A history write decided while converting a stored tree; written only once the whole
// tree converted, so a failed restore leaves no history behind.
struct PanorelControllerPrivate::PendingHistory
{
    // Seed carries no entries and goes through seedHistory with the tab alone; the other two hand
    // the stored entries and cursor to the history store.
    enum class Kind { Seed, SeedIfEmpty, Replace };
    Kind kind = Kind::Seed;
    TabItem tab;
    QList<QUrl> entries;
    qsizetype cursor = 0;
};

// Adds one pending history write for each tab it converts and writes nothing itself. An id that
// does not parse gives no tab and no pending write, and the caller then leaves out just that tab.
std::optional<TabItem> PanorelControllerPrivate::convertTab(const ExternalTab &stored,
                                                            QList<PendingHistory> &histories) const
{
    const auto id = parseUUIDText(stored.id);
    if (!id)
        return std::nullopt;
    TabItem tab;
    tab.id = *id;
    tab.title = stored.title;
    tab.icon = QStringLiteral("doc.text");
    tab.kind = stored.kind;
    tab.url = stored.url;
    tab.isPinned = stored.isPinned;

    const bool hasHistory = stored.history && !stored.history->isEmpty();
    // A stored history without an index points at its newest entry: three entries give cursor 2.
    const qsizetype cursor = hasHistory ? stored.historyIndex.value_or(stored.history->size() - 1) : 0;
    // A durable store keeps history by itself, so the stored entries only fill a gap there. Any
    // other store takes them as a replacement, provided the configuration persists history.
    // Without usable entries the tab is seeded afresh.
    if (history()->isDurable() && hasHistory)
        histories.append({PendingHistory::Kind::SeedIfEmpty, tab, *stored.history, cursor});
    else if (!history()->isDurable() && configuration.persistsHistory && hasHistory)
        histories.append({PendingHistory::Kind::Replace, tab, *stored.history, cursor});
    else
        histories.append({PendingHistory::Kind::Seed, tab, {}, 0});
    return tab;
}

void PanorelControllerPrivate::writeHistory(const PendingHistory &pending)
{
    switch (pending.kind) {
    case PendingHistory::Kind::Seed:
        seedHistory(pending.tab);
        break;
    case PendingHistory::Kind::SeedIfEmpty:
        history()->seedIfEmpty(pending.entries, pending.cursor, pending.tab.tabId());
        break;
    case PendingHistory::Kind::Replace:
        history()->replace(pending.entries, pending.cursor, pending.tab.tabId());
        break;
    }
}

// Converts depth first, the first child before the second, collecting history writes on the way.
// One pane with an unreadable id fails every split above it, and so the whole restore.
std::optional<SplitNode> PanorelControllerPrivate::buildInternalTree(const ExternalTreeNode &node,
                                                                     QList<PendingHistory> &histories) const
{
    if (node.isSplit()) {
        const ExternalSplitNode &stored = node.split();
        const auto first = buildInternalTree(stored.first(), histories);
        if (!first)
            return std::nullopt;
        const auto second = buildInternalTree(stored.second(), histories);
        if (!second)
            return std::nullopt;
        // A split with an unreadable id gets a new one, while a pane in the same state fails the
        // restore.
        const QUuid id = parseUUIDText(stored.id).value_or(QUuid::createUuid());
        // Any text other than "vertical" is read as horizontal.
        const SplitOrientation orientation = stored.orientation == QLatin1String("vertical")
            ? SplitOrientation::Vertical
            : SplitOrientation::Horizontal;
        // The same limits as in setDividerPosition: a stored 0.03 becomes 0.1 and 0.97 becomes
        // 0.9.
        qreal position = stored.dividerPosition;
        if (position <= 0.1)
            position = 0.1;
        if (position > 0.9)
            position = 0.9;
        return SplitNode(std::make_shared<SplitState>(id, orientation, *first, *second, position, std::nullopt));
    }
    const ExternalPaneNode &stored = node.pane();
    const auto paneId = parseUUIDText(stored.id);
    if (!paneId)
        return std::nullopt;
    QList<TabItem> tabs;
    for (const ExternalTab &storedTab : stored.tabs) {
        // A tab that does not convert is skipped and its pane stays, even if the pane ends up with
        // no tabs.
        if (const auto tab = convertTab(storedTab, histories))
            tabs.append(*tab);
    }
    std::optional<QUuid> selection;
    if (stored.selectedTabId) {
        const auto selected = parseUUIDText(*stored.selectedTabId);
        // The selection must name a tab that did convert, otherwise the pane would point at a tab
        // it does not hold.
        if (selected && std::any_of(tabs.cbegin(), tabs.cend(), [&](const TabItem &t) { return t.id == *selected; }))
            selection = *selected;
    }
    return SplitNode(std::make_shared<PaneState>(PaneID(*paneId), tabs, selection));
}

// Converts the whole tree first, so a false result leaves the current tree, caches and history as
// they were. After that it writes history, drops what belonged to vanished tabs, swaps the root,
// sets the focus and only then emits signals.
bool PanorelController::restoreTree(const ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId)
{
    QList<PanorelControllerPrivate::PendingHistory> histories;
    const auto root = d->buildInternalTree(tree, histories);
    if (!root)
        return false;
    for (const auto &pending : std::as_const(histories))
        d->writeHistory(pending);

    // Read before the root is swapped: the old ids decide both what is evicted and which tabs
    // count as added.
    const QList<TabID> previousIds = allTabIds();
    const QSet<TabID> previous(previousIds.cbegin(), previousIds.cend());
    QSet<TabID> restored;
    for (const auto &pane : root->allPanes()) {
        for (const TabItem &tab : pane->tabs())
            restored.insert(tab.tabId());
    }
    for (const TabID &id : previousIds) {
        // Tabs are matched by id, so one that is in both trees keeps its cached view, its mount
        // record and its parked commands.
        if (!restored.contains(id))
            d->internalController->leafCache().evict(id.uuid());
    }
    d->mounted.byTab.removeIf([&restored](const auto &entry) { return !restored.contains(TabID(entry.key())); });
    d->parked.commands.removeIf([&restored](const auto &entry) { return !restored.contains(entry.key()); });

    d->internalController->setZoomedPaneId(std::nullopt);
    d->internalController->setRootNode(*root);
    std::shared_ptr<PaneState> focus;
    // A focus id that is missing, unreadable or not in the new tree falls back to the first pane.
    // There is one, because every branch of a converted tree ends in a pane.
    if (focusedPaneId) {
        if (const auto id = parseUUIDText(*focusedPaneId))
            focus = root->findPane(PaneID(*id));
    }
    d->internalController->setFocusedPane(focus ? focus : root->allPanes().first());
    Q_EMIT d->internalController->structureChanged();

    for (const auto &pane : root->allPanes()) {
        for (const TabItem &tab : pane->tabs()) {
            // Tabs that were already there before the restore are not announced again.
            if (previous.contains(tab.tabId()))
                continue;
            Q_EMIT tabAdded(tab.toTab(), pane->id());
        }
    }
    d->announceShownTabs();
    Q_EMIT historyChanged();
    return true;
}

LayoutSnapshot PanorelController::layoutSnapshot() const
{
    const QRectF container = d->internalController->containerFrame();
    LayoutSnapshot snapshot;
    snapshot.containerFrame = PixelRect{container.x(), container.y(), container.width(), container.height()};
    const SplitNode &root = d->internalController->rootNode();
    // Bounds are computed in a unit square, so they are shares of the whole area; paneFrame
    // combines them with the container frame.
    for (const PaneBounds &entry : root.computePaneBounds(QRectF(0, 0, 1, 1))) {
        const auto pane = root.findPane(entry.paneId);
        PaneGeometry geometry;
        geometry.paneId = entry.paneId.description();
        geometry.frame = paneFrame(container, entry.bounds);
        if (pane) {
            if (const auto selected = pane->selectedTabId())
                geometry.selectedTabId = uuidText(*selected);
            for (const TabItem &tab : pane->tabs())
                geometry.tabIds.append(uuidText(tab.id));
        }
        snapshot.panes.append(geometry);
    }
    if (const auto id = focusedPaneId())
        snapshot.focusedPaneId = id->description();
    // Milliseconds become seconds with a fraction: 1500 ms reads 1.5.
    snapshot.timestamp = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    return snapshot;
}

} // namespace Panorel

#pragma once

#include "Panorel/Internal/Controllers/SplitViewController.h"
#include "Panorel/Internal/Models/GeometryChange.h"
#include "Panorel/Internal/TabLifecycle/MountedPairs.h"
#include "Panorel/Internal/TabLifecycle/ParkedCommands.h"
#include "Panorel/Public/PanorelController.h"

#include <QSet>

namespace Panorel {

// The state and the inner steps of a PanorelController. The area's views and the engine's
// own tests reach the split model and the mount bookkeeping through here; applications
// see only the controller's public interface.
class PanorelControllerPrivate final
{
public:
    PanorelControllerPrivate(PanorelController *q, const PanorelConfiguration &configuration,
                             std::shared_ptr<TabStore> tabStore);

    static PanorelControllerPrivate *get(PanorelController *controller) { return controller->d.get(); }
    static const PanorelControllerPrivate *get(const PanorelController *controller) { return controller->d.get(); }

    struct TabLocation
    {
        std::shared_ptr<PaneState> pane;
        qsizetype index = -1;
        const TabItem &item() const { return pane->tabs().at(index); }
    };
    std::optional<TabLocation> locate(const TabID &id) const;
    std::shared_ptr<PaneState> findPane(const PaneID &id) const;
    TabHistoryStore *history() const { return tabStore->history(); }

    // Lifecycle
    bool admit(const TabID &id, const ParkedCommand &retry);
    void settle(const TabID &id);
    void run(const ParkedCommand &command);
    void announceMount(const TabItem &tab, const PaneState &pane);
    void announceUnmount(const TabItem &tab, const PaneState &pane);
    void announceShownSelection(const PaneID &inPane);
    void announceShownTabs();
    void notifyDidSelectTab(const PaneState &pane);
    void notifyWillDeselectTab(const PaneState &pane);
    void forgetTabBookkeeping(const TabID &id);

    // Closing one tab at a known index of a pane.
    bool closeTab(const TabID &id, qsizetype index, const std::shared_ptr<PaneState> &pane);

    // Navigation
    std::optional<QUrl> historyEntry(const TabID &id, qsizetype offset) const;
    bool traverse(const TabID &id, qsizetype entryOffset, const ParkedCommand &retry,
                  const std::function<void()> &move);
    void repoint(const std::shared_ptr<PaneState> &pane, qsizetype index, const std::optional<QUrl> &url);
    bool leaveVanishedDocument(const TabID &id, const ResourceScope &scope);

    // Adds the configuration's placeholder tab to a pane, stores it and reports it created.
    void addPlaceholderTab(const Tab &placeholder, PaneState &pane, bool select);

    // Splits
    std::optional<PaneID> splitWithTab(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                       const std::optional<Tab> &tab, bool usePlaceholder, bool insertFirst);

    // Mirroring into the tab store
    void seedHistory(const TabItem &tab);
    static ExternalTab externalForm(const TabItem &tab);
    void save(const TabItem &tab, const PaneState &in);
    void saveMoved(const TabItem &tab, const PaneState &movedTo);
    void saveSelection(const PaneState &of);
    void saveFocus();
    void saveSplit(const PaneID &of, const std::shared_ptr<SplitState> &into);
    void saveCollapse(const CollapsedSplit &collapsed);
    std::optional<QString> focusedPaneText() const;
    ExternalTreeNode treeSnapshot() const;
    ExternalTreeNode buildExternalTree(const SplitNode &node, const QRectF &containerFrame,
                                       const QRectF &bounds) const;

    // Restore
    struct PendingHistory;
    std::optional<SplitNode> buildInternalTree(const ExternalTreeNode &node, QList<PendingHistory> &histories) const;
    std::optional<TabItem> convertTab(const ExternalTab &stored, QList<PendingHistory> &histories) const;
    void writeHistory(const PendingHistory &pending);

    PanorelController *const q;
    // Cleared by the delegate itself when it is destroyed (see PanorelDelegate).
    PanorelDelegate *delegate = nullptr;
    PanorelConfiguration configuration;
    bool isInteractive = true;
    std::function<bool(const QList<QUrl> &, const PaneID &)> onFileDrop;
    SplitViewController *internalController = nullptr;
    MountedPairs mounted;
    ParkedCommands parked;
    // The tab whose step through its history is being announced as a mount.
    std::optional<TabID> steppingThroughHistory;
    // Tabs whose settle answered true: their replayed command goes ahead without asking again.
    QSet<TabID> settledTabs;
    std::shared_ptr<TabStore> tabStore;
    // How long a divider set from outside keeps the views' settled reports from the store.
    int externalUpdateWindowMs = 50;
};

} // namespace Panorel

#pragma once

#include "Panorel/Public/PaneDropView.h"
#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/PanorelDelegate.h"
#include "Panorel/Public/ResourceScope.h"
#include "Panorel/Public/TabStore.h"
#include "Panorel/Public/Types/ExternalTree.h"
#include "Panorel/Public/Types/LayoutSnapshot.h"
#include "Panorel/Public/Types/NavigationDirection.h"

#include <QMimeData>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

namespace Panorel {

struct GeometryChange;
class PanorelControllerPrivate;

// The public controller of one tab/split area. It changes the area through its split
// model, asks and informs its delegate around each change and mirrors every change at
// once into its tab store. GUI thread only.
class PanorelController final : public QObject
{
    Q_OBJECT

public:
    // The fields of a tab to create, with its target pane and index.
    struct TabParameters
    {
        QString title = {};
        bool hasCustomTitle = false;
        std::optional<QString> icon = {};
        std::optional<QByteArray> iconImageData = {};
        std::optional<QString> kind = {};
        std::optional<QUrl> url = {};
        bool isDirty = false;
        bool showsNotificationBadge = false;
        bool isLoading = false;
        bool isPinned = false;
        std::optional<PaneID> inPane = {};
        std::optional<qsizetype> atIndex = {};
        // Whether the tab becomes its pane's shown tab. One that does not joins the pane
        // behind the shown tab, with nothing deselected or mounted: it is mounted when it
        // is first selected. In a pane that shows no tab it is selected all the same.
        bool select = true;
    };

    // Changes to a tab; an absent member leaves the field alone, and a present empty
    // optional clears an optional field.
    struct TabUpdate
    {
        std::optional<QString> title = {};
        std::optional<std::optional<QString>> icon = {};
        std::optional<std::optional<QByteArray>> iconImageData = {};
        std::optional<std::optional<QString>> kind = {};
        std::optional<std::optional<QUrl>> url = {};
        std::optional<bool> hasCustomTitle = {};
        std::optional<bool> isDirty = {};
        std::optional<bool> showsNotificationBadge = {};
        std::optional<bool> isLoading = {};
        std::optional<bool> isPinned = {};
    };

    // A tab from another area of this process dropped on a pane's content.
    struct ExternalTabDropRequest
    {
        struct Destination
        {
            enum class Kind { Insert, Split };
            Kind kind = Kind::Insert;
            PaneID targetPane;
            std::optional<qsizetype> targetIndex;                      // Insert
            SplitOrientation orientation = SplitOrientation::Horizontal; // Split
            bool insertFirst = false;                                  // Split
        };
        TabID tabId;
        PaneID sourcePaneId;
        Destination destination;
    };

    // Files dropped on a pane's content.
    struct PaneFileURLDropRequest
    {
        QList<QUrl> fileURLs;
        PaneID targetPane;
        QPointF cursorWindowPoint;
        PaneDropView *view = nullptr;
        DropZone zone = DropZone::Center;
    };

    explicit PanorelController(const PanorelConfiguration &configuration = PanorelConfiguration::defaultConfiguration(),
                               std::shared_ptr<TabStore> tabStore = nullptr, QObject *parent = nullptr);
    ~PanorelController() override;

    // State

    PanorelDelegate *delegate() const;
    void setDelegate(PanorelDelegate *delegate);

    const PanorelConfiguration &configuration() const;
    void setConfiguration(const PanorelConfiguration &configuration);

    bool isInteractive() const;
    void setIsInteractive(bool interactive);

    const std::function<bool(const QList<QUrl> &, const PaneID &)> &onFileDrop() const;
    void setOnFileDrop(std::function<bool(const QList<QUrl> &, const PaneID &)> handler);
    std::function<bool(const ExternalTabDropRequest &)> onExternalTabDrop;
    std::function<bool(const PaneFileURLDropRequest &)> onPaneFileURLDrop;
    std::function<bool(const PaneFileURLDropRequest &)> willConsumerClaimPaneFileURLDrop;

    TabStore *tabStore() const;

    // How long a divider set from outside keeps the views' settled reports from the store.
    int externalUpdateWindowMs() const;
    void setExternalUpdateWindowMs(int milliseconds);

    // Queries

    std::optional<PaneID> focusedPaneId() const;
    std::optional<Tab> selectedTab(const PaneID &inPane) const;
    std::optional<Tab> tab(const TabID &id) const;
    QList<Tab> tabs(const PaneID &inPane) const;
    std::optional<Tab> focusedTab() const;
    std::optional<TabID> focusedTabID() const;
    QList<TabID> allTabIds() const;
    QList<PaneID> allPaneIds() const;
    bool contains(const TabID &id) const;
    std::optional<QUrl> url(const TabID &of) const;
    QList<Tab> allTabs() const;

    // Creating, updating and selecting tabs

    std::optional<TabID> createTab(const TabParameters &parameters);
    void updateTab(const TabID &id, const TabUpdate &update);
    void selectTab(const TabID &id);
    void requestNewTab(const QString &kind, const PaneID &inPane);

    // Closing, moving and reordering

    bool closeTab(const TabID &id);
    bool closeTab(const TabID &id, const PaneID &inPane);
    bool closePane(const PaneID &id);
    bool moveTab(const TabID &id, const PaneID &toPane, std::optional<qsizetype> atIndex = std::nullopt);
    // Moves a tab to a gap of its own strip, stores the new order and selects it. A strip
    // reorders its tabs through here, so the order survives a restart.
    bool reorderTab(const TabID &id, qsizetype toIndex);
    void selectPreviousTab();
    void selectNextTab();
    void selectTabByDigit(int digit);

    // Splits, focus, zoom and dividers

    std::optional<PaneID> splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                    const std::optional<Tab> &withTab, bool insertFirst = false);
    std::optional<PaneID> splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                    const Tab &withTab, bool insertFirst = false);
    std::optional<PaneID> splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                    const TabID &movingTab, bool insertFirst = false);
    void focusPane(const PaneID &id);
    void navigateFocus(NavigationDirection direction);
    std::optional<PaneID> zoomedPaneId() const;
    bool isSplitZoomed() const;
    bool clearPaneZoom();
    bool togglePaneZoom(const std::optional<PaneID> &inPane);
    bool findSplit(const QUuid &id) const;
    bool setDividerPosition(qreal position, const QUuid &forSplit, bool fromExternal);
    void setContainerFrame(const QRectF &frame);
    void notifyGeometryChange(const GeometryChange &change);

    // Stored tree

    // Writes the whole tree to the tab store.
    void saveLayout();
    // Replaces the tree by a stored one; false (and nothing changed) when it cannot be converted.
    bool restoreTree(const ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId);
    LayoutSnapshot layoutSnapshot() const;

    // Drops on pane content

    bool handlePaneContentTabDrop(const QMimeData *data, const PaneID &targetPane, DropZone zone);
    bool handlePaneContentFileURLDrop(const QList<QUrl> &fileURLs, const PaneID &targetPane, DropZone zone,
                                      PaneDropView *in, const QPointF &windowPoint);
    bool shouldConsumerClaimPaneContentFileURLDrop(const QList<QUrl> &fileURLs, const PaneID &targetPane,
                                                   PaneDropView *in, const QPointF &windowPoint);

    // Navigation

    bool navigate(const TabID &id, const QUrl &to);
    void pushHistoryURL(const TabID &id, const QUrl &url);
    std::optional<QUrl> backEntry(const TabID &id) const;
    std::optional<QUrl> currentEntry(const TabID &id) const;
    std::optional<QUrl> forwardEntry(const TabID &id) const;
    bool goBack(const TabID &id, bool droppingOrigin = false);
    bool goForward(const TabID &id);
    bool goBackInFocusedTab();
    bool goForwardInFocusedTab();
    bool canGoBackInFocusedTab() const;
    bool canGoForwardInFocusedTab() const;
    // While the mount of a step back or forward through the tab's history is announced: the
    // address shown is one the tab showed before, not one the user went to anew.
    bool isSteppingThroughHistory(const TabID &id) const;
    bool handleTabResourceMoved(const ResourceScope &scope, const QString &to,
                                const std::function<std::optional<QString>(const QUrl &)> &title);
    // Tabs inside the scope leave it by their history rule, except those `keeps`
    // answers true for: they go on showing their address.
    bool handleTabResourceDeleted(const ResourceScope &scope, const std::function<bool(const TabID &)> &keeps = {});

Q_SIGNALS:
    void delegateChanged();
    void configurationChanged();
    // A tab's history (its entries or the current one) may have changed, so what
    // canGoBackInFocusedTab() and canGoForwardInFocusedTab() answer may have too.
    void historyChanged();

    // What happened to the area, announced as it happens (in that order when one command
    // does several things). A listener may change the area again from its slot.

    // A tab joined a pane: created, inserted as a placeholder or restored from the store.
    void tabAdded(const Panorel::Tab &tab, const Panorel::PaneID &pane);
    // A tab left its pane for good.
    void tabRemoved(const Panorel::TabID &tab, const Panorel::PaneID &pane);
    void tabAboutToMove(const Panorel::Tab &tab, const Panorel::PaneID &from, const Panorel::PaneID &to);
    void tabMoved(const Panorel::Tab &tab, const Panorel::PaneID &from, const Panorel::PaneID &to);
    // A tab's address or title changed (an update, a navigation, a followed file move).
    void tabURLChanged(const Panorel::TabID &tab, const std::optional<QUrl> &url);
    void tabTitleChanged(const Panorel::TabID &tab, const QString &title);
    // The selected tab of a pane is about to change, or changed; a pane whose tab was
    // selected is the focused pane.
    void tabAboutToBeDeselected(const Panorel::Tab &tab, const Panorel::PaneID &pane);
    void tabSelected(const Panorel::Tab &tab, const Panorel::PaneID &pane);
    // A shown tab is about to show another document, or to show its first one.
    void tabAboutToUnmount(const Panorel::Tab &tab, const Panorel::PaneID &pane);
    void tabAboutToMount(const Panorel::Tab &tab, const Panorel::PaneID &pane);
    // A tab moved to another place of the document it shows.
    void tabNavigatedWithinDocument(const Panorel::Tab &tab, const Panorel::PaneID &pane);
    void paneSplit(const Panorel::PaneID &pane, const Panorel::PaneID &newPane, Panorel::SplitOrientation orientation);
    void paneClosed(const Panorel::PaneID &pane);
    void paneFocused(const Panorel::PaneID &pane);
    // The tree of panes changed: a split, a pane closed, the zoom set or cleared, a restore.
    void structureChanged();
    // Requests for the owner: a new tab for a pane (its add button), files dropped on a
    // pane's content or strip (`atIndex`: PanorelDelegate::noDropIndex for no position).
    void newTabRequested(const QString &kind, const Panorel::PaneID &pane);
    void fileURLsDropped(const QList<QUrl> &urls, const Panorel::PaneID &pane, Panorel::DropZone zone, qint64 atIndex);

private:
    friend class PanorelControllerPrivate;
    friend class PanorelDelegate;
    // Called by a delegate that is being destroyed while this controller still holds it.
    void forgetDelegate(PanorelDelegate *delegate);

    std::unique_ptr<PanorelControllerPrivate> d;
};

} // namespace Panorel

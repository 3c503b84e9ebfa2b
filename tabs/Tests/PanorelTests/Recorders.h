#pragma once

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"
#include "Panorel/Public/InMemoryTabStore.h"
#include "Panorel/Public/PanorelController.h"

#include <QStringList>
#include <functional>

namespace PanorelTesting {

using namespace Panorel;

// The controller's split model and bookkeeping, which the engine's own tests inspect.
inline PanorelControllerPrivate &internals(PanorelController &controller)
{
    return *PanorelControllerPrivate::get(&controller);
}

// A shared call log: delegate and store write into the same list, so tests can check
// the exact order in which the controller asks, stores and reports.
struct CallLog
{
    QStringList calls;
    void add(const QString &call) { calls.append(call); }
    void clear() { calls.clear(); }
    // The calls whose text starts with the prefix.
    QStringList matching(const QString &prefix) const;
};

// Short names for ids in the log: a tab by its title, a pane by its order of appearance.
QString shortPane(const PaneID &id);
QString shortPane(const QString &idText);

// A delegate that records every question and answers it as configured. A settle is held
// until the test completes it.
class RecordingDelegate : public PanorelDelegate
{
public:
    explicit RecordingDelegate(CallLog &log) : log(log) {}

    CallLog &log;
    bool allowCreate = true;
    bool allowUnmount = true;
    bool allowSplit = true;
    bool allowClosePane = true;
    // Answers to shouldUnmount in turn; when empty, allowUnmount answers.
    QList<bool> unmountAnswers;
    QList<std::function<void(bool)>> pendingSettles;

    bool splitTabBarShouldCreateTab(PanorelController *, const Tab &tab, const PaneID &pane) override;
    bool splitTabBarShouldUnmountTab(PanorelController *, const PaneID &pane, const Tab &tab) override;
    void splitTabBarSettleTab(PanorelController *, const Tab &tab, std::function<void(bool)> completion) override;
    bool splitTabBarShouldSplitPane(PanorelController *, const PaneID &pane, SplitOrientation) override;
    bool splitTabBarShouldClosePane(PanorelController *, const PaneID &pane) override;

    // Completes the oldest held settle.
    void completeSettle(bool settled);
};

// Records every announcement (signal) of the controller in the log, in the order it comes.
void recordAnnouncements(PanorelController &controller, CallLog &log);

// A tab store that records every structural call and keeps histories in memory.
class RecordingStore : public TabStore
{
public:
    explicit RecordingStore(CallLog &log) : log(log) {}

    CallLog &log;
    InMemoryTabHistoryStore histories;
    std::optional<ExternalTreeNode> lastSaved;
    std::optional<ExternalTreeNode> lastReplacement;

    TabHistoryStore *history() override { return &histories; }
    void insert(const ExternalTab &tab, const QString &paneId, qsizetype index) override;
    void remove(const QList<TabID> &tabs) override;
    void move(const TabID &tab, const QString &paneId, qsizetype index) override;
    void update(const ExternalTab &tab) override;
    void select(const std::optional<TabID> &tab, const QString &paneId) override;
    void save(const ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId) override;
    void replace(const QString &nodeId, const ExternalTreeNode &subtree,
                 const std::optional<QString> &focusedPaneId) override;
    void focus(const std::optional<QString> &paneId) override;
    void setDivider(const QString &splitId, double position) override;
    QSet<TabID> rewrite(const ResourceScope &scope, const QString &newPath) override;
    QSet<TabID> purge(const ResourceScope &scope) override;
};

// A configuration without the initial and placeholder tabs, so tests start from an empty pane.
PanorelConfiguration plainConfiguration();

// A tab to create with a title and an optional file path.
PanorelController::TabParameters tabNamed(const QString &title, const QString &path = QString(),
                                          std::optional<PaneID> inPane = std::nullopt);

// A tab record and a tab snapshot with a fresh id and the title.
TabItem makeItem(const QString &title, bool pinned = false);
Tab makeTab(const QString &title);

// The titles of a controller's tab list.
QStringList titles(const QList<Tab> &tabs);

} // namespace PanorelTesting

namespace PanorelTesting {

// A controller wired to a recording delegate and a recording store sharing one log.
struct Area
{
    explicit Area(const PanorelConfiguration &configuration = plainConfiguration())
        : controller(configuration, store)
    {
        controller.setDelegate(&delegate);
        recordAnnouncements(controller, log);
    }

    CallLog log;
    RecordingDelegate delegate{log};
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(log);
    PanorelController controller;

    TabID open(const QString &title, const QString &path = QString(), std::optional<PaneID> inPane = std::nullopt)
    {
        return *controller.createTab(tabNamed(title, path, inPane));
    }
    PaneID firstPane() const { return controller.allPaneIds().first(); }
    InMemoryTabHistoryStore &histories() { return store->histories; }
};

QUrl fileUrl(const QString &path);

} // namespace PanorelTesting

/*
 * Ties one tree's state, outline engine and plugins together. Plugins can register their roles
 * while they are being installed. A raw snapshot given to apply passes through the section
 * providers and transforms into the engine, and is kept so that invalidate can repeat the run. In
 * the other direction, engine callbacks become calls to event observers or broadcasts to
 * subscribers. Registrations and subscriptions are matched to their plugin by objectIdentity,
 * which is how uninstall finds what to remove.
 */
#pragma once

#include "ZorvelKit/Capabilities.h"
#include "ZorvelKit/OutlineEngine.h"
#include "ZorvelKitCore/Broadcast.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace Zorvel {

// A menu entry that runs its handler, synchronously, when chosen.
class ClosureMenuItem : public QAction {
    Q_OBJECT
public:
    ClosureMenuItem(const QString &title, std::function<void()> handler, QObject *parent = nullptr);
    // Can also be called directly; unlike a trigger from the menu, it does not look at whether the
    // action is enabled. An empty handler does nothing.
    void invoke();

private:
    std::function<void()> m_handler;
};

// Sorts menu items by group (code points of the composed text), then by
// order, keeping contributor order among equals.
void sortMenuItems(QList<TreeMenuItem> &items);
// A menu of the sorted items, with a separator wherever the group changes.
std::unique_ptr<QMenu> makeMenu(const QList<TreeMenuItem> &items);

// The hub of one tree: owns its state and outline engine, holds the plugins
// and every role they registered for, turns a data source's raw snapshot into
// the one the engine renders, builds context menus and relays the engine's
// user events. Create it through std::make_shared: plugins keep it weakly.
// GUI thread only.
template <typename Item>
class TreeContext : public std::enable_shared_from_this<TreeContext<Item>> {
public:
    using ID = TreeItemID<Item>;
    using Snapshot = TreeSnapshot<Item>;
    using SelectionChange = std::pair<QSet<ID>, QSet<ID>>;

    // A state passed in stays shared with the caller and can outlive the context; a null one is
    // replaced by a fresh state.
    explicit TreeContext(std::shared_ptr<TreeState<ID>> state = {})
        : m_state(state ? std::move(state) : std::make_shared<TreeState<ID>>())
        , m_engine(std::make_unique<OutlineEngine<Item>>(*m_state))
    {
        // The engine dies with the context, so its callbacks may reach it directly.
        m_engine->onUserSelectionChange = std::bind_front(&TreeContext::userDidChangeSelection, this);
        m_engine->onActivate = std::bind_front(&TreeContext::userDidActivate, this);
        m_engine->onClick = std::bind_front(&TreeContext::userDidClick, this);
        m_engine->onItemAppeared = [this](const Item &item) { m_itemAppeared.broadcast(item); };
        // Subscribers get the current selection as `first` and the incoming one as `second`.
        // RenamePlugin compares the two to see whether its edited row is changing sides.
        m_engine->onWillChangeSelection = [this](const QSet<ID> &current, const QSet<ID> &incoming) {
            m_willChangeSelection.broadcast({current, incoming});
        };
        m_engine->onSectionAppeared = [this](const QVariant &id) { m_sectionAppeared.broadcast(id); };
    }
    virtual ~TreeContext() = default;
    TreeContext(const TreeContext &) = delete;
    TreeContext &operator=(const TreeContext &) = delete;

    TreeState<ID> &state() const { return *m_state; }
    OutlineEngine<Item> &engine() const { return *m_engine; }
    // Empty until a shared_ptr owns the context, so it is of no use inside a constructor.
    std::weak_ptr<TreeContext> weak() { return this->weak_from_this(); }

    // Plugins.
    void install(const std::shared_ptr<TreePlugin<Item>> &plugin)
    {
        // A plugin that is also a source is remembered here, the latest installed replacing an
        // earlier one. The pointer is weak; m_plugins is what keeps the plugin alive.
        if (auto source = std::dynamic_pointer_cast<SourcePlugin>(plugin))
            m_installedSource = source;
        // Listed before its own install runs, so a lookup through plugin() from inside that
        // install already finds it.
        m_plugins.append(plugin);
        plugin->install(*this);
    }

    void uninstall(const std::shared_ptr<TreePlugin<Item>> &plugin)
    {
        // The plugin's own teardown comes first, while its registrations are still in place.
        plugin->uninstall();
        // One object may be registered under several interfaces, and the lists hold different
        // pointer types, so entries are compared by identity instead of by pointer.
        const void *identity = objectIdentity(plugin.get());
        if (objectIdentity(m_installedSource.lock().get()) == identity)
            m_installedSource.reset();
        const auto same = [identity](const auto &entry) { return objectIdentity(entry.get()) == identity; };
        m_plugins.removeIf(same);
        m_transforms.removeIf([identity](const TransformEntry &entry) { return objectIdentity(entry.transform.get()) == identity; });
        m_menuContributors.removeIf(same);
        m_dropHandlers.removeIf([identity](const DropHandlerEntry &entry) { return objectIdentity(entry.handler.get()) == identity; });
        m_eventObservers.removeIf(same);
        m_sectionProviders.removeIf(same);
        // Releasing a token ends its subscription.
        std::erase_if(m_eventTokens, [identity](const EventEntry &entry) { return entry.identity == identity; });
    }

    // Gives the first match in install order, by dynamic type, so an interface or base class can
    // be asked for as well; null when nothing matches.
    template <typename Plugin>
    std::shared_ptr<Plugin> plugin() const
    {
        for (const auto &installed : m_plugins) {
            if (auto match = std::dynamic_pointer_cast<Plugin>(installed))
                return match;
        }
        return nullptr;
    }

    std::shared_ptr<SourcePlugin> installedSource() const { return m_installedSource.lock(); }

    // Registration.
    void addSectionProvider(std::shared_ptr<TreeSectionProvider<Item>> provider) { m_sectionProviders.append(std::move(provider)); }
    void addMenuContributor(std::shared_ptr<MenuContributor<Item>> contributor) { m_menuContributors.append(std::move(contributor)); }
    void addEventObserver(std::shared_ptr<TreeEventObserver<Item>> observer) { m_eventObservers.append(std::move(observer)); }
    void addTransform(std::shared_ptr<ItemsTransform<Item>> transform, TransformPriority priority)
    {
        // Kept in order of registration; runTransforms sorts a copy by priority on each run.
        m_transforms.append({priority, std::move(transform)});
    }
    void addDropHandler(std::shared_ptr<DropHandler<Item>> handler, int priority)
    {
        m_dropHandlers.append({priority, std::move(handler)});
        // Highest priority first, and the stable sort keeps equals in order of registration: A, B,
        // C added with 5, 10, 5 end up as B, A, C.
        std::stable_sort(m_dropHandlers.begin(), m_dropHandlers.end(),
                         [](const DropHandlerEntry &a, const DropHandlerEntry &b) { return a.priority > b.priority; });
    }
    void setDragSource(std::shared_ptr<DragSource<Item>> source) { m_dragSource = std::move(source); }

    QList<std::shared_ptr<DropHandler<Item>>> dropHandlers() const
    {
        QList<std::shared_ptr<DropHandler<Item>>> handlers;
        for (const DropHandlerEntry &entry : m_dropHandlers)
            handlers.append(entry.handler);
        return handlers;
    }
    std::shared_ptr<DragSource<Item>> dragSource() const { return m_dragSource; }
    const QList<std::shared_ptr<TreePlugin<Item>>> &plugins() const { return m_plugins; }

    // Set by the drag-and-drop plugin.
    std::function<void(ZorvelOutlineView &)> dragDropBinder;
    std::shared_ptr<DropCoordinating> dropCoordinator;

    // Event subscriptions, kept until the owner is uninstalled or the context goes.
    template <typename Owner>
    void onItemAppeared(const std::shared_ptr<Owner> &owner, std::function<void(const Item &)> handler)
    {
        keep(owner, m_itemAppeared.subscribe(std::move(handler)));
    }
    template <typename Owner>
    void onSectionAppeared(const std::shared_ptr<Owner> &owner, std::function<void(const QVariant &)> handler)
    {
        keep(owner, m_sectionAppeared.subscribe(std::move(handler)));
    }
    template <typename Owner>
    void onWillChangeSelection(const std::shared_ptr<Owner> &owner, std::function<void(const SelectionChange &)> handler)
    {
        keep(owner, m_willChangeSelection.subscribe(std::move(handler)));
    }

    // The snapshot pipeline.
    void apply(const Snapshot &snapshot, ApplyMode mode)
    {
        QElapsedTimer clock;
        clock.start();
        // Stored before the transforms touch anything, so a later invalidate starts from the
        // source's data and does not transform an already transformed snapshot.
        m_rawSnapshot = snapshot;
        m_engine->apply(runTransforms(snapshot), mode);
        // Taken before the observers run, so the time covers the transforms and the engine but not
        // the observers' work.
        m_lastApplyDuration = std::chrono::nanoseconds(clock.nsecsElapsed());
        // Walks a copy, so an observer may install or uninstall plugins during the call without
        // upsetting the loop. The copied shared pointers also keep each observer alive until the
        // loop ends.
        for (const auto &observer : std::vector(m_eventObservers.begin(), m_eventObservers.end()))
            observer->treeDidApply();
    }

    // Runs the pipeline again on the last raw snapshot.
    void invalidate(bool reload)
    {
        // Before the first apply there is nothing to run again. Unlike apply, this path leaves the
        // last duration as it was and does not call treeDidApply.
        if (!m_rawSnapshot)
            return;
        m_engine->apply(runTransforms(*m_rawSnapshot), reload ? ApplyMode::reload : ApplyMode::animated);
    }

    const std::optional<Snapshot> &renderedSnapshot() const { return m_engine->snapshot(); }

    // The context menu for a target, or nothing when no contributor offers an item.
    std::unique_ptr<QMenu> buildMenu(const MenuTarget<Item> &target)
    {
        QList<Item> selection;
        for (const ID &id : m_state->selection()) {
            // Selected ids for which the engine has no node are skipped, so contributors may get
            // fewer items than the state has selected.
            if (NodeBox<Item> *box = m_engine->node(id))
                selection.append(box->item);
        }
        QList<TreeMenuItem> items;
        for (const auto &contributor : QList(m_menuContributors))
            items.append(contributor->contributeMenuItems(target, selection));
        if (items.isEmpty())
            return nullptr;
        // Has to come before makeMenu, which compares neighbours only: groups a, b, a left
        // unsorted would give two separators and show group a twice.
        sortMenuItems(items);
        return makeMenu(items);
    }

    // Navigation.
    void reveal(const ID &id) { m_engine->reveal(id); }
    void select(const QSet<ID> &ids) { m_engine->setSelection(ids); }
    void scrollTo(const ID &id) { m_engine->scrollTo(id); }
    void expandAll() { m_engine->expandAll(); }
    void makeFirstResponder()
    {
        OutlineModel *outline = m_engine->outlineView();
        QTreeView *view = outline ? outline->view() : nullptr;
        // Does nothing while there is no view yet or its window is hidden.
        if (view && view->window()->isVisible())
            view->setFocus(Qt::OtherFocusReason);
    }
    void bindDragDropIfNeeded(ZorvelOutlineView &outlineView)
    {
        if (dragDropBinder)
            dragDropBinder(outlineView);
    }

    // Diagnostics.
    void materializeAll()
    {
        // The lambda receives itself as an argument in order to recurse. The walk starts at the
        // null parent, the top level, and goes down by isExpandable, not by which rows are open.
        const auto walk = [this](OutlineBox *parent, const auto &self) -> void {
            const qsizetype count = m_engine->numberOfChildren(parent);
            for (qsizetype i = 0; i < count; ++i) {
                OutlineBoxRef child = m_engine->child(i, parent);
                if (m_engine->isExpandable(child.get()))
                    self(child.get(), self);
            }
        };
        walk(nullptr, walk);
    }
    qsizetype materializedCount() const { return m_engine->materializedParentCount(); }
    struct Stats {
        std::int64_t incremental;
        std::int64_t fullReloads;
        std::int64_t lastOps;
        std::chrono::nanoseconds lastApply;
    };
    Stats stats() const
    {
        return {m_engine->incrementalApplies(), m_engine->fullReloads(), m_engine->lastOpsCount(), m_lastApplyDuration};
    }

private:
    // The user's selection, activations and clicks, told to every event observer in turn.
    void userDidChangeSelection(const QSet<ID> &selection, bool isModifierClick)
    {
        for (const auto &observer : std::vector(m_eventObservers.begin(), m_eventObservers.end()))
            observer->treeDidChangeSelection(selection, true, isModifierClick);
    }
    void userDidActivate(const Item &item)
    {
        for (const auto &observer : std::vector(m_eventObservers.begin(), m_eventObservers.end()))
            observer->treeDidActivate(item);
    }
    void userDidClick(const Item &item)
    {
        for (const auto &observer : std::vector(m_eventObservers.begin(), m_eventObservers.end()))
            observer->treeDidClick(item);
    }

    struct TransformEntry {
        TransformPriority priority;
        std::shared_ptr<ItemsTransform<Item>> transform;
    };
    struct DropHandlerEntry {
        int priority;
        std::shared_ptr<DropHandler<Item>> handler;
    };
    // The shared owner keeps the object alive as long as the entry exists, so its identity cannot
    // come to match a newer object at the same address.
    struct EventEntry {
        const void *identity;
        std::shared_ptr<void> owner;
        EventToken token;
    };

    template <typename Owner>
    void keep(const std::shared_ptr<Owner> &owner, EventToken token)
    {
        // A token that was not stored would end its subscription on return, so it is moved into
        // the entry.
        m_eventTokens.push_back({objectIdentity(owner.get()), owner, std::move(token)});
    }

    Snapshot runTransforms(const Snapshot &raw)
    {
        // The work is done on a separate snapshot, so the raw one can be run again unchanged.
        Snapshot working;
        working.children = raw.children;
        working.sections = raw.sections;
        if (!m_sectionProviders.isEmpty()) {
            // Providers replace the source's sections instead of adding to them. With source
            // section S and providers giving A and then B, the result is A, B.
            working.sections.clear();
            for (const auto &provider : QList(m_sectionProviders))
                working.sections.append(provider->sections());
        }
        QList<TransformEntry> ordered = m_transforms;
        // Lower priorities run first and equals in order of registration. Each transform works on
        // what the ones before it left, so the order can change the result.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const TransformEntry &a, const TransformEntry &b) { return a.priority < b.priority; });
        for (const TransformEntry &entry : ordered)
            entry.transform->transform(working);
        return working;
    }

    // Must stay declared before m_engine: the engine is built from *m_state, and members are
    // destroyed in reverse order, so the engine goes before the context lets go of the state.
    std::shared_ptr<TreeState<ID>> m_state;
    std::unique_ptr<OutlineEngine<Item>> m_engine;
    QList<std::shared_ptr<TreePlugin<Item>>> m_plugins;
    QList<std::shared_ptr<TreeSectionProvider<Item>>> m_sectionProviders;
    QList<TransformEntry> m_transforms;
    QList<std::shared_ptr<MenuContributor<Item>>> m_menuContributors;
    QList<DropHandlerEntry> m_dropHandlers;
    std::shared_ptr<DragSource<Item>> m_dragSource;
    QList<std::shared_ptr<TreeEventObserver<Item>>> m_eventObservers;
    TokenBroadcaster<Item> m_itemAppeared;
    TokenBroadcaster<QVariant> m_sectionAppeared;
    TokenBroadcaster<SelectionChange> m_willChangeSelection;
    std::vector<EventEntry> m_eventTokens;
    std::optional<Snapshot> m_rawSnapshot;
    std::chrono::nanoseconds m_lastApplyDuration{0};
    std::weak_ptr<SourcePlugin> m_installedSource;
};

} // namespace Zorvel

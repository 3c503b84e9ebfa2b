/*
 * Turns the caller's list values into rows of an outline view and carries user actions back.
 * attach() must come before the first update(). From then on update() compares the new sections
 * with the last ones, and apply() rebuilds the node tree and either plays a batch or reloads; the
 * model then pulls rows through numberOfChildren() and child(), and their content through data().
 * Selection runs both ways, with m_lastExternalSelection, m_queuedSelection and two flags keeping
 * the directions apart. Nodes are shared between the root list, the identifier cache and their
 * parents' child lists.
 */
#pragma once

#include "Branchwork/OutlineCore.h"
#include "Branchwork/ZKList.h"
#include "Branchwork/ZKNodes.h"
#include "Branchwork/ZKOutlineView.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Branchwork {

// The clock and the timer of the quiet window after an animated move, so
// tests can drive them.
struct ZKTreeListTiming {
    // With the default, a batch played at 1200 on the clock holds full reloads back until 1700.
    int quietWindowMs = 500;
    // Milliseconds on a steady clock.
    std::function<qint64()> now;
    // Runs `action` once after `delayMs`, on the GUI thread; the context
    // object's death cancels it.
    std::function<void(int delayMs, QObject *context, std::function<void()> action)> schedule;

    static ZKTreeListTiming standard()
    {
        ZKTreeListTiming timing;
        timing.now = [] {
            // The clock starts at the first call and is shared by all timings made here, so
            // readings can be compared with each other but say nothing about the time of day.
            static QElapsedTimer clock = [] {
                QElapsedTimer started;
                started.start();
                return started;
            }();
            return clock.elapsed();
        };
        timing.schedule = [](int delayMs, QObject *context, std::function<void()> action) {
            QTimer::singleShot(delayMs, context, std::move(action));
        };
        return timing;
    }
};

// What the list's place hands its coordinator at every update: the list the
// caller declared last, and the state objects the place keeps for its lifetime.
template <ZKListItem Item>
struct ZKTreeListImpl {
    using ID = ZKListItemID<Item>;
    ZKList<Item> list;
    // The three state objects are borrowed. attach() connects to those of the value it finds, so
    // later values have to carry the same objects.
    ZKListModel<ID> *envModel = nullptr;
    ZKLiveSelection<ID> *liveSelection = nullptr;
    ZKInlineEditState *inlineEditState = nullptr;
};

// Keeps the outline view in step with the caller's sections and answers it.
// Row objects are cached per item identifier, so the view sees the same node
// for the same item across updates. Each update either changes nothing (only
// the selection is pushed again), builds and loads the first data at once,
// or queues an apply step: an animated batch of row removals and insertions
// for moves announced through the controller, or a full reload that keeps
// expansion, collapsed sections, the scroll position and the selection.
// The caller's selection is pushed into the view without echo, and the
// user's selection reaches the caller one turn of the event loop later.
// GUI thread only.
template <ZKListItem Item>
class ZKTreeListCoordinator : public QObject, public OutlineDataSource, public DropCoordinating {
public:
    using ID = ZKListItemID<Item>;
    using Traits = ZKListItemTraits<Item>;
    using Node = ZKItemNode<Item>;
    using NodeRef = typename Node::Ref;
    using Remap = QHash<ID, ID>;
    using Holder = CachedViewHolder<Item, ID>;
    using Impl = ZKTreeListImpl<Item>;

    // The place of a row among its parent's children (no parent: the top level).
    struct OutlinePosition {
        // A raw pointer and an index, good only until the rows change again; positions are
        // collected and used up within one batch.
        OutlineBox *parent = nullptr;
        int childIndex = 0;
    };

    // Only stores its arguments. The model arrives with attach(), and update() uses it without a
    // check.
    ZKTreeListCoordinator(Impl parent, ZKTreeListTiming timing, ZKOutlineView *view, QObject *owner)
        : QObject(owner)
        , m_parent(std::move(parent))
        , m_timing(std::move(timing))
        , m_view(view)
    {
        // Room for the two holders that releaseItemView() keeps at most.
        m_reuseQueue.reserve(2);
    }

    ~ZKTreeListCoordinator() override
    {
        // A model that outlives the coordinator must not ask it for rows any more.
        if (m_model)
            m_model->setDataSource(nullptr);
    }

    // Answers the view from now on and wires its signals here.
    void attach(OutlineModel *model)
    {
        // The view needs its model set before this call: without one selectionModel() is null and
        // the selection signal could not be connected.
        m_model = model;
        model->setDataSource(this);
        model->setView(m_view);
        model->setRoleProvider([this](OutlineBox *box, int role) { return data(box, role); });
        ZKOutlineView *view = m_view;
        // Hosted content is dropped when its row leaves the model, which bounds the view cache by
        // the rows the model holds.
        connect(model, &OutlineModel::boxesHidden, this,
                [this](const QList<OutlineBox *> &boxes, bool reset) { release(boxes, reset); });
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionDidChange(); });
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { onClick(index); });
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) { onDoubleClick(index); });
        connect(view, &QTreeView::collapsed, this, [this](const QModelIndex &index) { itemDidCollapse(index); });
        connect(view, &QTreeView::expanded, this, [this](const QModelIndex &index) { itemDidExpand(index); });
        // data() fixes the selected and editing state into a painter when it is asked for one, so
        // a state change has to trigger a repaint to get fresh painters.
        connect(m_parent.liveSelection->notifier(), &ZKLiveSelectionNotifier::idsChanged, view->viewport(),
                qOverload<>(&QWidget::update));
        connect(m_parent.envModel->notifier(), &ZKListModelNotifier::objectWillChange, view->viewport(),
                qOverload<>(&QWidget::update));
        connect(m_parent.inlineEditState, &ZKInlineEditState::editingItemIdChanged, this, [this] { showInlineEditor(); });

        // The view may outlive the coordinator. The callbacks hold a guarded pointer and answer as
        // if there were no section, button, menu or drop target once it is gone.
        QPointer<ZKTreeListCoordinator> self(this);
        view->isSectionRow = [self](const QModelIndex &index) {
            return self && asSectionNode(self->boxAt(index)) != nullptr;
        };
        view->setSectionHovered = [self](const QModelIndex &index, bool hovered) {
            if (self)
                self->setSectionHovered(index, hovered);
        };
        view->pressSectionButton = [self](const QModelIndex &index, const QPoint &point) {
            return self && self->pressSectionButton(index, point);
        };
        view->menuProvider = [self](const QModelIndex &index) -> std::unique_ptr<QMenu> {
            return self ? self->menu(index) : nullptr;
        };
        view->dropCoordinator = [self]() -> DropCoordinating * { return self.data(); };
        if (auto *delegate = qobject_cast<OutlineDelegate *>(view->itemDelegate())) {
            // Opening a persistent editor on a row leads through this factory to
            // makeInlineEditor(), which decides whether the row gets one.
            delegate->setEditorFactory([self](QWidget *parent, const QModelIndex &index) -> QWidget * {
                return self ? self->makeInlineEditor(parent, index) : nullptr;
            });
        }
    }

    const Impl &parent() const { return m_parent; }
    OutlineModel *outlineModel() const { return m_model; }
    ZKOutlineView *outlineView() const { return m_view; }
    const QList<OutlineBoxRef> &rootNodes() const { return m_rootNodes; }
    const QHash<ID, NodeRef> &objCache() const { return m_objCache; }
    const ZKSectionNodeCache &sectionNodeCache() const { return m_sectionNodeCache; }
    const QHash<ID, std::shared_ptr<Holder>> &viewCache() const { return m_viewCache; }
    const QList<std::shared_ptr<Holder>> &reuseQueue() const { return m_reuseQueue; }
    bool isReloading() const { return m_isReloading; }
    bool isSyncingSelection() const { return m_isSyncingSelection; }
    const std::optional<qint64> &suppressReloadUntil() const { return m_suppressReloadUntil; }
    const std::optional<QSet<ID>> &lastExternalSelection() const { return m_lastExternalSelection; }
    // Counters of how the rows were changed, for tests and benchmarks.
    int fullReloads() const { return m_fullReloads; }
    int animatedBatches() const { return m_animatedBatches; }

    // The update, at every new list value.
    void update(Impl value)
    {
        m_parent = std::move(value);
        m_view->setFloatsGroupRows(m_parent.list.style().floatsGroupRows);
        ZKListController *controller = m_parent.list.listController();
        // Without a controller the version stays 0, the start value of
        // m_lastControllerDataVersion, so only the sections decide.
        const int version = controller ? controller->dataVersion() : 0;
        const QList<ZKSection<Item>> &sections = m_parent.list.sections();
        // A raised version forces an apply step even when the sections compare equal. The cheap
        // version test comes first, as comparing sections may walk all items.
        const bool unchanged = version == m_lastControllerDataVersion && m_lastSections && *m_lastSections == sections;
        if (!unchanged) {
            const bool first = !m_lastSections;
            // Recorded now, not when the apply step runs, so a second update in the same turn is
            // compared with the newest sections.
            m_lastSections = sections;
            m_lastControllerDataVersion = version;
            if (first) {
                // The first data is loaded directly: there are no rows, expansion or scroll
                // position to keep, and the view has content as soon as the call returns.
                rebuildRootNodes(sections);
                m_model->reloadData();
                expandSections(m_parent.envModel->collapsedSections());
            } else {
                Remap remap;
                bool animated = false;
                bool remapSelection = true;
                if (controller && controller->pendingMoveRemap()) {
                    remap = identifierRemap(*controller->pendingMoveRemap());
                    animated = controller->pendingMoveAnimated();
                    remapSelection = controller->pendingMoveRemapSelection();
                    // The announced move is taken once. Left in place, it would be played again by
                    // the next data change.
                    controller->resetPendingMove();
                }
                // The queued step works on copies, since m_parent may already hold a newer list
                // when it runs.
                const Impl configuration = m_parent;
                QMetaObject::invokeMethod(
                    this,
                    [this, remap, remapSelection, configuration, animated, sections] {
                        apply(remap, remapSelection, configuration, animated, sections);
                    },
                    Qt::QueuedConnection);
            }
        }
        // The binding is copied but its value is read when the queued call runs. That call is
        // posted after the apply step, so it meets the rebuilt rows and sees a selection that
        // apply() may have written.
        const ZKBinding<QSet<ID>> selection = m_parent.list.selection();
        QMetaObject::invokeMethod(
            this, [this, selection] { syncSelection(selection.value()); }, Qt::QueuedConnection);
    }

    // The apply step of a data change after the first.
    void apply(const Remap &remap, bool remapSelection, const Impl &configuration, bool animated,
               const QList<ZKSection<Item>> &sections)
    {
        // Read before anything is rebuilt, while the shown nodes still carry their old
        // identifiers.
        QSet<ID> expanded = snapshotExpandedState();
        if (!remap.isEmpty()) {
            expanded = applyRemap(expanded, remap);
            if (remapSelection) {
                const QSet<ID> current = configuration.list.selection().value();
                const QSet<ID> moved = applyRemap(current, remap);
                // The caller's selection follows the moved items. An unchanged set is not written,
                // so the caller sees no needless change.
                if (moved != current)
                    configuration.list.selection().write(moved);
            }
            // Tried before the quiet window is checked, so a further move inside the window can
            // still be played. When it fails, the steps below bring the rows up to date.
            if (animated && animatedBatch(remap, sections, expanded, configuration))
                return;
        }
        // With a window until 1700, an update at 1500 stops here and its reload is set for 200 ms
        // later.
        if (m_suppressReloadUntil && now() < *m_suppressReloadUntil) {
            // Inside the quiet window the rows are left alone; one full
            // reload when the window ends brings them up to date.
            rebuildRootNodes(sections);
            pruneCache();
            // Forgetting the last pushed value makes syncSelection() compare with the view again,
            // even if the caller's selection is the same as before.
            m_lastExternalSelection.reset();
            syncSelection(configuration.list.selection().value());
            scheduleReloadAfterQuietWindow();
            return;
        }
        // An animated attempt has already carried the cache over, even when it returned false, so
        // this is done for plain moves alone.
        if (!remap.isEmpty() && !animated)
            remapObjCache(remap);
        fullReload(sections, expanded, configuration);
    }

    // The node of an item, made on first request and refreshed in place after.
    NodeRef nodeFor(const Item &item)
    {
        const ID id = Traits::id(item);
        // The lookup inserts an empty entry for a new identifier, which is filled below. Two items
        // with equal identifiers share one node, and the value seen last stays in it.
        NodeRef &node = m_objCache[id];
        if (node)
            node->value = item;
        else
            node = std::make_shared<Node>(item);
        // The leaf flag is derived from the fresh value; the stored children stay as they are
        // until resolveChildren() runs.
        node->isLeaf = Traits::isLeaf(node->value);
        return node;
    }

    // The child nodes of an item node, from its current value.
    QList<NodeRef> resolveChildren(Node *node)
    {
        // No list means a leaf, while an empty list means a container without rows: that one stays
        // expandable, although both return an empty result.
        const std::optional<QList<Item>> items = Traits::listChildren(node->value);
        if (!items) {
            node->children.reset();
            node->isLeaf = true;
            return {};
        }
        QList<NodeRef> children;
        children.reserve(items->size());
        // One level only: the children's own children are resolved when someone asks for them.
        for (const Item &child : *items)
            children.append(nodeFor(child));
        node->isLeaf = false;
        // Stored for child(), which reads this list and does not resolve anything itself.
        if (children.isEmpty())
            node->children.reset();
        else
            node->children = children;
        return children;
    }

    void rebuildRootNodes(const QList<ZKSection<Item>> &sections)
    {
        QList<OutlineBoxRef> roots;
        QSet<AnyHashable> sectionIDs;
        for (const ZKSection<Item> &section : sections) {
            // An empty section shows a header only if it has both a title and a userInfo; a title
            // alone is not enough.
            if (section.items.isEmpty() && !section.userInfo)
                continue;
            if (!section.title) {
                for (const Item &item : section.items)
                    roots.append(nodeFor(item));
                continue;
            }
            // A titled section has an identity in any case, as id() falls back to the title, so
            // the value is present here.
            const AnyHashable id = *section.id();
            // The header keeps its node across updates, so the view knows it as the same row even
            // when the title changes under a constant userInfo.
            ZKSectionNode::Ref node = m_sectionNodeCache.nodeForSection(id, *section.title, section.userInfo);
            QList<OutlineBoxRef> children;
            children.reserve(section.items.size());
            for (const Item &item : section.items)
                children.append(nodeFor(item));
            node->children = std::move(children);
            roots.append(node);
            sectionIDs.insert(id);
        }
        m_rootNodes = std::move(roots);
        // Pruned after the new root list is in place; headers of sections that came back were
        // found in the cache above.
        m_sectionNodeCache.prune(sectionIDs);
    }

    // The identifiers of the expanded item rows, read from the view.
    QSet<ID> snapshotExpandedState() const
    {
        QSet<ID> expanded;
        // Collapsed rows are not entered, so an item that was expanded inside a collapsed parent
        // is not recorded.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            const int count = m_model->rowCount(parent);
            for (int row = 0; row < count; ++row) {
                const QModelIndex child = m_model->index(row, 0, parent);
                if (!child.isValid() || !m_view->isExpanded(child))
                    continue;
                // Sections are walked through but not recorded here; their state lives in the list
                // model's collapsed set.
                if (Node *node = asItemNode<Item>(boxAt(child)))
                    expanded.insert(Traits::id(node->value));
                walk(child);
            }
        };
        walk({});
        return expanded;
    }

    void restoreExpandState(const QSet<ID> &expanded)
    {
        // Nothing was expanded, so no rows need to be loaded for it.
        if (expanded.isEmpty())
            return;
        // The top rows have to be in the model before rows below them can be expanded.
        m_model->loadRows(nullptr);
        for (const OutlineBoxRef &root : m_rootNodes) {
            if (ZKSectionNode *section = asSectionNode(root.get())) {
                for (const OutlineBoxRef &child : section->children)
                    restoreExpand(asItemNode<Item>(child.get()), expanded);
            } else {
                restoreExpand(asItemNode<Item>(root.get()), expanded);
            }
        }
    }

    void restoreExpand(Node *node, const QSet<ID> &expanded)
    {
        // The descent ends at the first item that was not expanded, which matches how
        // snapshotExpandedState() collects the set.
        if (!node || !expanded.contains(Traits::id(node->value)))
            return;
        // Children are resolved from the current value before the row opens, and each parent is
        // expanded before its children.
        const QList<NodeRef> children = resolveChildren(node);
        m_model->expand(node);
        for (const NodeRef &child : children)
            restoreExpand(child.get(), expanded);
    }

    // Collapses the sections in the set and expands every other section.
    void expandSections(const QSet<AnyHashable> &collapsed)
    {
        // The top rows exist for the view before it can expand any of them.
        m_model->loadRows(nullptr);
        // The loop runs over its own copy, which stays valid if the root list is replaced while
        // rows expand and their slots run.
        const QList<OutlineBoxRef> roots = m_rootNodes;
        for (const OutlineBoxRef &root : roots) {
            if (ZKSectionNode *section = asSectionNode(root.get())) {
                if (collapsed.contains(section->sectionID))
                    m_model->collapse(section);
                else
                    m_model->expand(section);
            }
        }
    }

    QSet<ID> applyRemap(const QSet<ID> &ids, const Remap &remap) const
    {
        if (remap.isEmpty())
            return ids;
        QSet<ID> result;
        // Identifiers the move touches are translated, and two that end up equal become one entry
        // of the set.
        for (const ID &id : ids)
            result.insert(Traits::remapped(id, remap));
        return result;
    }

    // Carries cached nodes over to their identifiers after a move.
    void remapObjCache(const Remap &remap)
    {
        if (remap.isEmpty())
            return;
        // Pairs are collected first because taking and inserting entries would disturb the running
        // iteration.
        QList<std::pair<ID, ID>> pairs;
        for (auto it = m_objCache.cbegin(); it != m_objCache.cend(); ++it) {
            const auto found = remap.constFind(it.key());
            // An identifier named in the move is taken directly; one below a moved item gets its
            // new form from the traits; others keep their key.
            if (found != remap.cend())
                pairs.append({it.key(), *found});
            else if (std::optional<ID> descendant = Traits::remapDescendant(it.key(), remap))
                pairs.append({it.key(), *descendant});
        }
        for (const auto &[from, to] : pairs) {
            // The node still holds its old value under the new key. nodeFor() finds it there and
            // refreshes it, so this has to run before the root nodes are rebuilt, or a new object
            // would be made for the moved item.
            NodeRef node = m_objCache.take(from);
            if (node)
                m_objCache.insert(to, node);
        }
    }

    // Where the view shows the wanted identifiers; every level is walked,
    // expanded or not.
    QHash<ID, OutlinePosition> findInOutlineView(const QSet<ID> &wanted) const
    {
        // Positions come from the rows the model holds, so this has to be called before the nodes
        // take their new values and identifiers.
        QHash<ID, OutlinePosition> found;
        std::function<void(const QModelIndex &, OutlineBox *)> walk = [&](const QModelIndex &parentIndex, OutlineBox *parent) {
            const int count = m_model->rowCount(parentIndex);
            for (int row = 0; row < count; ++row) {
                const QModelIndex child = m_model->index(row, 0, parentIndex);
                OutlineBox *box = boxAt(child);
                Node *node = asItemNode<Item>(box);
                if (node && wanted.contains(Traits::id(node->value)))
                    found.insert(Traits::id(node->value), {parent, row});
                // Leaves are not entered; sections and containers are, whatever their expansion.
                if (asSectionNode(box) || (node && !node->isLeaf))
                    walk(child, box);
            }
        };
        walk({}, nullptr);
        return found;
    }

    // Where the rebuilt node tree holds the wanted identifiers; children are
    // resolved as deep as the search has to go.
    QHash<ID, OutlinePosition> findInRootNodes(const QSet<ID> &wanted)
    {
        QHash<ID, OutlinePosition> found;
        // The walk returns true once all wanted identifiers are found, which ends the outer levels
        // too. An empty set ends it at once.
        std::function<bool(const QList<OutlineBoxRef> &, OutlineBox *)> walk = [&](const QList<OutlineBoxRef> &nodes,
                                                                                   OutlineBox *parent) {
            if (found.size() >= wanted.size())
                return true;
            for (int index = 0; index < nodes.size(); ++index) {
                OutlineBox *box = nodes[index].get();
                if (ZKSectionNode *section = asSectionNode(box)) {
                    if (walk(section->children, section))
                        return true;
                    continue;
                }
                Node *node = asItemNode<Item>(box);
                if (!node)
                    continue;
                if (wanted.contains(Traits::id(node->value))) {
                    found.insert(Traits::id(node->value), {parent, index});
                    if (found.size() >= wanted.size())
                        return true;
                }
                if (!node->isLeaf) {
                    // Resolving here also fills the child lists that child() reads later, when the
                    // batch is checked and played.
                    const QList<NodeRef> children = resolveChildren(node);
                    if (!children.isEmpty() && walk(QList<OutlineBoxRef>(children.cbegin(), children.cend()), node))
                        return true;
                }
            }
            return false;
        };
        walk(m_rootNodes, nullptr);
        return found;
    }

    // Keeps only the nodes reachable from the root nodes.
    void pruneCache()
    {
        QSet<ID> reachable;
        std::function<void(Node *)> visit = [&](Node *node) {
            if (!node)
                return;
            reachable.insert(Traits::id(node->value));
            // Only children already resolved are followed. Nodes of a branch not yet resolved
            // leave the cache and are made again when needed, which is why callers restore the
            // expansion first.
            if (node->children) {
                for (const NodeRef &child : *node->children)
                    visit(child.get());
            }
        };
        for (const OutlineBoxRef &root : m_rootNodes) {
            if (ZKSectionNode *section = asSectionNode(root.get())) {
                for (const OutlineBoxRef &child : section->children)
                    visit(asItemNode<Item>(child.get()));
            } else {
                visit(asItemNode<Item>(root.get()));
            }
        }
        for (auto it = m_objCache.begin(); it != m_objCache.end();) {
            if (reachable.contains(it.key()))
                ++it;
            else
                it = m_objCache.erase(it);
        }
    }

    // Pushes the caller's selection into the view.
    void syncSelection(const QSet<ID> &wanted)
    {
        // A repeated caller value does not undo the user: if the caller said {a}, the user picked
        // b and the next update still says {a}, the view keeps b.
        if (m_lastExternalSelection && *m_lastExternalSelection == wanted)
            return;
        // Recorded even when the steps below find nothing to select, so the same value is not
        // tried again until a reload or batch clears it.
        m_lastExternalSelection = wanted;
        if (currentSelection() == wanted)
            return;
        if (wanted.isEmpty()) {
            // Made like any user change: the selection callback reports it.
            m_view->selectionModel()->clearSelection();
            return;
        }
        // Opening the ancestors resolves their children, which puts the wanted nodes into the
        // cache before they are looked up below.
        for (const ID &id : wanted)
            expandAncestors(id);
        QList<OutlineBox *> rows;
        for (const ID &id : wanted) {
            const NodeRef node = m_objCache.value(id);
            if (node && m_model->isVisible(node.get()))
                rows.append(node.get());
        }
        // None of the wanted items has a visible row, so the view's own selection stays.
        if (rows.isEmpty())
            return;
        // While the flag is set, selectionDidChange() ignores the signal, so the caller's own
        // value does not come back as a user change.
        m_isSyncingSelection = true;
        m_model->select(rows);
        m_isSyncingSelection = false;
        // The states are set by hand because the muted slot did not do it. They receive the full
        // wanted set, also identifiers without a visible row.
        m_parent.liveSelection->setIds(wanted);
        m_parent.envModel->setSelection(wanted);
        m_view->scrollToFirstSelectedRow();
    }

    // Expands the section and the items above an identifier, top down.
    void expandAncestors(const ID &id)
    {
        // The section comes first, as an item row cannot show while its header is collapsed.
        if (ZKSectionNode *section = sectionNodeContaining(id)) {
            if (!m_model->isExpanded(section))
                m_model->expand(section);
        }
        const std::optional<QList<Item>> path = findItemPath(id);
        // The path runs from the top item to the target. A path of one is a top-level item with
        // nothing above it.
        if (!path || path->size() < 2)
            return;
        // The target itself is left out: for the path a, b, c the rows a and b are expanded.
        for (qsizetype index = 0; index + 1 < path->size(); ++index) {
            const NodeRef node = nodeFor(path->at(index));
            // The node needs its current children before the row is opened.
            resolveChildren(node.get());
            if (!m_model->isExpanded(node.get()))
                m_model->expand(node.get());
        }
    }

    std::optional<QList<Item>> findItemPath(const ID &target) const
    {
        // The search goes through the declared values, not the nodes, so it finds items whose
        // nodes have not been made yet. The first match in section order wins.
        if (!m_lastSections)
            return std::nullopt;
        for (const ZKSection<Item> &section : *m_lastSections) {
            for (const Item &item : section.items) {
                if (std::optional<QList<Item>> path = findPath(target, item))
                    return path;
            }
        }
        return std::nullopt;
    }

    static std::optional<QList<Item>> findPath(const ID &target, const Item &item)
    {
        if (Traits::id(item) == target)
            return QList<Item>{item};
        const std::optional<QList<Item>> children = Traits::listChildren(item);
        if (!children)
            return std::nullopt;
        for (const Item &child : *children) {
            if (std::optional<QList<Item>> path = findPath(target, child)) {
                // Ancestors are put in front as the recursion returns: c, then b c, then a b c.
                path->prepend(item);
                return path;
            }
        }
        return std::nullopt;
    }

    ZKSectionNode *sectionNodeContaining(const ID &target) const
    {
        if (!m_lastSections)
            return nullptr;
        for (const ZKSection<Item> &section : *m_lastSections) {
            const bool holds = std::any_of(section.items.cbegin(), section.items.cend(),
                                           [&](const Item &item) { return findPath(target, item).has_value(); });
            if (!holds)
                continue;
            // An item of an untitled section has no header node of its own, since
            // rebuildRootNodes() makes none for it.
            const std::optional<AnyHashable> id = section.id();
            for (const OutlineBoxRef &root : m_rootNodes) {
                ZKSectionNode *node = asSectionNode(root.get());
                if (node && id && node->sectionID == *id)
                    return node;
            }
        }
        return nullptr;
    }

    // The data source.
    qsizetype numberOfChildren(OutlineBox *parent) override
    {
        if (!parent)
            return m_rootNodes.size();
        if (ZKSectionNode *section = asSectionNode(parent))
            return section->children.size();
        Node *node = asItemNode<Item>(parent);
        if (!node || node->isLeaf)
            return 0;
        // Counting resolves the children and stores them, so the count has to be asked before
        // child() is called for a row of this parent.
        return resolveChildren(node).size();
    }

    OutlineBoxRef child(qsizetype index, OutlineBox *parent) override
    {
        if (!parent && index >= 0 && index < m_rootNodes.size())
            return m_rootNodes.at(index);
        if (ZKSectionNode *section = asSectionNode(parent)) {
            if (index >= 0 && index < section->children.size())
                return section->children.at(index);
        } else if (Node *node = asItemNode<Item>(parent)) {
            // The stored list is read as it is. It matches the last count because
            // numberOfChildren() resolved it.
            if (node->children && index >= 0 && index < node->children->size())
                return node->children->at(index);
        }
        // An index outside the counted children means that the model and the nodes disagree, and
        // qFatal() ends the program.
        qFatal("ZKList: unexpected item in child(index:ofItem:)");
        return {};
    }

    bool isExpandable(OutlineBox *box) override
    {
        if (asSectionNode(box))
            return true;
        Node *node = asItemNode<Item>(box);
        // An empty container is expandable too, as only the leaf flag is looked at.
        return node && !node->isLeaf;
    }

    // The hosted row of an identifier: cached, else taken from the reuse
    // queue (most recent first), else made.
    std::shared_ptr<Holder> getOrCreateItemView(const ID &id)
    {
        if (const auto found = m_viewCache.constFind(id); found != m_viewCache.cend())
            return *found;
        if (!m_reuseQueue.isEmpty()) {
            // The holder still carries its former identifier, and its item was cleared on release;
            // data() gives it the new ones, which builds the content.
            std::shared_ptr<Holder> holder = m_reuseQueue.takeLast();
            m_viewCache.insert(id, holder);
            return holder;
        }
        // The row builder is fixed when the holder is made and stays with it through reuse.
        auto holder = std::make_shared<Holder>(id, m_parent.list.makeRowView());
        m_viewCache.insert(id, holder);
        return holder;
    }

    // The pasteboard and drop callbacks.
    PasteboardWriter pasteboardWriter(OutlineBox *box) override
    {
        const auto &writer = m_parent.list.dragWriter();
        Node *node = asItemNode<Item>(box);
        // Section headers cannot be dragged, nor can items while the list has no writer.
        if (!writer || !node)
            return nullptr;
        return writer(node->value);
    }

    void dragWillBegin(const QList<OutlineBox *> &) override {}
    void dragEnded() override {}

    DragOperations validateDrop(const DraggingInfo &info, OutlineBox *proposedItem, int proposedChildIndex,
                                OutlineView &) override
    {
        const auto &validator = m_parent.list.dropValidator();
        if (!validator)
            return DragOperation::none;
        // Drops without a valid URL are refused, whatever the validator would say.
        const QList<QUrl> urls = droppedURLs(info.data);
        if (urls.isEmpty()) {
            m_view->hideDropOverlay();
            return DragOperation::none;
        }
        const std::optional<DropTarget> target = retarget(proposedItem, proposedChildIndex);
        DragOperations operation = DragOperation::none;
        if (target) {
            // The view's drop item is moved to the real target first, so the indicator shows where
            // the items would land and not the leaf under the pointer.
            m_view->setDropItem(target->box, target->childIndex);
            operation = validator(urls, target->item, target->sectionUserInfo, target->childIndex);
        }
        // An answer with the private operation highlights the target row instead of the list's
        // usual feedback, until a later answer changes it back.
        const auto style = (operation & DragOperation::privateOperation) ? ZKOutlineView::DropFeedbackStyle::sourceList
                                                               : m_parent.list.dragFeedbackStyle();
        if (m_view->draggingDestinationFeedbackStyle() != style)
            m_view->setDraggingDestinationFeedbackStyle(style);
        Node *targetNode = target ? asItemNode<Item>(target->box) : nullptr;
        // Only a collapsed container that would take the drop is opened after the delay; any other
        // position cancels a pending opening.
        if (operation != DragOperation::none && targetNode && !targetNode->isLeaf && !m_model->isExpanded(targetNode))
            m_view->scheduleDragExpand(targetNode, dragExpandDelayMs);
        else
            m_view->cancelDragExpand();
        if (operation != DragOperation::none && target) {
            const QModelIndex row = m_model->indexFor(target->box);
            // The outline spans the target row and the rows shown below it, down to its last
            // descendant.
            if (row.isValid() && m_model->isVisible(target->box))
                m_view->showDropOverlay(row, m_view->lastDescendantRow(row));
        } else {
            m_view->hideDropOverlay();
        }
        return operation;
    }

    bool acceptDrop(const DraggingInfo &info, OutlineBox *item, int childIndex, OutlineView &) override
    {
        m_view->hideDropOverlay();
        const auto &performer = m_parent.list.dropPerformer();
        if (!performer)
            return false;
        const QList<QUrl> urls = droppedURLs(info.data);
        if (urls.isEmpty())
            return false;
        // The item and index are used as handed in, without another retargeting. A section passes
        // its userInfo and no item, a container its item and no userInfo.
        if (ZKSectionNode *section = asSectionNode(item))
            return performer(urls, std::nullopt, section->userInfo, childIndex);
        if (Node *node = asItemNode<Item>(item))
            return performer(urls, node->value, std::nullopt, childIndex);
        return false;
    }

    // Where a drop proposed onto a row goes: a drop onto a leaf becomes an
    // insertion into the leaf's container at the leaf's own position; the
    // top level takes no drops.
    struct DropTarget {
        OutlineBox *box = nullptr;
        // -1 means onto the box itself; other values are the position among its children.
        int childIndex = -1;
        std::optional<Item> item;
        std::optional<AnyHashable> sectionUserInfo;
    };

    std::optional<DropTarget> retarget(OutlineBox *proposed, int proposedChildIndex) const
    {
        // Any negative proposal becomes -1, so the validator sees one value for a drop onto a row.
        const int index = proposedChildIndex < 0 ? -1 : proposedChildIndex;
        if (ZKSectionNode *section = asSectionNode(proposed))
            return DropTarget{section, index, std::nullopt, section->userInfo};
        Node *node = asItemNode<Item>(proposed);
        if (!node)
            return std::nullopt;
        if (!node->isLeaf)
            return DropTarget{node, index, node->value, std::nullopt};
        // A leaf takes nothing itself: a drop onto the third row of a container becomes an
        // insertion at index 2 there, and the proposed index is ignored.
        OutlineBox *parent = m_model->shownParent(node);
        const int position = int(m_model->shownRow(node));
        if (Node *container = asItemNode<Item>(parent))
            return DropTarget{container, position, container->value, std::nullopt};
        if (ZKSectionNode *section = asSectionNode(parent))
            return DropTarget{section, position, std::nullopt, section->userInfo};
        // The leaf sits at the top level, where neither cast finds a container.
        return std::nullopt;
    }

    static constexpr int dragExpandDelayMs = 500;

private:
    // Null when the model is gone or was not attached; the node casts accept null and return null.
    OutlineBox *boxAt(const QModelIndex &index) const { return m_model ? m_model->boxAt(index) : nullptr; }

    // Without a clock the time stands at 0.
    qint64 now() const { return m_timing.now ? m_timing.now() : 0; }

    static QList<QUrl> droppedURLs(const QMimeData *data)
    {
        QList<QUrl> urls;
        if (!data || !data->hasUrls())
            return urls;
        for (const QUrl &url : data->urls()) {
            if (url.isValid())
                urls.append(url);
        }
        return urls;
    }

    // The move as identifiers; entries of another type are dropped.
    static Remap identifierRemap(const ZKListController::Remap &pending)
    {
        Remap remap;
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            const std::optional<ID> from = it.key().template as<ID>();
            const std::optional<ID> to = it.value().template as<ID>();
            if (from && to)
                remap.insert(*from, *to);
        }
        return remap;
    }

    // The selection as the view shows it.
    QSet<ID> currentSelection() const
    {
        QSet<ID> ids;
        for (OutlineBox *box : m_model->selectedBoxes()) {
            // Selected section headers are left out, so they do not reach the caller.
            if (Node *node = asItemNode<Item>(box))
                ids.insert(Traits::id(node->value));
        }
        return ids;
    }

    void fullReload(const QList<ZKSection<Item>> &sections, const QSet<ID> &expanded, const Impl &configuration)
    {
        rebuildRootNodes(sections);
        // The scroll position is read before the reload and set again once the expanded rows are
        // back, as a shorter list could not hold it.
        const QPoint origin = m_model->scrollOrigin();
        // From here to the end of the restore, selection signals are not taken for user changes.
        m_isReloading = true;
        // This reload covers a pending one; the timer still fires but finds the flag cleared and
        // does nothing.
        m_reloadAfterQuietWindow = false;
        const bool animated = m_view->isAnimated();
        // Reopening the old rows should not play as an animation; the former setting is put back
        // afterwards.
        m_view->setAnimated(false);
        m_model->reloadData();
        expandSections(m_parent.envModel->collapsedSections());
        restoreExpandState(expanded);
        m_view->setAnimated(animated);
        m_model->setScrollOrigin(origin);
        m_isReloading = false;
        ++m_fullReloads;
        pruneCache();
        // The rows were replaced and their selection with them, so the caller's value has to be
        // pushed again even if it has not changed.
        m_lastExternalSelection.reset();
        syncSelection(configuration.list.selection().value());
        // The reload invalidated the editor's index; the editor is opened again on the item's new
        // row.
        showInlineEditor();
    }

    void scheduleReloadAfterQuietWindow()
    {
        // One timer serves all updates of a window. Without a scheduling function no reload is
        // planned.
        if (m_reloadAfterQuietWindow || !m_suppressReloadUntil || !m_timing.schedule)
            return;
        m_reloadAfterQuietWindow = true;
        // Never negative, in case the window ended between the check and this line.
        const int delay = int(std::max<qint64>(0, *m_suppressReloadUntil - now()));
        m_timing.schedule(delay, this, [this] { quietWindowDidEnd(); });
    }

    void quietWindowDidEnd()
    {
        if (!m_reloadAfterQuietWindow)
            return;
        // A batch at 1000 sets the end to 1500 and an update starts the timer. A second batch at
        // 1400 moves the end to 1900, so the timer firing at 1500 waits another 400 ms.
        if (m_suppressReloadUntil && now() < *m_suppressReloadUntil) {
            // A later move opened a new window: wait for its end.
            m_reloadAfterQuietWindow = false;
            scheduleReloadAfterQuietWindow();
            return;
        }
        // Uses the sections and the list of the latest update, not those that were current when
        // the timer was started.
        fullReload(m_lastSections.value_or(QList<ZKSection<Item>>()), snapshotExpandedState(), m_parent);
    }

    // Plays announced moves as row removals and insertions. False, with
    // nothing sent to the view, when a moved item is missing before or after
    // the change or the rows the view holds would not take the operations.
    bool animatedBatch(const Remap &remap, const QList<ZKSection<Item>> &sections, const QSet<ID> &expanded,
                       const Impl &configuration)
    {
        QSet<ID> oldKeys;
        QSet<ID> newKeys;
        for (auto it = remap.cbegin(); it != remap.cend(); ++it) {
            oldKeys.insert(it.key());
            newKeys.insert(it.value());
        }
        // Taken first: after the rebuild below, the nodes answer with their new identifiers and
        // the old keys would not be found.
        const QHash<ID, OutlinePosition> oldPositions = findInOutlineView(oldKeys);
        QSet<AnyHashable> oldSections;
        for (const OutlineBoxRef &root : m_rootNodes) {
            if (ZKSectionNode *section = asSectionNode(root.get()))
                oldSections.insert(section->sectionID);
        }
        // Section rows are read from the model and not from m_rootNodes, because after an update
        // inside a quiet window the two can differ.
        QHash<AnyHashable, int> oldSectionRows;
        const int rootCount = m_model->rowCount({});
        for (int row = 0; row < rootCount; ++row) {
            if (ZKSectionNode *section = asSectionNode(boxAt(m_model->index(row, 0, {}))))
                oldSectionRows.insert(section->sectionID, row);
        }

        // The order matters: the cache is re-keyed so that the rebuild finds the moved nodes, and
        // only the rebuilt tree can give the new positions.
        remapObjCache(remap);
        rebuildRootNodes(sections);
        const QHash<ID, OutlinePosition> newPositions = findInRootNodes(newKeys);
        QSet<AnyHashable> newSections;
        QList<qsizetype> addedSectionRows;
        for (int index = 0; index < m_rootNodes.size(); ++index) {
            if (ZKSectionNode *section = asSectionNode(m_rootNodes[index].get())) {
                newSections.insert(section->sectionID);
                if (!oldSections.contains(section->sectionID))
                    addedSectionRows.append(index);
            }
        }
        QList<qsizetype> removedSectionRows;
        for (const AnyHashable &id : oldSections) {
            // A section that the model never showed has no row to remove.
            if (!newSections.contains(id) && oldSectionRows.contains(id))
                removedSectionRows.append(oldSectionRows.value(id));
        }
        // Each entry needs one row before and one after. Two entries with the same target also end
        // here, since they yield fewer new positions than entries. The nodes are rebuilt already,
        // so the caller goes on to a reload.
        if (oldPositions.size() != remap.size() || newPositions.size() != remap.size())
            return false;

        // Every removal (indexes of the rows shown before) before any
        // insertion (indexes of the rebuilt tree), each parent's offsets in
        // ascending order: the outline model plays removals from the highest.
        std::map<OutlineBox *, QList<qsizetype>> removals;
        std::map<OutlineBox *, QList<qsizetype>> insertions;
        for (const OutlinePosition &position : oldPositions)
            removals[position.parent].append(position.childIndex);
        // The top level gets an entry in both maps even when nothing moves there, then with an
        // empty list.
        removals[nullptr].append(removedSectionRows);
        for (const OutlinePosition &position : newPositions)
            insertions[position.parent].append(position.childIndex);
        insertions[nullptr].append(addedSectionRows);
        // The positions come out of a hash in no fixed order, hence the sorting. Moving the first
        // of three rows to the end gives removal 0 and insertion 2.
        for (auto &[parent, offsets] : removals)
            std::sort(offsets.begin(), offsets.end());
        for (auto &[parent, offsets] : insertions)
            std::sort(offsets.begin(), offsets.end());
        if (!batchFitsShownRows(removals, insertions))
            return false;

        // Rows leaving and entering change the view's selection; the flag keeps that from being
        // reported as the user's doing.
        m_isReloading = true;
        m_model->beginBatch();
        for (const auto &[parent, offsets] : removals)
            m_model->removeItems(parent, offsets);
        for (const auto &[parent, offsets] : insertions)
            m_model->insertItems(parent, offsets);
        m_model->endBatch();
        expandSections(m_parent.envModel->collapsedSections());
        // A moved container arrives as a new row, so its expansion is set again from the remapped
        // identifiers.
        restoreExpandState(expanded);
        m_isReloading = false;
        ++m_animatedBatches;

        // Full reloads wait until this time, so a data change that follows the move does not
        // replace the rows while they are still moving.
        m_suppressReloadUntil = now() + m_timing.quietWindowMs;
        pruneCache();
        m_lastExternalSelection.reset();
        syncSelection(configuration.list.selection().value());
        showInlineEditor();
        return true;
    }

    // Whether the shown rows take the batch: every insertion lands within
    // its parent's rows, and no inserted node is still shown elsewhere.
    bool batchFitsShownRows(const std::map<OutlineBox *, QList<qsizetype>> &removals,
                            const std::map<OutlineBox *, QList<qsizetype>> &insertions)
    {
        QSet<OutlineBox *> removed;
        for (const auto &[parent, offsets] : removals) {
            const QModelIndex parentIndex = parent ? m_model->indexFor(parent) : QModelIndex();
            for (qsizetype offset : offsets) {
                if (OutlineBox *box = boxAt(m_model->index(int(offset), 0, parentIndex)))
                    removed.insert(box);
            }
        }
        // A row leaves when it or a row above it is removed, so the chain of shown parents is
        // climbed to the top.
        const auto leavesWithRemoval = [&](OutlineBox *box) {
            for (OutlineBox *at = box; at; at = m_model->shownParent(at)) {
                if (removed.contains(at))
                    return true;
            }
            return false;
        };
        // Reading rows here must not load any: the batch is open.
        m_model->beginBatch();
        bool fits = true;
        for (const auto &[parent, offsets] : insertions) {
            // A parent that leaves with the batch brings its rows back when it is inserted itself.
            if (parent && (!m_model->indexFor(parent).isValid() || leavesWithRemoval(parent)))
                continue; // the model skips parents it does not show
            const QModelIndex parentIndex = parent ? m_model->indexFor(parent) : QModelIndex();
            // Offsets are checked against the rows left after the removals: three rows less one
            // removed make 2, so an insertion at 2 fits and one at 3 does not.
            qsizetype count = m_model->rowCount(parentIndex);
            const auto removedHere = removals.find(parent);
            if (removedHere != removals.end())
                count -= removedHere->second.size();
            for (qsizetype offset : offsets) {
                if (offset > count) {
                    fits = false;
                    break;
                }
                OutlineBoxRef box = child(offset, parent);
                // The node would be in two places at once, because no removal takes its present
                // row away.
                if (m_model->indexFor(box.get()).isValid() && !leavesWithRemoval(box.get())) {
                    fits = false;
                    break;
                }
                // Offsets ascend, so each accepted insertion makes room for the next one.
                ++count;
            }
            if (!fits)
                break;
        }
        // Reached on both outcomes, so the batch opened for reading is closed before the real one
        // begins.
        m_model->endBatch();
        return fits;
    }

    // Rows leaving the model let go of their hosted content and section headers.
    void release(const QList<OutlineBox *> &boxes, bool reset)
    {
        if (reset) {
            // The keys are copied, since releasing a row removes it from the cache.
            const QList<ID> ids = m_viewCache.keys();
            for (const ID &id : ids)
                releaseItemView(id);
            m_sectionViews.clear();
            // The pointer is not owned and must not stay behind when its row is gone.
            m_hoveredSection = nullptr;
            return;
        }
        for (OutlineBox *box : boxes) {
            if (Node *node = asItemNode<Item>(box))
                releaseItemView(Traits::id(node->value));
            else if (ZKSectionNode *section = asSectionNode(box)) {
                m_sectionViews.remove(section);
                if (m_hoveredSection == section)
                    m_hoveredSection = nullptr;
            }
        }
    }

    void releaseItemView(const ID &id)
    {
        std::shared_ptr<Holder> holder = m_viewCache.value(id);
        if (!holder)
            return;
        // Removed under the identifier the holder itself carries.
        m_viewCache.remove(holder->model().itemId());
        // Two spare holders are enough for reuse; further ones end with their last reference.
        if (m_reuseQueue.size() < 2)
            m_reuseQueue.append(holder);
        // Publishing an empty item makes the holder drop its content, including icons, menus and
        // painters, while it waits in the queue.
        holder->model().setItem(std::nullopt);
    }

    QVariant data(OutlineBox *box, int role)
    {
        if (role == OutlineRole::isSection)
            return asSectionNode(box) != nullptr;
        if (Node *node = asItemNode<Item>(box)) {
            const ID id = Traits::id(node->value);
            std::shared_ptr<Holder> holder = getOrCreateItemView(id);
            // Setting the item rebuilds the row's content, and data() runs once per role, so an
            // equal item is not set again.
            if (!holder->model().item() || !(*holder->model().item() == node->value))
                holder->model().setItem(node->value);
            if (!(holder->model().itemId() == id))
                holder->model().setItemId(id);
            const ZKRowView &content = holder->view();
            switch (role) {
            case Qt::DisplayRole:
            case Qt::ToolTipRole:
                // Content with its own painter gives no title, or the delegate would draw text as
                // well.
                return content.paint ? QVariant() : QVariant(content.title);
            case Qt::DecorationRole:
                return content.paint || content.icon.isNull() ? QVariant() : QVariant(content.icon);
            case Qt::SizeHintRole:
                // Content that paints itself has no text to measure: it
                // takes the view's row height unless the style fixes one.
                return content.paint ? QVariant(QSize(0, m_view->rowHeight())) : QVariant();
            case OutlineRole::painter: {
                if (!content.paint)
                    return {};
                // Fixed at the time of the call; the view asks again at the next repaint.
                const ZKRowState state{m_parent.liveSelection->ids().contains(id), isEditing(id)};
                // The painter may be held longer than the row. It then finds no holder and draws
                // nothing, instead of keeping released content alive.
                std::weak_ptr<Holder> weakHolder = holder;
                return QVariant::fromValue(RowPainter([weakHolder, state](QPainter *painter, const QStyleOptionViewItem &option) {
                    if (auto held = weakHolder.lock(); held && held->view().paint)
                        held->view().paint(painter, option, state);
                }));
            }
            default:
                return {};
            }
        }
        ZKSectionNode *section = asSectionNode(box);
        if (!section)
            return {};
        switch (role) {
        case Qt::AccessibleTextRole:
            // Headers paint themselves, so their title is offered to assistive tools and not as
            // display text.
            return section->title;
        case OutlineRole::isHovered:
            return m_hoveredSection == section;
        case OutlineRole::painter: {
            std::weak_ptr<ZKSectionView> header = sectionView(section);
            return QVariant::fromValue(RowPainter([header](QPainter *painter, const QStyleOptionViewItem &option) {
                if (auto view = header.lock())
                    view->paint(painter, option);
            }));
        }
        default:
            return {};
        }
    }

    bool isEditing(const ID &id) const
    {
        const std::optional<AnyHashable> &editing = m_parent.inlineEditState->editingItemId();
        // An identifier of another type converts to nothing and compares unequal, so it edits no
        // row of this list.
        return editing && editing->template as<ID>() == id;
    }

    // The header of a shown section row: made when first drawn, kept while shown.
    std::shared_ptr<ZKSectionView> sectionView(ZKSectionNode *section)
    {
        std::shared_ptr<ZKSectionView> &view = m_sectionViews[section];
        if (view)
            return view;
        const ZKList<Item> &list = m_parent.list;
        // The builder that also receives the list model goes before the simpler one. The plain
        // label steps in when neither is set or the chosen one returns null.
        if (list.makeSectionView())
            view = list.makeSectionView()(section->title, section->userInfo, *m_parent.envModel);
        else if (list.makeSectionHeader())
            view = list.makeSectionHeader()(section->title, section->userInfo);
        if (!view)
            view = std::make_shared<ZKSectionLabel>(section->title);
        return view;
    }

    void setSectionHovered(const QModelIndex &index, bool hovered)
    {
        ZKSectionNode *section = asSectionNode(boxAt(index));
        if (!section)
            return;
        // A late leave does not wipe out a newer hover: if B is entered before A is left, leaving
        // A keeps B.
        m_hoveredSection = hovered ? section : (m_hoveredSection == section ? nullptr : m_hoveredSection);
        // Headers that do not adopt the interface are simply redrawn.
        if (auto *hoverable = dynamic_cast<ZKSectionHoverable *>(sectionView(section).get()))
            hoverable->setHovered(hovered);
        m_model->refreshItem(section);
    }

    bool pressSectionButton(const QModelIndex &index, const QPoint &point)
    {
        ZKSectionNode *section = asSectionNode(boxAt(index));
        // The header gets the row's rectangle in the viewport. True keeps the press from toggling
        // the section.
        return section && sectionView(section)->pressButton(m_view->visualRect(index), point);
    }

    std::unique_ptr<QMenu> menu(const QModelIndex &index)
    {
        OutlineBox *box = boxAt(index);
        auto menu = std::make_unique<QMenu>();
        if (Node *node = asItemNode<Item>(box)) {
            // Only content already hosted is asked; a menu request does not build a row.
            std::shared_ptr<Holder> holder = m_viewCache.value(Traits::id(node->value));
            if (!holder || !holder->view().contextMenu)
                return nullptr;
            holder->view().contextMenu(*menu);
        } else if (ZKSectionNode *section = asSectionNode(box)) {
            if (!sectionView(section)->contextMenu(*menu))
                return nullptr;
        } else {
            return nullptr;
        }
        // A menu that was filled with no entries counts as none.
        return menu->isEmpty() ? nullptr : std::move(menu);
    }

    // The user's selection: at once into the live selection, one turn of the
    // event loop later into the list model and to the caller's handler.
    void selectionDidChange()
    {
        // Changes made by a reload, a batch or syncSelection() stop here. Clearing to an empty
        // caller selection runs without the flag and passes through.
        if (m_isReloading || m_isSyncingSelection)
            return;
        const QSet<ID> ids = currentSelection();
        // Read now, since the view holds the modifiers only while it handles the event; in the
        // queued call they would be gone.
        const bool extend = m_view->currentEventModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        m_parent.liveSelection->setIds(ids);
        // Compared with the selection the model will hold once the writes
        // already queued have run, so two changes in one turn (away and
        // back) never leave the model behind the view.
        const QSet<ID> &committed = m_queuedSelection ? *m_queuedSelection : m_parent.envModel->selection();
        // Say the model holds {a}, and b then a are selected in one turn. {b} is queued, {a} is
        // compared with {b} and queued too, and the model ends at {a}.
        if (committed == ids)
            return;
        m_queuedSelection = ids;
        const auto handler = m_parent.list.onSelectionChangeHandler();
        QMetaObject::invokeMethod(
            this,
            [this, ids, extend, handler] {
                // A newer queued selection stays recorded until its own call has run.
                if (m_queuedSelection == ids)
                    m_queuedSelection.reset();
                m_parent.envModel->setSelection(ids);
                if (handler)
                    handler(ids, extend);
            },
            Qt::QueuedConnection);
    }

    // A plain click on a container row toggles it.
    void onClick(const QModelIndex &index)
    {
        Node *node = asItemNode<Item>(boxAt(index));
        // Section headers end here as well; this slot toggles item rows only.
        if (!node || node->isLeaf)
            return;
        // Such a click extends or changes the selection and must leave the expansion alone.
        if (m_view->currentEventModifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            return;
        m_view->setExpanded(index, !m_view->isExpanded(index));
    }

    // A double click toggles any row that expands and reports item rows.
    void onDoubleClick(const QModelIndex &index)
    {
        OutlineBox *box = boxAt(index);
        if (!box)
            return;
        // isExpandable() includes section headers, but only item rows reach the handler below.
        if (isExpandable(box))
            m_view->setExpanded(index, !m_view->isExpanded(index));
        Node *node = asItemNode<Item>(box);
        if (node && m_parent.list.onDoubleClickHandler())
            m_parent.list.onDoubleClickHandler()(node->value);
    }

    void itemDidCollapse(const QModelIndex &index)
    {
        // Runs for programmatic collapsing as well as the user's. Item rows are not stored; their
        // state is read from the view before each rebuild.
        if (ZKSectionNode *section = asSectionNode(boxAt(index))) {
            QSet<AnyHashable> collapsed = m_parent.envModel->collapsedSections();
            collapsed.insert(section->sectionID);
            m_parent.envModel->setCollapsedSections(collapsed);
        }
    }

    void itemDidExpand(const QModelIndex &index)
    {
        if (ZKSectionNode *section = asSectionNode(boxAt(index))) {
            QSet<AnyHashable> collapsed = m_parent.envModel->collapsedSections();
            // Together with itemDidCollapse() this keeps the set current, so expandSections() can
            // restore the headers after a reload.
            collapsed.remove(section->sectionID);
            m_parent.envModel->setCollapsedSections(collapsed);
        }
    }

    // The inline editor follows the state: shown over the edited row when
    // its content makes one, removed when the edit ends.
    void showInlineEditor()
    {
        // The old editor is closed before its index is forgotten, or nothing could find it again.
        if (m_editorIndex.isValid())
            m_view->closePersistentEditor(m_editorIndex);
        m_editorIndex = QPersistentModelIndex();
        const std::optional<AnyHashable> &editing = m_parent.inlineEditState->editingItemId();
        const std::optional<ID> id = editing ? editing->template as<ID>() : std::nullopt;
        if (!id)
            return;
        const NodeRef node = m_objCache.value(*id);
        const QModelIndex index = node ? m_model->indexFor(node.get()) : QModelIndex();
        // The edited item has no row now. A later reload or batch calls this method again and
        // opens the editor then.
        if (!index.isValid())
            return;
        m_editorIndex = index;
        m_view->openPersistentEditor(index);
        m_view->viewport()->update();
    }

    QWidget *makeInlineEditor(QWidget *parent, const QModelIndex &index)
    {
        Node *node = asItemNode<Item>(boxAt(index));
        if (!node)
            return nullptr;
        const ID id = Traits::id(node->value);
        // Guards against rows other than the edited one, which get no editor.
        if (!isEditing(id))
            return nullptr;
        std::shared_ptr<Holder> holder = getOrCreateItemView(id);
        // The row may not have been drawn yet, so its content is built here before it is asked for
        // an editor.
        if (!holder->model().item() || !(*holder->model().item() == node->value))
            holder->model().setItem(node->value);
        if (!holder->view().makeInlineEditor)
            return nullptr;
        return holder->view().makeInlineEditor(parent, *m_parent.inlineEditState);
    }

    Impl m_parent;
    ZKTreeListTiming m_timing;
    ZKOutlineView *m_view;
    QPointer<OutlineModel> m_model;
    // Empty until the first update, which is how that update is recognised.
    std::optional<QList<ZKSection<Item>>> m_lastSections;
    int m_lastControllerDataVersion = 0;
    // The tree built from the latest applied sections; during a quiet window it can be ahead of
    // the rows on screen.
    QList<OutlineBoxRef> m_rootNodes;
    bool m_isReloading = false;
    bool m_isSyncingSelection = false;
    // A time on the m_timing clock. It is not cleared when it passes, so readers compare it with
    // now().
    std::optional<qint64> m_suppressReloadUntil;
    bool m_reloadAfterQuietWindow = false;
    // The value last taken from the caller, which may differ from what the view shows.
    std::optional<QSet<ID>> m_lastExternalSelection;
    // The last user selection queued for the model, until it is written.
    std::optional<QSet<ID>> m_queuedSelection;
    // Shares ownership of the nodes and keeps each object the same for its identifier until
    // pruneCache() drops it.
    QHash<ID, NodeRef> m_objCache;
    ZKSectionNodeCache m_sectionNodeCache;
    QHash<ID, std::shared_ptr<Holder>> m_viewCache;
    QList<std::shared_ptr<Holder>> m_reuseQueue;
    // Keyed by node address, so an entry has to go when its header row leaves; release() sees to
    // that.
    QHash<ZKSectionNode *, std::shared_ptr<ZKSectionView>> m_sectionViews;
    ZKSectionNode *m_hoveredSection = nullptr;
    // Persistent, so it follows its row when other rows are inserted or removed, and turns invalid
    // when the row goes.
    QPersistentModelIndex m_editorIndex;
    int m_fullReloads = 0;
    int m_animatedBatches = 0;
};

} // namespace Branchwork

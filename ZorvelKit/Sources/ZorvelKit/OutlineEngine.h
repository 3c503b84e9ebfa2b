#pragma once

#include "ZorvelKit/Capabilities.h"
#include "ZorvelKit/OutlineBox.h"
#include "ZorvelKit/OutlineModel.h"
#include "ZorvelKitCore/TreeDiff.h"
#include "ZorvelKitCore/TreeSnapshot.h"
#include "ZorvelKitCore/TreeState.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Zorvel {

// Turns successive snapshots into the rows of one outline model, level by
// level. Row objects (boxes) are kept per id; children are recorded only when
// the view asks for them; a new snapshot is diffed against the recorded id
// lists and played as one batch of removals and insertions, or as a full
// reload when a level fails its check or the batch exceeds 500 row
// operations. Expansion and selection live in the TreeState: after every
// render and every change of the state the engine imposes it on the view, and
// the user's own expansions and selections are written back. GUI thread only.
template <typename Item>
class OutlineEngine final : public OutlineDataSource {
public:
    using ID = TreeItemID<Item>;
    using Snapshot = TreeSnapshot<Item>;
    using Node = NodeBox<Item>;
    using NodeRef = std::shared_ptr<Node>;

    // One row of the top level: a titled section's header, or an item of an
    // untitled section.
    struct RootEntry {
        bool isSection = false;
        QVariant sectionID;
        std::optional<ID> itemID;
        static RootEntry section(QVariant id) { return {true, std::move(id), std::nullopt}; }
        static RootEntry item(ID id) { return {false, {}, std::move(id)}; }
        friend bool operator==(const RootEntry &a, const RootEntry &b)
        {
            return a.isSection == b.isSection && (a.isSection ? a.sectionID == b.sectionID : a.itemID == b.itemID);
        }
    };

    // The greatest number of row operations still played as a batch.
    static constexpr qsizetype maxBatchOperations = 500;

    explicit OutlineEngine(TreeState<ID> &state) : m_state(state), m_observer(std::make_unique<QObject>()) {}
    ~OutlineEngine() override = default;
    OutlineEngine(const OutlineEngine &) = delete;
    OutlineEngine &operator=(const OutlineEngine &) = delete;

    // Callbacks, set by their owners and called synchronously.
    std::function<void(const ID &, const Item &)> refreshRowContent;
    std::function<void(const QSet<ID> &, bool isModifierClick)> onUserSelectionChange;
    std::function<void(const QSet<ID> &current, const QSet<ID> &incoming)> onWillChangeSelection;
    std::function<void(const Item &)> onActivate;
    std::function<void(const Item &)> onClick;
    std::function<void(const Item &)> onItemAppeared;
    std::function<void(const QVariant &)> onSectionAppeared;

    TreeState<ID> &state() const { return m_state; }
    OutlineModel *outlineView() const { return m_outline; }
    const std::optional<Snapshot> &snapshot() const { return m_snapshot; }
    std::int64_t incrementalApplies() const { return m_incrementalApplies; }
    std::int64_t fullReloads() const { return m_fullReloads; }
    std::int64_t lastOpsCount() const { return m_lastOpsCount; }
    bool hasApplied() const { return m_hasApplied; }
    bool isReconciling() const { return m_isReconciling; }
    qsizetype materializedParentCount() const { return m_childLevels.size(); }
    const QList<RootEntry> &rootEntries() const { return m_rootEntries; }

    // Binds the outline model (held weakly) and starts following the state.
    void bind(OutlineModel *outline)
    {
        m_outline = outline;
        outline->setDataSource(this);
        startObservingState();
        if (m_snapshot)
            fullReload();
    }

    void apply(Snapshot snapshot, ApplyMode mode)
    {
        m_snapshot = std::move(snapshot);
        if (!m_hasApplied || mode == ApplyMode::reload) {
            fullReload();
            return;
        }
        const Snapshot &current = *m_snapshot;
        QList<LevelOperation> ops;
        QList<RowRefresh> refreshes;
        Departures departures;
        const QList<QList<Item>> resolved = resolvedSections(current);

        const QList<RootEntry> newRoot = computeRootEntries(current, resolved);
        const ChildListDiff rootDiff = TreeDiff::childLists(m_rootEntries, newRoot);
        bool validated = rootDiff.validates(m_rootEntries.size(), newRoot.size());
        if (validated)
            noteRootDepartures(rootDiff, newRoot, departures);
        m_rootEntries = newRoot;
        if (!rootDiff.isEmpty())
            ops.append({nullptr, rootDiff});

        for (qsizetype s = 0; validated && s < current.sections.size(); ++s) {
            const TreeSection<Item> &section = current.sections[s];
            const QList<Item> &items = resolved[s];
            QList<Node *> open;
            if (section.title) {
                SectionSlot &slot = sectionSlot(section, *section.title);
                const Level stored = slot.children.value_or(Level());
                SectionBox *box = slot.box.get();
                validated = updateLevel(box, stored, items, ops, refreshes, departures, open,
                                        [this, box](Level level) { slotFor(box)->children = std::move(level); });
            } else {
                for (const Item &item : items) {
                    const NodeRef box = refreshBox(item, isLeafNow(item), &refreshes);
                    if (box->materialized)
                        open.append(box.get());
                }
            }
            if (validated)
                validated = descendMaterialized(open, ops, refreshes, departures);
        }

        if (!ops.isEmpty()) {
            pruneDeparted(departures);
            pruneSections(current);
        }
        if (!validated) {
            fullReload();
            return;
        }
        ++m_incrementalApplies;
        qsizetype count = 0;
        for (const LevelOperation &op : ops)
            count += op.diff.removals.size() + op.diff.insertions.size();
        m_lastOpsCount = count;
        if (count > maxBatchOperations) {
            fullReload();
            return;
        }
        OutlineModel *outline = m_outline;
        if (!outline)
            return;
        {
            ReconcilingScope scope(this);
            outline->beginBatch();
            // Every removal before any insertion: a row that moves to another
            // parent leaves its old place before it takes the new one. Under
            // each parent, removals still precede insertions.
            for (const LevelOperation &op : ops)
                outline->removeItems(op.parent, op.diff.removals);
            for (const LevelOperation &op : ops)
                outline->insertItems(op.parent, op.diff.insertions);
            for (const RowRefresh &refresh : refreshes) {
                if (refresh.reloadItem)
                    outline->reloadItem(refresh.box);
                else if (refreshRowContent)
                    refreshRowContent(treeItemID(refresh.box->item), refresh.box->item);
            }
            outline->endBatch();
        }
        reconcileExpansion();
        reconcileSelection();
    }

    // The outline model's questions.
    qsizetype numberOfChildren(OutlineBox *parent) override
    {
        if (!parent)
            return m_rootEntries.size();
        if (SectionBox *section = asSectionBox(parent)) {
            const SectionSlot *slot = slotFor(section);
            return slot && slot->children ? slot->children->ids.size() : 0;
        }
        Node *node = asNodeBox<Item>(parent);
        if (!node || node->isLeaf)
            return 0;
        materializeIfNeeded(node);
        const auto found = m_childLevels.constFind(treeItemID(node->item));
        return found == m_childLevels.cend() ? 0 : found->ids.size();
    }

    OutlineBoxRef child(qsizetype index, OutlineBox *parent) override
    {
        if (!parent) {
            const RootEntry &entry = m_rootEntries.at(index);
            if (entry.isSection)
                return slotFor(entry.sectionID)->box;
            return m_nodes.value(*entry.itemID);
        }
        if (SectionBox *section = asSectionBox(parent))
            return slotFor(section)->children->boxes.at(index);
        Node *node = asNodeBox<Item>(parent);
        return m_childLevels.constFind(treeItemID(node->item))->boxes.at(index);
    }

    bool isExpandable(OutlineBox *box) override
    {
        if (!box)
            return false;
        return box->isSection() || !box->isLeaf;
    }

    std::optional<Item> item(OutlineBox *box) const
    {
        if (Node *node = asNodeBox<Item>(box))
            return node->item;
        return std::nullopt;
    }

    Node *node(const ID &id) const
    {
        const auto found = m_nodes.constFind(id);
        return found == m_nodes.cend() ? nullptr : found->get();
    }

    SectionBox *sectionBox(const QVariant &sectionID) const
    {
        const SectionSlot *slot = slotFor(sectionID);
        return slot ? slot->box.get() : nullptr;
    }

    // The user's changes, forwarded from the view; ignored while the engine
    // itself changes the view.
    void userDidChangeSelection()
    {
        if (m_isReconciling || !m_outline)
            return;
        const QSet<ID> selection = selectedIDs();
        const bool modifier = m_outline->isSelectionModifierHeld();
        if (selection == m_state.selection())
            return;
        m_state.setSelection(selection);
        if (onUserSelectionChange)
            onUserSelectionChange(selection, modifier);
    }

    void userDidExpand(OutlineBox *box)
    {
        if (m_isReconciling)
            return;
        if (Node *node = asNodeBox<Item>(box)) {
            const ID id = treeItemID(node->item);
            m_state.mutateExpanded([&](QSet<ID> &expanded) { expanded.insert(id); });
        } else if (SectionBox *section = asSectionBox(box)) {
            m_state.setSectionCollapsed(section->sectionID, false);
        }
    }

    void userDidCollapse(OutlineBox *box)
    {
        if (m_isReconciling)
            return;
        if (Node *node = asNodeBox<Item>(box)) {
            const ID id = treeItemID(node->item);
            m_state.mutateExpanded([&](QSet<ID> &expanded) { expanded.remove(id); });
        } else if (SectionBox *section = asSectionBox(box)) {
            m_state.setSectionCollapsed(section->sectionID, true);
        }
    }

    // Programmatic navigation.
    void setSelection(const QSet<ID> &ids)
    {
        if (ids == m_state.selection())
            return;
        m_state.setSelection(ids);
        reconcileSelection();
    }

    void reveal(const ID &id)
    {
        expandAncestors(id);
        scrollTo(id);
    }

    void scrollTo(const ID &id)
    {
        Node *box = node(id);
        if (m_outline && box && m_outline->isVisible(box))
            m_outline->scrollTo(box);
    }

    // Expands every row; the expansions are the user's, so they enter the state.
    void expandAll()
    {
        if (!m_outline)
            return;
        const QList<OutlineBox *> expanded = m_outline->expandAll();
        QSet<ID> ids;
        QList<QVariant> sectionIDs;
        for (OutlineBox *box : expanded) {
            if (Node *node = asNodeBox<Item>(box))
                ids.insert(treeItemID(node->item));
            else if (SectionBox *section = asSectionBox(box))
                sectionIDs.append(section->sectionID);
        }
        if (!ids.isEmpty())
            m_state.mutateExpanded([&](QSet<ID> &set) { set.unite(ids); });
        if (!sectionIDs.isEmpty()) {
            QList<QVariant> collapsed = m_state.collapsedSections();
            for (const QVariant &sectionID : sectionIDs)
                collapsed.removeAll(sectionID);
            m_state.setCollapsedSections(collapsed);
        }
    }

    // Imposes the state's expansion on the view.
    void reconcileExpansion()
    {
        OutlineModel *outline = m_outline;
        if (!outline)
            return;
        ReconcilingScope scope(this);
        outline->loadRows(nullptr);
        for (const RootEntry &entry : std::as_const(m_rootEntries)) {
            if (!entry.isSection) {
                imposeExpansion(*entry.itemID, node(*entry.itemID), outline);
                continue;
            }
            const SectionSlot *slot = slotFor(entry.sectionID);
            if (!slot)
                continue;
            if (m_state.isSectionCollapsed(entry.sectionID)) {
                if (outline->isExpanded(slot->box.get()))
                    outline->collapse(slot->box.get());
            } else if (!outline->isExpanded(slot->box.get())) {
                outline->expand(slot->box.get());
            }
            // Looked up again: expanding reads rows, which may record children.
            outline->loadRows(slot->box.get());
            if (const SectionSlot *current = slotFor(entry.sectionID); current && current->children)
                imposeExpansion(*current->children, outline);
        }
    }

    // Imposes the state's selection on the view.
    void reconcileSelection()
    {
        OutlineModel *outline = m_outline;
        if (!outline)
            return;
        outline->loadRows(nullptr);
        const QSet<ID> shown = selectedIDs();
        if (shown == m_state.selection())
            return;
        ReconcilingScope scope(this);
        if (onWillChangeSelection)
            onWillChangeSelection(shown, m_state.selection());
        QList<OutlineBox *> boxes;
        for (const ID &id : m_state.selection()) {
            Node *box = node(id);
            if (box && outline->isVisible(box))
                boxes.append(box);
        }
        outline->select(boxes);
    }

    // The section id and the items from the section's top-level item down to
    // the target, searching the whole snapshot depth first.
    struct Path {
        QVariant section;
        QList<Item> items;
    };
    std::optional<Path> findPath(const ID &id) const
    {
        if (!m_snapshot)
            return std::nullopt;
        for (const TreeSection<Item> &section : m_snapshot->sections) {
            for (const Item &item : m_snapshot->resolvedItems(section)) {
                QList<Item> path;
                if (walkPath(item, id, path)) {
                    std::reverse(path.begin(), path.end());
                    return Path{section.id, path};
                }
            }
        }
        return std::nullopt;
    }

    void expandAncestors(const ID &id)
    {
        const std::optional<Path> path = findPath(id);
        if (!path)
            return;
        if (m_state.isSectionCollapsed(path->section))
            m_state.setSectionCollapsed(path->section, false);
        if (path->items.size() > 1) {
            m_state.mutateExpanded([&](QSet<ID> &expanded) {
                for (qsizetype i = 0; i + 1 < path->items.size(); ++i)
                    expanded.insert(treeItemID(path->items[i]));
            });
        }
        reconcileExpansion();
    }

private:
    struct LevelOperation {
        OutlineBox *parent;
        ChildListDiff diff;
    };
    struct RowRefresh {
        bool reloadItem;
        Node *box;
    };
    // The children recorded for one parent: their ids and, beside each, its
    // box and leaf flag, and the list of items last stored in the boxes. A
    // new list still shared with that one holds the very same items, so its
    // boxes need no visit.
    struct Level {
        QList<ID> ids;
        QList<NodeRef> boxes;
        QList<bool> leaves;
        QList<Item> items;
    };
    struct SectionSlot {
        QVariant id;
        std::shared_ptr<SectionBox> box;
        std::optional<Level> children;
    };
    // The ids one apply took out of a level, and those it put into one: an id
    // taken out and put in nowhere is gone, with its recorded descendants.
    struct Departures {
        QList<ID> removed;
        QSet<ID> inserted;
    };

    // Sets isReconciling for its span and restores the previous value.
    class ReconcilingScope {
    public:
        explicit ReconcilingScope(OutlineEngine *engine) : m_engine(engine), m_previous(engine->m_isReconciling)
        {
            engine->m_isReconciling = true;
        }
        ~ReconcilingScope() { m_engine->m_isReconciling = m_previous; }

    private:
        OutlineEngine *m_engine;
        bool m_previous;
    };

    static QList<QList<Item>> resolvedSections(const Snapshot &snapshot)
    {
        QList<QList<Item>> resolved;
        resolved.reserve(snapshot.sections.size());
        for (const TreeSection<Item> &section : snapshot.sections)
            resolved.append(snapshot.resolvedItems(section));
        return resolved;
    }

    static QList<RootEntry> computeRootEntries(const Snapshot &snapshot, const QList<QList<Item>> &resolved)
    {
        QList<RootEntry> entries;
        for (qsizetype s = 0; s < snapshot.sections.size(); ++s) {
            const TreeSection<Item> &section = snapshot.sections[s];
            if (section.title) {
                entries.append(RootEntry::section(section.id));
            } else {
                for (const Item &item : resolved[s])
                    entries.append(RootEntry::item(treeItemID(item)));
            }
        }
        return entries;
    }

    bool isLeafNow(const Item &item) const { return m_snapshot ? m_snapshot->isLeaf(item) : true; }

    // The box of the item's id, created when there is none, with the item and
    // leaf flag stored in it.
    NodeRef refreshBox(const Item &item, bool leaf, QList<RowRefresh> *refreshes)
    {
        const ID id = treeItemID(item);
        const auto found = m_nodes.constFind(id);
        if (found != m_nodes.cend()) {
            refreshBox(found->get(), item, leaf, refreshes);
            return *found;
        }
        auto box = std::make_shared<Node>(item, leaf);
        m_nodes.insert(id, box);
        if (onItemAppeared)
            onItemAppeared(item);
        return box;
    }

    void refreshBox(Node *box, const Item &item, bool leaf, QList<RowRefresh> *refreshes)
    {
        const bool same = box->item == item;
        // Stored even when equal: what equality leaves out (such as children
        // carried in the item) must be current.
        box->item = item;
        if (leaf != box->isLeaf) {
            box->isLeaf = leaf;
            if (refreshes)
                refreshes->append({true, box});
        } else if (!same && refreshes) {
            refreshes->append({false, box});
        }
    }

    // Records a level read afresh, refreshing every child's box; the children
    // whose own children are recorded go to `open`.
    Level recordLevel(const QList<Item> &items, QList<Node *> *open)
    {
        Level level;
        level.items = items;
        level.ids.reserve(items.size());
        level.boxes.reserve(items.size());
        level.leaves.reserve(items.size());
        for (const Item &item : items) {
            const bool leaf = isLeafNow(item);
            NodeRef box = refreshBox(item, leaf, nullptr);
            if (open && box->materialized)
                open->append(box.get());
            level.ids.append(treeItemID(item));
            level.boxes.append(std::move(box));
            level.leaves.append(leaf);
        }
        return level;
    }

    SectionSlot &sectionSlot(const TreeSection<Item> &section, const QString &title)
    {
        if (SectionSlot *slot = slotFor(section.id)) {
            slot->box->title = title;
            slot->box->userInfo = section.userInfo;
            return *slot;
        }
        m_sections.append({section.id, std::make_shared<SectionBox>(section.id, title, section.userInfo), std::nullopt});
        if (onSectionAppeared)
            onSectionAppeared(section.id);
        return m_sections.last();
    }

    SectionSlot *slotFor(const QVariant &sectionID)
    {
        for (SectionSlot &slot : m_sections) {
            if (slot.id == sectionID)
                return &slot;
        }
        return nullptr;
    }
    const SectionSlot *slotFor(const QVariant &sectionID) const
    {
        return const_cast<OutlineEngine *>(this)->slotFor(sectionID);
    }
    SectionSlot *slotFor(const SectionBox *box)
    {
        for (SectionSlot &slot : m_sections) {
            if (slot.box.get() == box)
                return &slot;
        }
        return nullptr;
    }

    // Diffs one level against its record and refreshes its children. Kept
    // children are reached through the record; only inserted ones are looked
    // up by id. The children whose own children are recorded go to `open`,
    // in order.
    template <typename Commit>
    bool updateLevel(OutlineBox *parent, const Level &old, const QList<Item> &newItems, QList<LevelOperation> &ops,
                     QList<RowRefresh> &refreshes, Departures &departures, QList<Node *> &open, Commit commit)
    {
        // Most levels keep their ids: their record is kept too, and written
        // only where something changed.
        const bool sameIDs = old.ids.size() == newItems.size()
            && std::equal(old.ids.cbegin(), old.ids.cend(), newItems.cbegin(),
                          [](const ID &id, const Item &item) { return id == treeItemID(item); });
        const bool sameItems = sameIDs && old.items.constData() == newItems.constData();
        Level level;
        ChildListDiff diff;
        if (sameIDs) {
            level = old;
        } else {
            level.ids.reserve(newItems.size());
            for (const Item &item : newItems)
                level.ids.append(treeItemID(item));
            diff = TreeDiff::childLists(old.ids, level.ids);
            if (!diff.validates(old.ids.size(), level.ids.size())) {
                // Every new child still gets its box.
                for (const Item &item : newItems)
                    refreshBox(item, isLeafNow(item), &refreshes);
                return false;
            }
            level.items = newItems;
            level.boxes.reserve(newItems.size());
            level.leaves.reserve(newItems.size());
        }
        bool changed = !sameIDs;
        qsizetype nextRemoval = 0;
        qsizetype nextInsertion = 0;
        qsizetype oldRow = 0;
        for (qsizetype row = 0; row < newItems.size(); ++row) {
            const Item &item = newItems[row];
            const bool leaf = isLeafNow(item);
            Node *box;
            bool visited = true;
            if (nextInsertion < diff.insertions.size() && diff.insertions[nextInsertion] == row) {
                ++nextInsertion;
                NodeRef inserted = refreshBox(item, leaf, &refreshes);
                box = inserted.get();
                level.boxes.append(std::move(inserted));
            } else {
                while (nextRemoval < diff.removals.size() && diff.removals[nextRemoval] == oldRow) {
                    ++nextRemoval;
                    ++oldRow;
                }
                const qsizetype kept = oldRow++;
                box = old.boxes.at(kept).get();
                // Boxes lie apart in memory: fetch one a little ahead while this one is refreshed.
                if (!sameItems && kept + 8 < old.boxes.size())
                    __builtin_prefetch(old.boxes.at(kept + 8).get());
                if (!sameIDs)
                    level.boxes.append(old.boxes.at(kept));
                if (!sameItems || old.leaves.at(kept) != leaf) {
                    refreshBox(box, item, leaf, &refreshes);
                    if (sameIDs) {
                        level.items = newItems;
                        if (level.leaves.at(row) != leaf)
                            level.leaves[row] = leaf;
                        changed = true;
                    }
                } else {
                    visited = false;
                }
            }
            // A leaf left unvisited was a leaf before, so nothing below it is recorded.
            if ((visited || !leaf) && box->materialized)
                open.append(box);
            if (!sameIDs)
                level.leaves.append(leaf);
        }
        for (qsizetype offset : std::as_const(diff.removals))
            departures.removed.append(old.ids[offset]);
        for (qsizetype offset : std::as_const(diff.insertions))
            departures.inserted.insert(level.ids[offset]);
        if (changed)
            commit(std::move(level));
        if (!diff.isEmpty())
            ops.append({parent, std::move(diff)});
        return true;
    }

    bool descendMaterialized(const QList<Node *> &open, QList<LevelOperation> &ops, QList<RowRefresh> &refreshes,
                             Departures &departures)
    {
        for (Node *box : open) {
            const ID id = treeItemID(box->item);
            const std::optional<QList<Item>> children = m_snapshot->resolvedChildren(box->item);
            box->isLeaf = !children.has_value();
            const Level stored = m_childLevels.value(id);
            QList<Node *> childOpen;
            if (!updateLevel(box, stored, children.value_or(QList<Item>()), ops, refreshes, departures, childOpen,
                             [this, id](Level level) { m_childLevels.insert(id, std::move(level)); }))
                return false;
            if (children) {
                if (!descendMaterialized(childOpen, ops, refreshes, departures))
                    return false;
            } else {
                box->materialized = false;
                m_childLevels.remove(id);
            }
        }
        return true;
    }

    // The ids the root level lost: an item row's own id, and the items of a
    // titled section that no longer has a header row.
    void noteRootDepartures(const ChildListDiff &diff, const QList<RootEntry> &newRoot, Departures &departures) const
    {
        for (qsizetype offset : diff.removals) {
            const RootEntry &entry = m_rootEntries.at(offset);
            if (!entry.isSection) {
                departures.removed.append(*entry.itemID);
                continue;
            }
            if (newRoot.contains(entry))
                continue;
            if (const SectionSlot *slot = slotFor(entry.sectionID); slot && slot->children)
                departures.removed.append(slot->children->ids);
        }
        for (qsizetype offset : diff.insertions) {
            if (!newRoot.at(offset).isSection)
                departures.inserted.insert(*newRoot.at(offset).itemID);
        }
    }

    // Drops the boxes of the ids that left the tree in one apply, and of their
    // recorded descendants; an id put in elsewhere stays, with its subtree.
    // The state keeps the ids.
    void pruneDeparted(const Departures &departures)
    {
        QList<ID> pending = departures.removed;
        while (!pending.isEmpty()) {
            const ID id = pending.takeLast();
            if (departures.inserted.contains(id))
                continue;
            const auto level = m_childLevels.constFind(id);
            if (level != m_childLevels.cend()) {
                pending.append(level->ids);
                m_childLevels.erase(level);
            }
            m_nodes.remove(id);
        }
    }

    void materializeIfNeeded(Node *box)
    {
        if (box->materialized || !m_snapshot)
            return;
        // Copied: recording children may add boxes, and the box's item is read after.
        const Item item = box->item;
        const std::optional<QList<Item>> children = m_snapshot->resolvedChildren(item);
        if (!children) {
            box->isLeaf = true;
            return;
        }
        m_childLevels.insert(treeItemID(item), recordLevel(*children, nullptr));
        box->materialized = true;
    }

    void fullReload()
    {
        snapshotToStore();
        if (m_hasApplied)
            ++m_fullReloads;
        m_hasApplied = true;
        OutlineModel *outline = m_outline;
        if (!outline)
            return;
        QPoint origin;
        {
            ReconcilingScope scope(this);
            origin = outline->scrollOrigin();
            outline->reloadData();
        }
        reconcileExpansion();
        if (m_outline)
            m_outline->setScrollOrigin(origin);
        reconcileSelection();
    }

    void snapshotToStore()
    {
        if (!m_snapshot)
            return;
        const Snapshot &snapshot = *m_snapshot;
        const QList<QList<Item>> resolved = resolvedSections(snapshot);
        m_rootEntries = computeRootEntries(snapshot, resolved);
        QHash<ID, Level> childLevels;
        QList<std::pair<QVariant, Level>> sectionLevels;
        for (qsizetype s = 0; s < snapshot.sections.size(); ++s) {
            const TreeSection<Item> &section = snapshot.sections[s];
            QList<Node *> open;
            Level level = recordLevel(resolved[s], &open);
            if (section.title) {
                sectionSlot(section, *section.title);
                sectionLevels.append({section.id, std::move(level)});
            }
            rebuildMaterialized(open, childLevels);
        }
        m_childLevels = std::move(childLevels);
        for (SectionSlot &slot : m_sections)
            slot.children.reset();
        for (auto &[sectionID, level] : sectionLevels)
            slotFor(sectionID)->children = std::move(level);
        pruneSections(snapshot);
        pruneNodes();
    }

    void rebuildMaterialized(const QList<Node *> &open, QHash<ID, Level> &into)
    {
        for (Node *box : open) {
            const std::optional<QList<Item>> children = m_snapshot->resolvedChildren(box->item);
            if (!children) {
                box->materialized = false;
                box->isLeaf = true;
                continue;
            }
            QList<Node *> childOpen;
            into.insert(treeItemID(box->item), recordLevel(*children, &childOpen));
            rebuildMaterialized(childOpen, into);
        }
    }

    // Keeps the boxes of the snapshot's titled sections only.
    void pruneSections(const Snapshot &snapshot)
    {
        m_sections.removeIf([&](const SectionSlot &slot) {
            return std::none_of(snapshot.sections.begin(), snapshot.sections.end(), [&](const TreeSection<Item> &section) {
                return section.title && section.id == slot.id;
            });
        });
    }

    // Drops every node box that cannot be reached from the root entries
    // through the recorded child lists. The state keeps the ids.
    void pruneNodes()
    {
        ++m_pruneGeneration;
        const auto walk = [this](const QList<ID> &ids, const auto &self) -> void {
            for (const ID &id : ids) {
                const auto found = m_nodes.constFind(id);
                if (found != m_nodes.cend())
                    (*found)->pruneMark = m_pruneGeneration;
                const auto children = m_childLevels.constFind(id);
                if (children != m_childLevels.cend())
                    self(children->ids, self);
            }
        };
        for (const RootEntry &entry : std::as_const(m_rootEntries)) {
            if (!entry.isSection) {
                walk(QList<ID>{*entry.itemID}, walk);
            } else if (const SectionSlot *slot = slotFor(entry.sectionID); slot && slot->children) {
                walk(slot->children->ids, walk);
            }
        }
        for (auto it = m_nodes.begin(); it != m_nodes.end();) {
            if ((*it)->pruneMark != m_pruneGeneration) {
                m_childLevels.remove(it.key());
                it = m_nodes.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool walkPath(const Item &item, const ID &target, QList<Item> &reversedPath) const
    {
        if (treeItemID(item) == target) {
            reversedPath.append(item);
            return true;
        }
        const std::optional<QList<Item>> children = m_snapshot->resolvedChildren(item);
        if (!children)
            return false;
        for (const Item &child : *children) {
            if (walkPath(child, target, reversedPath)) {
                reversedPath.append(item);
                return true;
            }
        }
        return false;
    }

    // Imposes the state on the rows of a level and, below each open row, on
    // its children. A leaf cannot be open, so it is passed over unread.
    void imposeExpansion(const Level &level, OutlineModel *outline)
    {
        for (qsizetype row = 0; row < level.ids.size(); ++row) {
            if (!level.leaves[row])
                imposeExpansion(level.ids[row], level.boxes[row].get(), outline);
        }
    }

    void imposeExpansion(const ID &id, Node *box, OutlineModel *outline)
    {
        if (!box || box->isLeaf)
            return;
        const bool wanted = m_state.expanded().contains(id);
        // A row whose children were never read cannot be open: the view
        // reads them when it opens one.
        if (!wanted && !box->materialized)
            return;
        if (wanted) {
            if (!outline->isExpanded(box))
                outline->expand(box);
            // Copied: expanding reads rows, which may record children.
            const auto children = m_childLevels.constFind(id);
            if (children != m_childLevels.cend())
                imposeExpansion(Level(*children), outline);
        } else if (outline->isExpanded(box)) {
            outline->collapse(box);
        }
    }

    QSet<ID> selectedIDs() const
    {
        QSet<ID> ids;
        if (!m_outline)
            return ids;
        for (OutlineBox *box : m_outline->selectedBoxes()) {
            if (Node *node = asNodeBox<Item>(box))
                ids.insert(treeItemID(node->item));
        }
        return ids;
    }

    // After any change of the state, once the current work is done: impose
    // it on the view. Changes in between are handled by the one pending task.
    void startObservingState()
    {
        TreeStateNotifier *notifier = m_state.notifier();
        QObject *observer = m_observer.get();
        const auto schedule = [this, observer] {
            if (m_reconcilePending)
                return;
            m_reconcilePending = true;
            QMetaObject::invokeMethod(observer, [this] {
                m_reconcilePending = false;
                reconcileExpansion();
                reconcileSelection();
            }, Qt::QueuedConnection);
        };
        QObject::disconnect(notifier, nullptr, observer, nullptr);
        QObject::connect(notifier, &TreeStateNotifier::selectionChanged, observer, schedule);
        QObject::connect(notifier, &TreeStateNotifier::expandedChanged, observer, schedule);
        QObject::connect(notifier, &TreeStateNotifier::collapsedSectionsChanged, observer, schedule);
    }

    TreeState<ID> &m_state;
    QPointer<OutlineModel> m_outline;
    std::optional<Snapshot> m_snapshot;
    QList<RootEntry> m_rootEntries;
    QHash<ID, NodeRef> m_nodes;
    QList<SectionSlot> m_sections;
    QHash<ID, Level> m_childLevels;
    bool m_isReconciling = false;
    bool m_hasApplied = false;
    bool m_reconcilePending = false;
    std::int64_t m_incrementalApplies = 0;
    std::int64_t m_fullReloads = 0;
    std::int64_t m_lastOpsCount = 0;
    std::uint64_t m_pruneGeneration = 0;
    // Context of the state connections and the deferred reconcile: both end with the engine.
    std::unique_ptr<QObject> m_observer;
};

} // namespace Zorvel

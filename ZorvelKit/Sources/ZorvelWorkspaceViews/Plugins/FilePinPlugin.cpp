/*
 * Lists the entries of a pin store as a tree section and takes them out of their usual folders. A
 * pinned item keeps its entry id but carries the section's own root in its row id, and that pair
 * tells the two places of one entry apart. Menu actions and drops end in the same steps: copy
 * expansion and selection to the row ids of the other place, change the store, then invalidate the
 * context so that the tree is rebuilt. install() comes first, as it records the context these
 * steps use.
 */
#include "ZorvelWorkspaceViews/Plugins/FilePinPlugin.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

namespace Zorvel {

FilePinPlugin::FilePinPlugin(std::shared_ptr<PinStore> store, FileTree *fileTree, EntryID sectionRoot,
                             RootResolver resolveRealRoot)
    : m_store(std::move(store))
    , m_fileTree(fileTree)
    , m_sectionRoot(sectionRoot)
    , m_resolveRealRoot(std::move(resolveRealRoot))
{
}

// The plugin must already be owned by a shared_ptr, because shared_from_this() throws otherwise.
// The context is kept weakly; the other methods lock it and skip their tree work once it is gone.
void FilePinPlugin::install(TreeContext<FileRow> &context)
{
    m_context = context.weak();
    auto self = shared_from_this();
    context.addSectionProvider(self);
    context.addTransform(self, TransformPriority::shaping);
    context.addMenuContributor(self);
    context.addDropHandler(self, 100);
}

QList<TreeSection<FileRow>> FilePinPlugin::sections()
{
    if (m_store->pinned().isEmpty() || !m_fileTree)
        return {};
    const QSet<EntryID> &pinned = m_store->pinnedSet();
    struct Found {
        FileRow row;
        qsizetype depth;
    };
    QHash<EntryID, Found> found;
    found.reserve(pinned.size());
    // The row under the deepest root wins; on equal depth the first found.
    for (const FileTree::Root &root : m_fileTree->roots()) {
        // The length of the path stands in for its depth, which works for nested roots: an entry
        // found under both /a (2) and /a/b (4) is taken from /a/b.
        const qsizetype depth = root.path().size();
        const auto walk = [&](const QList<FileRow> &rows, const auto &self) -> void {
            for (const FileRow &row : rows) {
                if (pinned.contains(row.id.entryID)) {
                    const auto known = found.constFind(row.id.entryID);
                    if (known == found.cend() || known->depth < depth)
                        found.insert(row.id.entryID, Found{row, depth});
                }
                // The walk goes on below a pinned row too, so a pinned file inside a pinned folder
                // gets an item of its own.
                if (row.children)
                    self(*row.children, self);
            }
        };
        walk(root.rows, walk);
    }
    QList<FileRow> items;
    for (const EntryID &entry : m_store->pinned()) {
        const auto known = found.constFind(entry);
        // A pin with no row under the current roots is left out of the section but stays in the
        // store.
        if (known == found.cend())
            continue;
        FileRow row = known->row;
        // Only the item itself gets the section's root; its children keep the ids they have under
        // their real root.
        row.id = FileRowID{entry, m_sectionRoot};
        items.append(std::move(row));
    }
    if (items.isEmpty())
        return {};
    TreeSection<FileRow> section;
    section.id = QVariant(sectionID);
    section.title = WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Pinned"));
    section.group = SectionGroup(sectionGroup);
    section.items = std::move(items);
    return {section};
}

// Wraps the child transform already on the snapshot: pinned rows go first, then the shorter list
// is handed on. The pinned set is copied into the closure, so running it later reads neither the
// store nor the plugin.
void FilePinPlugin::transform(TreeSnapshot<FileRow> &snapshot)
{
    if (m_store->pinned().isEmpty())
        return;
    auto previous = std::move(snapshot.transformChildren);
    snapshot.transformChildren = [pinned = m_store->pinnedSet(), sectionRoot = m_sectionRoot,
                                  previous](QList<FileRow> &list, const LevelParent<FileRow> &parent) {
        // Without the root test the section would hide its own items. A pinned child of a pinned
        // folder still has its real root and is removed from that folder here.
        list.removeIf([&](const FileRow &row) { return row.id.root != sectionRoot && pinned.contains(row.id.entryID); });
        if (previous)
            previous(list, parent);
    };
}

// Gives the entries' ids in the section the expansion and selection they have under another root.
// It only adds ids; the old ones stay in the sets.
void FilePinPlugin::carryIntoPinnedRows(const QList<EntryID> &ids)
{
    auto context = m_context.lock();
    if (!context)
        return;
    auto &state = context->state();
    // A row (entry E, root R) in the set yields (E, section root). One match is enough, so the
    // search stops there even if E is listed under several roots.
    const auto carried = [&](const QSet<FileRowID> &rows) {
        QSet<FileRowID> added;
        for (const EntryID &entry : ids) {
            for (const FileRowID &row : rows) {
                if (row.entryID == entry && row.root != m_sectionRoot) {
                    added.insert(FileRowID{entry, m_sectionRoot});
                    break;
                }
            }
        }
        return added;
    };
    if (const QSet<FileRowID> expanded = carried(state.expanded()); !expanded.isEmpty())
        state.mutateExpanded([&](QSet<FileRowID> &set) { set.unite(expanded); });
    if (const QSet<FileRowID> selected = carried(state.selection()); !selected.isEmpty())
        state.mutateSelection([&](QSet<FileRowID> &set) { set.unite(selected); });
}

// Ids already pinned or repeated are dropped: with A pinned, pinning A, B, B moves only B into the
// store and leaves A where it is.
void FilePinPlugin::pin(const QList<EntryID> &ids)
{
    QList<EntryID> fresh;
    for (const EntryID &id : ids) {
        if (!m_store->pinnedSet().contains(id) && !fresh.contains(id))
            fresh.append(id);
    }
    if (fresh.isEmpty())
        return;
    carryIntoPinnedRows(fresh);
    m_store->move(fresh, std::nullopt);
    if (auto context = m_context.lock())
        context->invalidate(false);
}

void FilePinPlugin::unpin(const QList<EntryID> &ids)
{
    QList<EntryID> pinned;
    for (const EntryID &id : ids) {
        if (m_store->pinnedSet().contains(id))
            pinned.append(id);
    }
    if (pinned.isEmpty())
        return;
    // The reverse of carryIntoPinnedRows(): the state goes to the row id under the real root,
    // found from the entry's path. If the tree is gone or no path or root is found, the entry is
    // still unpinned and just its state is not carried.
    if (auto context = m_context.lock()) {
        auto &state = context->state();
        QSet<FileRowID> expanded;
        QSet<FileRowID> selected;
        for (const EntryID &entry : std::as_const(pinned)) {
            const std::optional<QString> path = m_fileTree ? m_fileTree->path(entry) : std::nullopt;
            const std::optional<EntryID> root = path && m_resolveRealRoot ? m_resolveRealRoot(*path) : std::nullopt;
            if (!root)
                continue;
            const FileRowID pinnedRow{entry, m_sectionRoot};
            if (state.expanded().contains(pinnedRow))
                expanded.insert(FileRowID{entry, *root});
            if (state.selection().contains(pinnedRow))
                selected.insert(FileRowID{entry, *root});
        }
        if (!expanded.isEmpty())
            state.mutateExpanded([&](QSet<FileRowID> &set) { set.unite(expanded); });
        if (!selected.isEmpty())
            state.mutateSelection([&](QSet<FileRowID> &set) { set.unite(selected); });
    }
    m_store->unpin(QSet<EntryID>(pinned.cbegin(), pinned.cend()));
    if (auto context = m_context.lock())
        context->invalidate(false);
}

void FilePinPlugin::unpinRowsDraggedOut(const QList<FileRowID> &dragged, const QList<FileRowID> &moved)
{
    QSet<EntryID> movedEntries;
    for (const FileRowID &row : moved)
        movedEntries.insert(row.entryID);
    // Entries are compared without their root, which a move can change. With A and C dragged from
    // the section, B from its folder, and A and B moved, only A is unpinned: B did not leave the
    // section and C did not move.
    QList<EntryID> leaving;
    for (const FileRowID &row : dragged) {
        if (row.root == m_sectionRoot && movedEntries.contains(row.entryID)
            && m_store->pinnedSet().contains(row.entryID))
            leaving.append(row.entryID);
    }
    unpin(leaving);
}

QList<TreeMenuItem> FilePinPlugin::contributeMenuItems(const MenuTarget<FileRow> &target, const QList<FileRow> &selection)
{
    const FileRow *row = target.asItem();
    if (!row)
        return {};
    QList<EntryID> entries;
    QString title;
    bool pinning = true;
    const bool inSelection = std::any_of(selection.cbegin(), selection.cend(),
                                         [&](const FileRow &selected) { return selected.id == row->id; });
    // The menu acts on the whole selection only when the clicked row belongs to a selection of
    // several; otherwise on the clicked row alone.
    if (selection.size() > 1 && inSelection) {
        for (const FileRow &selected : selection)
            entries.append(selected.id.entryID);
        // A mixed selection offers Pin. With two of three entries pinned the title counts 3 items,
        // while pin() adds just the missing one.
        pinning = !std::all_of(entries.cbegin(), entries.cend(),
                               [&](const EntryID &entry) { return m_store->pinnedSet().contains(entry); });
        title = pinning ? WorkspaceTexts::counted(QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "Pin %n Items"), int(selection.size()))
                        : WorkspaceTexts::counted(QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "Unpin %n Items"), int(selection.size()));
    } else {
        entries.append(row->id.entryID);
        pinning = !m_store->pinnedSet().contains(row->id.entryID);
        title = pinning ? WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Pin")) : WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Unpin"));
    }
    // The action holds the plugin weakly and does nothing if the plugin is gone. The entries and
    // the choice to pin or unpin are fixed when the menu is built.
    std::weak_ptr<FilePinPlugin> weakSelf = shared_from_this();
    return {TreeMenuItem{QStringLiteral("2-edit"), 0, title, true, [weakSelf, entries, pinning] {
        if (auto self = weakSelf.lock())
            pinning ? self->pin(entries) : self->unpin(entries);
    }}};
}

DropVerdict FilePinPlugin::validateDrop(const TreeDropInfo<FileRow> &info)
{
    const QVariant *section = info.target.asSection();
    if (!section || *section != QVariant(sectionID))
        return DropVerdict::pass();
    return info.payload.localIDs() ? DropVerdict::accept(DragOperation::move) : DropVerdict::deny();
}

bool FilePinPlugin::performDrop(const TreeDropInfo<FileRow> &info)
{
    const QList<FileRowID> *dragged = info.payload.localIDs();
    if (!dragged)
        return false;
    QList<EntryID> entries;
    for (const FileRowID &row : *dragged)
        entries.append(row.entryID);
    QList<EntryID> fresh;
    for (const EntryID &entry : std::as_const(entries)) {
        if (!m_store->pinnedSet().contains(entry))
            fresh.append(entry);
    }
    // Rows reordered within the section already have their state under its root, so only newly
    // pinned entries need it carried, and that before the store changes.
    carryIntoPinnedRows(fresh);
    m_store->move(entries, anchor(info.childIndex, QSet<EntryID>(entries.cbegin(), entries.cend())));
    if (auto context = m_context.lock())
        context->invalidate(false);
    return true;
}

// Picks the first shown entry at or after the drop index that is not itself dragged. With A, B, C,
// D shown and B and C dragged to index 1, the result is D; at index 4 there is none.
std::optional<EntryID> FilePinPlugin::anchor(std::optional<int> childIndex, const QSet<EntryID> &dragged) const
{
    auto context = m_context.lock();
    if (!childIndex || !context || !context->renderedSnapshot())
        return std::nullopt;
    // The index counts rendered rows, so it is looked up in the rendered snapshot: the store's
    // list can also hold pins without a row, which would shift the positions.
    const TreeSnapshot<FileRow> &snapshot = *context->renderedSnapshot();
    for (const TreeSection<FileRow> &section : snapshot.sections) {
        if (section.id != QVariant(sectionID))
            continue;
        const QList<FileRow> shown = snapshot.resolvedItems(section);
        for (qsizetype i = std::max(0, *childIndex); i < shown.size(); ++i) {
            if (!dragged.contains(shown[i].id.entryID))
                return shown[i].id.entryID;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Zorvel

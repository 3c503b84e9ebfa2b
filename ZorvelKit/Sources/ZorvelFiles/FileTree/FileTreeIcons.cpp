// Custom icons of rows and root sections. The tree only carries the names;
// reading and storing them is the icon plugin's job.
#include "ZorvelFiles/FileTree/FileTree_p.h"

#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {

// The row is sought only in its parent folder, reached through the path the registry holds for the
// ID. An unregistered ID, or a parent whose rows are not loaded, changes nothing.
void FileTreePrivate::walkAll(EntryID id, const std::function<void(FileRow &)> &change)
{
    const std::optional<QString> key = m_registry.path(id);
    if (!key)
        return;
    const QString parent = PathUtils::parentPath(*key);
    forEachRootContaining(parent, [&](qsizetype index) {
        withChildren(parent, index, [&](QList<FileRow> &rows) {
            for (FileRow &row : rows) {
                if (row.id.entryID == id) {
                    change(row);
                    // Ends the search in this root only; a nested root showing the same entry
                    // still gets its turn.
                    return;
                }
            }
        });
    });
}

void FileTree::setIcon(const QString &icon, EntryID id)
{
    d->walkAll(id, [&](FileRow &row) { row.icon = icon; });
    emitSnapshot(ApplyMode::animated);
}

void FileTree::removeIcon(EntryID id)
{
    d->walkAll(id, [](FileRow &row) { row.icon.reset(); });
    emitSnapshot(ApplyMode::animated);
}

void FileTree::patchIcons(const QList<std::pair<EntryID, QString>> &icons)
{
    if (icons.isEmpty())
        return;
    // All rows are changed before the single snapshot; when an ID comes twice, the later icon
    // stays.
    for (const auto &entry : icons)
        d->walkAll(entry.first, [&entry](FileRow &row) { row.icon = entry.second; });
    emitSnapshot(ApplyMode::animated);
}

void FileTree::setRootIcon(const std::optional<QString> &icon, const QString &rootPath)
{
    const std::optional<qsizetype> index = d->rootIndex(rootPath);
    if (!index)
        return;
    // A root's icon sits on the section itself, not on a row, so walkAll is not used.
    d->m_roots[*index].icon = icon;
    emitSnapshot(ApplyMode::reload);
}

void FileTree::setRootIcons(const QList<std::pair<QString, QString>> &icons)
{
    bool matched = false;
    for (const auto &[rootPath, icon] : icons) {
        if (const std::optional<qsizetype> index = d->rootIndex(rootPath)) {
            d->m_roots[*index].icon = icon;
            matched = true;
        }
    }
    // Paths that match no root are skipped, and a list with no match emits nothing.
    if (matched)
        emitSnapshot(ApplyMode::reload);
}

} // namespace Zorvel

// Row order, folder lookup and merging of listings into a FileTree's rows.
#include "ZorvelFiles/FileTree/FileTree_p.h"

#include "ZorvelFiles/FileScanner/DirectoryListing.h"
#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {

using PathUtils::pathOf;

void FileTreePrivate::baseSort(QList<FileRow> &rows)
{
    if (rows.size() < 2)
        return;
    // Sorted through the scanner's own ordering, so rows and fresh listings can
    // never disagree; each stand-in carries its row's position in `size`.
    QList<RawEntry> keys;
    keys.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        RawEntry key;
        key.name = rows[i].name;
        key.isDirectory = rows[i].isDirectory;
        // Two files b, a get the positions 0 and 1; sorted they are a, b with 1 and 0, and the
        // loop below takes row 1, then row 0.
        key.size = i;
        keys.append(std::move(key));
    }
    DirectoryListing::sortEntries(keys);
    QList<FileRow> sorted;
    sorted.reserve(rows.size());
    for (const RawEntry &key : std::as_const(keys))
        sorted.append(std::move(rows[key.size]));
    rows = std::move(sorted);
}

// Hands the folder's own row list to the edit, so changes land in the tree. The result is false,
// and the edit is not run, when the folder lies outside this root, has no row or has not been
// loaded.
bool FileTreePrivate::withChildren(const QString &folderPath, qsizetype rootIndex, const ChildEdit &edit)
{
    Root &root = m_roots[rootIndex];
    const QString &rootPath = root.path();
    if (folderPath == rootPath) {
        edit(root.rows);
        return true;
    }
    if (!PathUtils::isAtOrBelow(folderPath, rootPath))
        return false;
    // For root "/R" and folder "/R/a/b" the rest is "/a/b", split into a and b; skipping empty
    // parts drops the leading slash.
    const QStringView rest = QStringView(folderPath).mid(rootPath.size());
    return descend(root.rows, rest.split(u'/', Qt::SkipEmptyParts), edit);
}

bool FileTreePrivate::descend(QList<FileRow> &rows, QList<QStringView> components, const ChildEdit &edit)
{
    if (components.isEmpty())
        return false;
    const QStringView first = components.takeFirst();
    for (FileRow &row : rows) {
        if (!row.isDirectory || row.name != first)
            continue;
        // Unset children mean a folder not listed yet, which differs from an empty list: there is
        // nothing to edit.
        if (!row.children)
            return false;
        if (components.isEmpty()) {
            edit(*row.children);
            return true;
        }
        return descend(*row.children, std::move(components), edit);
    }
    return false;
}

// Roots may lie inside each other, so one path can belong to several; each holds its own rows and
// has to be edited by itself. The action must not add or remove roots while the loop runs.
void FileTreePrivate::forEachRootContaining(const QString &path, const std::function<void(qsizetype)> &action) const
{
    for (qsizetype i = 0; i < m_roots.size(); ++i) {
        if (PathUtils::isAtOrBelow(path, m_roots[i].path()))
            action(i);
    }
}

QSet<QString> FileTreePrivate::currentChildDirPaths(const QString &folderPath)
{
    QSet<QString> paths;
    forEachRootContaining(folderPath, [&](qsizetype index) {
        withChildren(folderPath, index, [&](QList<FileRow> &rows) {
            for (const FileRow &row : std::as_const(rows)) {
                if (row.isDirectory)
                    paths.insert(PathUtils::joinedPath(folderPath, row.name));
            }
        });
    });
    return paths;
}

QList<FileRow> FileTreePrivate::mergeChildren(const QList<FileRow> &old, const QList<RawEntry> &entries, EntryID root)
{
    return mergeLevel(old, entries, root, false);
}

QList<FileRow> FileTreePrivate::mergeChildrenDeep(const QList<FileRow> &old, const QList<RawEntry> &entries,
                                           EntryID root)
{
    return mergeLevel(old, entries, root, true);
}

// The listing decides which rows exist: an old row with no matching entry is left out, and old
// rows are looked up by ID, not by name.
QList<FileRow> FileTreePrivate::mergeLevel(const QList<FileRow> &old, const QList<RawEntry> &entries, EntryID root,
                                    bool deep)
{
    QHash<EntryID, qsizetype> oldByID;
    oldByID.reserve(old.size());
    for (qsizetype i = 0; i < old.size(); ++i)
        oldByID.insert(old[i].id.entryID, i);

    QList<FileRow> merged;
    merged.reserve(entries.size());
    for (const RawEntry &entry : entries) {
        const EntryID id = m_registry.id(entry.path);
        const auto found = oldByID.constFind(id);
        // The kind must match too: a folder that replaced a file of the same path gets a fresh
        // row.
        if (found != oldByID.cend() && old[*found].isDirectory == entry.isDirectory) {
            // The surviving path keeps its row: identity, icon and, in a
            // shallow merge, everything below it.
            FileRow reused = old[*found];
            reused.name = entry.name;
            reused.modified = entry.modified;
            // A missing list on either side counts as empty, so a folder reused in a deep merge
            // ends with its children set.
            if (deep && reused.isDirectory)
                reused.children = mergeLevel(reused.children.value_or(QList<FileRow>{}),
                                             entry.children.value_or(QList<RawEntry>{}), root, true);
            merged.append(std::move(reused));
        } else if (!deep && entry.isDirectory && !entry.children) {
            // A folder new to the tree comes with its whole subtree.
            RawEntry listed = entry;
            // This scan runs at once on the calling thread, with the scanner's filter so the
            // subtree follows the same rules as other listings.
            listed.children = FileScanner::scan(entry.path, m_scanner ? m_scanner->filter() : std::nullopt);
            merged.append(row(listed, root));
        } else {
            merged.append(row(entry, root));
        }
    }
    baseSort(merged);
    return merged;
}

// The URLs come back canonical and in path order, not in the order given.
QList<QUrl> FileTreePrivate::ancestorsOnly(const QList<QUrl> &urls)
{
    QList<std::pair<QString, QUrl>> unique;
    QSet<QString> seen;
    for (const QUrl &url : urls) {
        const QUrl canonical = PathUtils::canonicalize(url);
        const QString path = pathOf(canonical);
        if (!seen.contains(path)) {
            seen.insert(path);
            unique.append({path, canonical});
        }
    }
    // An ancestor is a prefix of its descendants and so sorts first; it is in the kept set before
    // they are tested.
    std::stable_sort(unique.begin(), unique.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    // A path is dropped when any kept path is a true ancestor of it. Comparing
    // only with the last kept path would miss one: "/R/a-b" sorts between "/R/a"
    // and "/R/a/x.md", so the latter would survive beside its folder.
    QSet<QString> kept;
    QList<QUrl> result;
    for (const auto &[path, url] : std::as_const(unique)) {
        bool underKept = false;
        // For "/R/a/x.md" this tests "/R/a", then "/R". The leading slash ends the loop, so a kept
        // "/" is checked apart below.
        for (qsizetype slash = path.lastIndexOf(u'/'); slash > 0 && !underKept;
             slash = path.lastIndexOf(u'/', slash - 1))
            underKept = kept.contains(path.left(slash));
        if (!underKept && path != u"/" && kept.contains(QStringLiteral("/")))
            underKept = true;
        if (underKept)
            continue;
        kept.insert(path);
        result.append(url);
    }
    return result;
}

} // namespace Zorvel

/*
 * Holds the workspace list in memory and mirrors it into the database. At start the constructor
 * loads the rows and lets bookmarks update roots whose folders have moved, or builds a first
 * workspace when nothing was loaded. Later mutations copy m_spaces, edit the copy and pass it to
 * setSpaces, which emits spacesChanged on a real difference, before the database is written. Root
 * URLs are compared in the form rootNormalForm gives, so a URL from outside goes through it before
 * being added or looked up.
 */
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "ZorvelWorkspace/StoredURL.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include "ZorvelFiles/PathUtils.h"
#include "ZorvelKitCore/UUIDText.h"

#include "Platform/Log.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace Zorvel {
namespace {

// Keeps the first root of each URL, in order.
QList<RootRef> withoutDuplicateRoots(const QList<RootRef> &roots)
{
    // Equality is on the URL alone: of A with bookmark 3 and A with bookmark 7, the first stays
    // and the second is dropped together with its bookmark id.
    QList<RootRef> unique;
    for (const RootRef &root : roots) {
        const bool seen = std::any_of(unique.cbegin(), unique.cend(),
                                      [&](const RootRef &kept) { return kept.url == root.url; });
        if (!seen)
            unique << root;
    }
    return unique;
}

} // namespace

WorkspaceStore::WorkspaceStore(std::shared_ptr<DatabaseWriter> database, BookmarkStore *bookmarks,
                               const QList<QUrl> &fallbackRoots, QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_bookmarks(bookmarks ? *bookmarks : BookmarkStore::shared())
{
    QList<Space> loaded;
    bool readFailed = false;
    try {
        loaded = m_database->read([](DatabaseConnection &db) { return loadSpaces(db); });
    } catch (const std::exception &error) {
        readFailed = true;
        ZorvelDatabase::log().error(
            QStringLiteral("Could not read the workspaces: %1").arg(QString::fromUtf8(error.what())));
    }
    if (!loaded.isEmpty()) {
        // Assigned directly rather than through setSpaces, so loading emits no signal.
        m_spaces = loaded;
        followMovedRoots();
        return;
    }

    Space first{QUuid::createUuid(), QStringLiteral("Workspace"), Space::defaultIcon(), {}};
    for (const QUrl &url : fallbackRoots)
        first.roots << makeRoot(url);
    // Two fallback URLs can share one normal form, and the roots' primary key admits a URL once
    // per workspace.
    first.roots = withoutDuplicateRoots(first.roots);
    m_spaces = {first};
    // An unreadable table is not a first run: the workspace is kept in memory
    // only, so no new "Workspace" row is written beside the rows that failed to load.
    if (readFailed)
        return;
    persistSpaces();
    persistRoots(first);
}

std::optional<Space> WorkspaceStore::space(const QUuid &id) const
{
    const int index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_spaces.at(index);
}

int WorkspaceStore::indexOf(const QUuid &id) const
{
    for (int index = 0; index < m_spaces.size(); ++index) {
        if (m_spaces.at(index).id == id)
            return index;
    }
    return -1;
}

// The equality test keeps a no-op edit, such as renaming to the same name, from emitting.
void WorkspaceStore::setSpaces(QList<Space> spaces)
{
    if (spaces == m_spaces)
        return;
    m_spaces = std::move(spaces);
    emit spacesChanged();
}

// Adding, removing and following moved folders share this form; without it "/a" and "/a/" would
// count as two roots.
QUrl WorkspaceStore::rootNormalForm(const QUrl &url)
{
    if (!url.isLocalFile())
        return url;
    return PathUtils::canonicalURL(url, true);
}

RootRef WorkspaceStore::makeRoot(const QUrl &url)
{
    // The bookmark is asked for the URL as given; the bookmark store keys it itself.
    return RootRef{rootNormalForm(url), m_bookmarks.bookmarkID(url)};
}

QList<Space> WorkspaceStore::loadSpaces(DatabaseConnection &db)
{
    QList<Space> spaces;
    for (const SpaceRecord &row : SpaceRecord::fetchAllOrdered(db)) {
        // A row whose id does not parse is left out without failing the load; a root with
        // unparsable text is treated alike below.
        const std::optional<QUuid> id = UUIDText::parse(row.id);
        if (!id)
            continue;
        Space space{*id, row.name, row.icon, {}};
        // Looked up by the id text as stored, not a reformatted one, so an id in another letter
        // case still finds its roots.
        for (const RootRecord &root : RootRecord::fetchForSpace(db, row.id)) {
            if (const std::optional<QUrl> url = StoredURL::parse(root.url))
                space.roots << RootRef{*url, root.bookmarkID};
        }
        spaces << space;
    }
    return spaces;
}

void WorkspaceStore::followMovedRoots()
{
    QList<Space> spaces = m_spaces;
    for (Space &space : spaces) {
        bool changed = false;
        for (RootRef &root : space.roots) {
            if (!root.bookmarkID)
                continue;
            // No answer from the bookmark store leaves the stored URL in place, so a folder that
            // cannot be resolved now keeps its root.
            const std::optional<QUrl> resolved = m_bookmarks.resolvedURL(*root.bookmarkID);
            if (!resolved)
                continue;
            const QUrl normal = rootNormalForm(*resolved);
            // Comparing first means a start where nothing moved writes nothing.
            if (normal != root.url) {
                root.url = normal;
                changed = true;
            }
        }
        // A root that followed its folder onto another root's place is merged into
        // the first, so the rewrite does not fail on the primary key.
        if (changed) {
            space.roots = withoutDuplicateRoots(space.roots);
            persistRoots(space);
        }
    }
    m_spaces = spaces;
}

bool WorkspaceStore::persistSpaces()
{
    try {
        m_database->write([&](DatabaseConnection &db) {
            // List order becomes the stored position, from 0 upwards. Rows are updated or inserted
            // but not deleted here; deletion is removeSpace's part.
            for (int index = 0; index < m_spaces.size(); ++index) {
                const Space &space = m_spaces.at(index);
                SpaceRecord{UUIDText::format(space.id), space.name, space.icon, index}.save(db);
            }
        });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool WorkspaceStore::persistRoots(const Space &space)
{
    const QString spaceID = UUIDText::format(space.id);
    try {
        m_database->write([&](DatabaseConnection &db) {
            // Clearing first lets the roots be inserted afresh without meeting their own old rows
            // on the primary key. Positions are renumbered too: removing the middle of 0, 1, 2
            // leaves 0 and 1.
            RootRecord::deleteForSpace(db, spaceID);
            for (int index = 0; index < space.roots.size(); ++index) {
                const RootRef &root = space.roots.at(index);
                RootRecord{spaceID, index, StoredURL::absoluteString(root.url), root.bookmarkID}.insert(db);
            }
        });
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Touches one column, so position and the other text stay as stored; an id without a row changes
// nothing.
void WorkspaceStore::updateSpace(const QUuid &id, Column column, const QString &value)
{
    // One fixed statement per column: no column name is ever built from input.
    const std::string sql = column == Column::name ? "UPDATE zorvel_spaces SET name = ? WHERE id = ?"
                                                   : "UPDATE zorvel_spaces SET icon = ? WHERE id = ?";
    try {
        m_database->write([&](DatabaseConnection &db) { db.execute(sql, value, UUIDText::format(id)); });
    } catch (const std::exception &) {
    }
}

void WorkspaceStore::addSpace(const QUuid &id, const QString &name, const QString &icon, const QList<QUrl> &roots)
{
    Space space{id, name, icon, {}};
    for (const QUrl &url : roots)
        space.roots << makeRoot(url);
    // A folder given twice would make the roots' rewrite fail on the primary key
    // and lose every root at the next start; keep it once, as addRootToSpace does.
    space.roots = withoutDuplicateRoots(space.roots);
    QList<Space> spaces = m_spaces;
    spaces << space;
    setSpaces(spaces);
    // Goes before persistRoots, because the root rows reference the new workspace row.
    persistSpaces();
    persistRoots(space);
    // The workspace was appended, so its index is the new size minus one: a third workspace is
    // announced at 2.
    m_changes.broadcast(SpaceChange::added(space, int(m_spaces.size()) - 1));
}

void WorkspaceStore::removeSpace(const QUuid &id)
{
    if (m_spaces.size() < 2)
        return;
    const int index = indexOf(id);
    if (index < 0)
        return;
    // Kept whole so a failed delete can restore both content and order; listeners then see
    // spacesChanged twice.
    const QList<Space> before = m_spaces;
    QList<Space> spaces = m_spaces;
    spaces.removeAt(index);
    setSpaces(spaces);
    try {
        // The tables' cascades remove the roots, recents and tree state with the row. The
        // remaining positions keep a gap, such as 0, 2, which leaves the order intact until
        // persistSpaces renumbers them.
        m_database->write([&](DatabaseConnection &db) { SpaceRecord::deleteOne(db, UUIDText::format(id)); });
    } catch (const std::exception &) {
        // The workspace is still stored: keep it and announce nothing, so no
        // window drops a workspace that comes back at the next start.
        setSpaces(before);
        return;
    }
    m_changes.broadcast(SpaceChange::removed(id));
}

void WorkspaceStore::renameSpace(const QUuid &id, const QString &name)
{
    setSpaceText(id, Column::name, name);
}

void WorkspaceStore::setIcon(const QUuid &id, const QString &icon)
{
    setSpaceText(id, Column::icon, icon);
}

// Shared path of renameSpace and setIcon: listeners hear of the edit through spacesChanged, and no
// SpaceChange is broadcast.
void WorkspaceStore::setSpaceText(const QUuid &id, Column column, const QString &value)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    QList<Space> spaces = m_spaces;
    (column == Column::name ? spaces[index].name : spaces[index].icon) = value;
    setSpaces(spaces);
    updateSpace(id, column, value);
}

void WorkspaceStore::reorderSpaces(const QList<QUuid> &ids)
{
    QHash<QUuid, qsizetype> order;
    // A repeated id takes its last index, since insert overwrites.
    for (qsizetype index = 0; index < ids.size(); ++index)
        order.insert(ids.at(index), index);
    const auto rank = [&](const Space &space) {
        // Workspaces missing from ids rank last, and the stable sort keeps their order among
        // themselves: A, B, C, D with ids C, A becomes C, A, B, D.
        return order.value(space.id, std::numeric_limits<qsizetype>::max());
    };
    QList<Space> spaces = m_spaces;
    std::stable_sort(spaces.begin(), spaces.end(),
                     [&](const Space &a, const Space &b) { return rank(a) < rank(b); });
    setSpaces(spaces);
    persistSpaces();
    m_changes.broadcast(SpaceChange::reordered(ids));
}

void WorkspaceStore::addRootToSpace(const QUrl &url, const QUuid &id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    const RootRef root = makeRoot(url); // before the test: a repeated add still refreshes the bookmark
    // A reference into m_spaces, to be used only until setSpaces replaces the list below.
    const QList<RootRef> &roots = m_spaces.at(index).roots;
    if (std::any_of(roots.cbegin(), roots.cend(), [&](const RootRef &existing) { return existing.url == root.url; }))
        return;
    QList<Space> spaces = m_spaces;
    spaces[index].roots << root;
    setSpaces(spaces);
    persistRoots(m_spaces.at(index));
    m_changes.broadcast(SpaceChange::rootsChanged(id, m_spaces.at(index).roots));
}

void WorkspaceStore::removeRootFromSpace(const QUrl &url, const QUuid &id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    const QUrl normal = rootNormalForm(url);
    QList<Space> spaces = m_spaces;
    // When no root matches, setSpaces stays silent, yet the rows are rewritten and rootsChanged
    // still goes out with the same list.
    spaces[index].roots.removeIf([&](const RootRef &root) { return root.url == normal; });
    setSpaces(spaces);
    persistRoots(m_spaces.at(index));
    m_changes.broadcast(SpaceChange::rootsChanged(id, m_spaces.at(index).roots));
}

} // namespace Zorvel

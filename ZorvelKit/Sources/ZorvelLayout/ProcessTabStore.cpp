/*
 * Stores tabs as database rows and keeps them in step with moved and deleted files. condition()
 * and movedURL() turn a resource scope into SQL text with its arguments; the row methods here and
 * the history methods share them, so both tables match the same addresses. writeTabs() brings a
 * layout's rows in line with a tree by way of place(), and compactPositions() closes the gaps that
 * moved or deleted tabs leave in a pane. The registered engine stores tell purgeRows() which
 * layouts to leave alone.
 */
#include "ZorvelLayout/ProcessTabStore.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/LayoutTree.h"
#include "ZorvelLayout/ProcessTabHistory.h"

#include "ZorvelFiles/PathUtils.h"
#include "ZorvelKitCore/UUIDText.h"
#include "ZorvelPersistence/SqlBinding.h"
#include "ZorvelWorkspace/StoredURL.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Zorvel {

using Panorel::ResourceScope;
using Panorel::TabID;

namespace LayoutText {

// Query and fragment are appended fully encoded, so a '#' inside the query cannot be taken for the
// start of the fragment.
QString address(const QUrl &url)
{
    QString text = StoredURL::absoluteString(url);
    // The stored file address is the path alone; a tab may also point into its file.
    if (url.isLocalFile() && url.hasQuery())
        text += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    if (url.isLocalFile() && url.hasFragment())
        text += QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
    return text;
}

std::optional<QUrl> url(const QString &text)
{
    return StoredURL::parse(text);
}

// Lets a list of any length be bound as one parameter, which the statements unfold with json_each.
QString jsonArray(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Trailing slashes are cut first, so "/a/b//" is looked up as "/a/b". The size test keeps one
// character, so "//" ends as "/" and is returned as it is.
QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return PathUtils::lastPathComponent(trimmed).toString();
}

QString tabID(const Panorel::TabID &tab)
{
    return UUIDText::format(tab.uuid());
}

} // namespace LayoutText

// m_history reads the member because the parameter has already been moved from; this relies on
// m_database being declared before m_history, as members are initialized in that order.
ProcessTabStore::ProcessTabStore(std::shared_ptr<DatabaseWriter> database)
    : m_database(std::move(database))
    , m_history(std::make_unique<History>(m_database))
{
}

// Defined here, where History is a complete type, as destroying the unique_ptr requires.
ProcessTabStore::~ProcessTabStore() = default;

// The list holds weak references, so registering a store does not keep it alive; entries of stores
// already gone are cleared on the way.
void ProcessTabStore::addEngineStore(const std::shared_ptr<EngineTabStore> &store)
{
    std::erase_if(m_engineStores, [](const auto &entry) { return entry.expired(); });
    m_engineStores.push_back(store);
}

QSet<QString> ProcessTabStore::liveLayouts() const
{
    std::erase_if(m_engineStores, [](const auto &entry) { return entry.expired(); });
    QSet<QString> layouts;
    for (const auto &entry : m_engineStores) {
        if (const auto store = entry.lock())
            layouts.insert(store->layout().layoutID);
    }
    return layouts;
}

// An exact scope matches one address. Otherwise the folder's own address matches, and so does the
// range from lower up to but not including upper. Each use of the text in a statement needs its
// own set of the arguments.
ProcessTabStore::Fragment ProcessTabStore::condition(const ResourceScope &scope)
{
    if (scope.kind() == ResourceScope::Kind::Exact)
        return {"url = ?", {PathUtils::storedAddress(scope.path(), false)}};
    const PathUtils::SubtreeBounds bounds = PathUtils::subtreeBounds(scope.path());
    return {"(url = ? OR (url >= ? AND url < ?))", {bounds.folder, bounds.lower, bounds.upper}};
}

// For a subtree the old prefix is cut off and the new one put in front. substr counts from 1,
// hence the + 1: with an old prefix of 12 characters the kept part starts at character 13. The new
// prefix is bound first.
ProcessTabStore::Fragment ProcessTabStore::movedURL(const ResourceScope &scope, const QString &newPath)
{
    if (scope.kind() == ResourceScope::Kind::Exact)
        return {"?", {PathUtils::storedAddress(newPath, false)}};
    return {"? || substr(url, length(?) + 1)",
            {PathUtils::subtreeBounds(newPath).lower, PathUtils::subtreeBounds(scope.path()).lower}};
}

ProcessTabStore::Holdings ProcessTabStore::holds(const ResourceScope &scope) const
{
    const Fragment c = condition(scope);
    // The condition stands twice in the statement, so its arguments are bound twice.
    LayoutSql::Values arguments = c.arguments;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Holdings result; // a failed probe answers yes for both
    try {
        m_database->read([&](DatabaseConnection &db) {
            LayoutSql::query(db,
                             "SELECT EXISTS(SELECT 1 FROM zorvel_layout_tab_nodes WHERE " + c.text + "),\n"
                                 "       EXISTS(SELECT 1 FROM zorvel_layout_tab_history WHERE " + c.text + ")",
                             arguments, [&](const SQLite::Statement &row) {
                                 const auto rows = Sql::optionalInteger(row, 0);
                                 const auto stack = Sql::optionalInteger(row, 1);
                                 result.rows = !rows || *rows != 0;
                                 result.stack = !stack || *stack != 0;
                             });
        });
    } catch (const std::exception &) {
        return Holdings{};
    }
    return result;
}

void ProcessTabStore::rewriteRows(const ResourceScope &scope, const QString &newPath)
{
    const Fragment c = condition(scope);
    const Fragment moved = movedURL(scope, newPath);
    std::string set = "url = " + moved.text;
    LayoutSql::Values arguments = moved.arguments;
    // Only for an exact scope: moving a folder leaves the names of the files below it as they
    // were.
    if (scope.kind() == ResourceScope::Kind::Exact) {
        // A title that is the old file name follows the new one.
        set += ", title = CASE WHEN title = ? THEN ? ELSE title END";
        // Bound in placeholder order: new address, old name, new name, then the condition. Moving
        // "/a/x.txt" to "/a/y.txt" turns the title "x.txt" into "y.txt", while "Notes" stays.
        arguments.push_back(LayoutText::lastPathComponent(scope.path()));
        arguments.push_back(LayoutText::lastPathComponent(newPath));
    }
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    try {
        m_database->write([&](DatabaseConnection &db) {
            LayoutSql::execute(db, "UPDATE zorvel_layout_tab_nodes SET " + set + " WHERE " + c.text, arguments);
        });
    } catch (const std::exception &) {
    }
}

// Decides first what happens to each matching tab, then writes it all at once. The previous entry
// is not tested against the scope, so matching history entries have to be purged before this runs;
// History::purgeEntries leaves just the current one.
void ProcessTabStore::purgeRows(const ResourceScope &scope)
{
    const Fragment c = condition(scope);
    std::vector<TabRecord> rows;
    try {
        rows = m_database->read([&](DatabaseConnection &db) {
            return Records<TabRecord>::fetch(db, " WHERE " + c.text, c.arguments);
        });
    } catch (const std::exception &) {
        return;
    }
    const QSet<QString> live = liveLayouts();
    // Tabs of a layout with a living engine store keep both row and history here.
    std::erase_if(rows, [&](const TabRecord &row) { return live.contains(row.layoutID); });
    if (rows.empty())
        return;

    // What happens to each tab that showed a deleted file: it steps back to its
    // previous entry, or goes when it has none.
    struct StepBack {
        QString tabId;
        std::int64_t cursorPosition;
        // Empty when the cursor lay past the last row, as there is then no current row to drop.
        std::optional<std::int64_t> droppedPosition;
        QString url;
        QString title;
    };
    std::vector<StepBack> stepBacks;
    QStringList deletions;
    QStringList panesToCompact;
    for (const TabRecord &row : rows) {
        const std::optional<QUuid> uuid = UUIDText::parse(row.nodeID);
        if (!uuid)
            continue;
        const TabID tab(*uuid);
        // A copy, because forget() below removes the memo entry while its rows are still needed.
        const History::Cached cached = m_history->cached(tab);
        const qsizetype index = History::cursorIndex(cached);
        // Index 0 has nothing before it and -1 means no cursor; an index equal to the size is
        // valid, its previous entry being the last row. With rows 0, 1, 2 and the cursor at 1, the
        // tab returns to row 0, row 1 is dropped and row 2 stays.
        const std::optional<QUrl> previous =
            index >= 1 && index <= cached.rows.size() ? LayoutText::url(cached.rows[index - 1].url) : std::nullopt;
        m_history->forget(tab);
        if (!previous) {
            deletions << row.nodeID;
            if (!panesToCompact.contains(row.parentID))
                panesToCompact << row.parentID;
            continue;
        }
        QString title = row.title;
        const std::optional<QUrl> old = row.url ? LayoutText::url(*row.url) : std::nullopt;
        // The title changes only if it was the old file's name. Decoded paths are used, so
        // "a%20b.txt" compares as "a b.txt".
        if (old && row.title == LayoutText::lastPathComponent(old->path(QUrl::FullyDecoded)))
            title = LayoutText::lastPathComponent(previous->path(QUrl::FullyDecoded));
        stepBacks.push_back({row.nodeID, cached.rows[index - 1].position,
                             index < cached.rows.size() ? std::optional(cached.rows[index].position) : std::nullopt,
                             LayoutText::address(*previous), title});
    }

    // The history step and the row update of each tab go into one transaction with
    // the deletions, so a failure leaves rows and histories as they were.
    try {
        m_database->write([&](DatabaseConnection &db) {
            for (const StepBack &step : stepBacks) {
                LayoutSql::execute(db, "UPDATE zorvel_layout_tab_nodes SET history_cursor = ? WHERE node_id = ?",
                                   {step.cursorPosition, step.tabId});
                if (step.droppedPosition)
                    Records<TabHistoryRecord>::deleteOne(db, {step.tabId, *step.droppedPosition});
                LayoutSql::execute(db, "UPDATE zorvel_layout_tab_nodes SET url = ?, title = ? WHERE node_id = ?",
                                   {step.url, step.title, step.tabId});
            }
            if (!deletions.isEmpty())
                LayoutSql::execute(db,
                                   "DELETE FROM zorvel_layout_tab_nodes WHERE node_id IN (SELECT value FROM json_each(?))",
                                   {LayoutText::jsonArray(deletions)});
            // Runs after the deletions, so the ranks count only the tabs that remain.
            for (const QString &pane : panesToCompact)
                compactPositions(pane, db);
        });
    } catch (const std::exception &) {
    }
}

// The upsert leaves history_cursor out, so a tab that already has a row keeps its place in its
// history.
void ProcessTabStore::place(const TabRecord &record, DatabaseConnection &db)
{
    // Read before the upsert, which overwrites parent_id; empty for a tab that is new.
    const QStringList previousPane =
        LayoutSql::texts(db, "SELECT parent_id FROM zorvel_layout_tab_nodes WHERE node_id = ?", {record.nodeID});
    LayoutSql::execute(db,
                       "INSERT INTO zorvel_layout_tab_nodes\n"
                       "    (node_id, layout_id, parent_id, position, url, title, kind, is_pinned, is_selected)\n"
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
                       "ON CONFLICT (node_id) DO UPDATE SET\n"
                       "    layout_id = excluded.layout_id, parent_id = excluded.parent_id, position = excluded.position,\n"
                       "    url = excluded.url, title = excluded.title, kind = excluded.kind,\n"
                       "    is_pinned = excluded.is_pinned, is_selected = excluded.is_selected",
                       {record.nodeID, record.layoutID, record.parentID, record.position, record.url, record.title,
                        record.kind, record.isPinned, record.isSelected});
    if (!previousPane.isEmpty() && previousPane.front() != record.parentID)
        compactPositions(previousPane.front(), db);
}

// Renumbers a pane from 0 in its present order: positions 0, 2, 5 become 0, 1, 2. Equal positions
// share a rank, so 0, 0, 4 becomes 0, 0, 2. IS NOT also catches a NULL position and skips rows
// that are already right.
void ProcessTabStore::compactPositions(const QString &paneId, DatabaseConnection &db)
{
    // The ranks are computed over the positions as they stand before the update; the
    // window function makes SQLite finish that reading before any row is written.
    LayoutSql::execute(db,
                       "UPDATE zorvel_layout_tab_nodes SET position = ranked.rank\n"
                       "FROM (SELECT node_id, RANK() OVER (ORDER BY position) - 1 AS rank\n"
                       "      FROM zorvel_layout_tab_nodes WHERE parent_id = ?) AS ranked\n"
                       "WHERE zorvel_layout_tab_nodes.node_id = ranked.node_id\n"
                       "AND zorvel_layout_tab_nodes.position IS NOT ranked.rank",
                       {paneId});
}

// Places the tree's tabs first and then deletes the layout's other rows. Exceptions pass through
// to the caller, who owns the connection.
void ProcessTabStore::writeTabs(const Panorel::ExternalTreeNode &tree, const QString &layoutId,
                                DatabaseConnection &db)
{
    QStringList placed;
    for (const Panorel::ExternalPaneNode &pane : LayoutTree::paneNodes(tree)) {
        for (qsizetype i = 0; i < pane.tabs.size(); ++i) {
            const Panorel::ExternalTab &tab = pane.tabs[i];
            TabRecord record;
            record.nodeID = tab.id;
            record.layoutID = layoutId;
            record.parentID = pane.id;
            record.position = i;
            if (tab.url)
                record.url = LayoutText::address(*tab.url);
            record.title = tab.title;
            record.kind = tab.kind;
            record.isPinned = tab.isPinned;
            record.isSelected = pane.selectedTabId && *pane.selectedTabId == tab.id;
            place(record, db);
            placed << tab.id;
        }
    }
    // With nothing placed the list is "[]" and the layout loses its rows. A tab since placed in
    // another layout carries that layout's id and is not touched.
    LayoutSql::execute(db,
                       "DELETE FROM zorvel_layout_tab_nodes\n"
                       "WHERE layout_id = ? AND node_id NOT IN (SELECT value FROM json_each(?))",
                       {layoutId, LayoutText::jsonArray(placed)});
}

} // namespace Zorvel

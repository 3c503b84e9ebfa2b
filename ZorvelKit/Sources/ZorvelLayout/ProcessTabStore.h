#pragma once

#include "ZorvelLayout/LayoutRecords.h"
#include "ZorvelLayout/SqlValues.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include "Panorel/Public/ResourceScope.h"
#include "Panorel/Public/Types/ExternalTree.h"
#include "Panorel/Public/Types/TabID.h"

#include <QSet>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace Zorvel {

class EngineTabStore;

// The one object of the process that works on the tab rows and history rows of every
// stored layout at once: it places tab rows for its callers' transactions, applies
// moved and deleted files to the tabs and histories of all layouts (also those of
// windows and workspaces that are not open), and owns the durable per-tab history
// that every engine tab store hands to the engine. Used on the GUI thread only.
class ProcessTabStore {
public:
    class History;

    explicit ProcessTabStore(std::shared_ptr<DatabaseWriter> database);
    ~ProcessTabStore();
    ProcessTabStore(const ProcessTabStore &) = delete;
    ProcessTabStore &operator=(const ProcessTabStore &) = delete;

    History &history() const { return *m_history; }

    // Keeps the store weakly: its layout counts as live (loaded) while it exists.
    void addEngineStore(const std::shared_ptr<EngineTabStore> &store);

    // Whether any tab row, and any history row, lies in the scope. A failed probe
    // answers yes for both, so the work is attempted.
    struct Holdings {
        bool rows = true;
        bool stack = true;
    };
    Holdings holds(const Panorel::ResourceScope &scope) const;

    // Points every tab row in the scope, in every layout, below the new path.
    void rewriteRows(const Panorel::ResourceScope &scope, const QString &newPath);
    // For tabs in the scope of layouts that are not loaded: steps each tab back to its
    // previous history entry, or removes it when it has none. Expects the history
    // purge of the same scope to have run first.
    void purgeRows(const Panorel::ResourceScope &scope);

    // --- Row writers for the caller's open write transaction; they throw. ---

    // Inserts the tab row, or updates every column but the history cursor of the row
    // with that id wherever it is; renumbers the pane the row left.
    static void place(const TabRecord &record, DatabaseConnection &db);
    // Renumbers the pane's tabs 0, 1, 2, ... in their present order.
    static void compactPositions(const QString &paneId, DatabaseConnection &db);
    // Places every tab of the tree in its pane and deletes the layout's other tab rows.
    static void writeTabs(const Panorel::ExternalTreeNode &tree, const QString &layoutId,
                          DatabaseConnection &db);

    // A piece of SQL text with the arguments of its placeholders.
    struct Fragment {
        std::string text;
        LayoutSql::Values arguments;
    };
    // A condition on the column `url` that holds for the stored addresses in the
    // scope: one text, or a folder with everything below it as a text range.
    static Fragment condition(const Panorel::ResourceScope &scope);
    // The value a url in the scope takes when the scope moves to newPath: the new
    // file's address, or the new folder's address in front of the url's remainder.
    static Fragment movedURL(const Panorel::ResourceScope &scope, const QString &newPath);

private:
    QSet<QString> liveLayouts() const;

    std::shared_ptr<DatabaseWriter> m_database;
    mutable std::vector<std::weak_ptr<EngineTabStore>> m_engineStores;
    std::unique_ptr<History> m_history;
};

// Text helpers shared by the layout stores.
namespace LayoutText {
// The stored form of an address (a file's stored address, keeping a query or fragment
// that points into the file), and back (none when the text is not a URL).
QString address(const QUrl &url);
std::optional<QUrl> url(const QString &text);
// A JSON array of the texts, for statements that take a list through json_each.
QString jsonArray(const QStringList &texts);
// The last component of a path or of a URL's decoded path ("" for the root).
QString lastPathComponent(const QString &path);
// The stored form of a tab's id.
QString tabID(const Panorel::TabID &tab);
} // namespace LayoutText

} // namespace Zorvel

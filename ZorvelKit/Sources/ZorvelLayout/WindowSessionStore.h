#pragma once

#include "ZorvelLayout/LayoutRecords.h"
#include "ZorvelLayout/LayoutTree.h"
#include "ZorvelLayout/WindowSession.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

namespace Zorvel {

class EngineTabStore;
class ProcessTabStore;

// The database-backed list of editor windows and the per-(window, workspace) layouts
// of their tabs and splits. One per process, used on the GUI thread. No operation
// reports a database error: reads answer as if nothing were stored and a failed
// write is rolled back whole. The static layout writers run inside their caller's
// write transaction and throw into it.
class WindowSessionStore {
public:
    explicit WindowSessionStore(std::shared_ptr<DatabaseWriter> database);
    ~WindowSessionStore();

    const std::shared_ptr<ProcessTabStore> &processTabStore() const { return m_processTabStore; }

    // --- Windows ---
    WindowSessionEnvelope envelope() const;
    std::optional<WindowSession> window(const QUuid &id) const;
    // Inserts the window's row, or replaces its frame, full-screen flag and workspace
    // while keeping its position and last-active flag.
    void upsert(const WindowSession &session);
    void setLastActive(const QUuid &id);
    void remove(const QUuid &id);
    void setFrame(const QUuid &id, const QRectF &frame);
    void setFullscreen(const QUuid &id, bool isFullscreen);
    void setActiveSpace(const QUuid &id, const std::optional<QUuid> &spaceID);

    static WindowRecord row(const WindowSession &session, std::int64_t position, bool isLastActive);

    // --- Layouts ---
    // A new engine tab store for the (window, workspace) layout; nothing is written.
    std::shared_ptr<EngineTabStore> engineStore(const QUuid &window, const QUuid &space);
    // The stored tree of the (window, workspace) layout without empty panes; none when
    // nothing usable is stored.
    std::optional<LayoutTree> layout(const QUuid &window, const QUuid &space) const;

    // Writes a whole tree: the layout row, every split and pane row, the tabs, then
    // deletes the layout's nodes that left the tree.
    static void writeLayout(DatabaseConnection &db, const LayoutRecord &layout, const LayoutTree &tree);

    struct Nodes {
        std::vector<SplitRecord> splits; // every split before the nodes below it
        std::vector<PaneRecord> panes;   // left to right
    };
    static Nodes flatten(const Panorel::ExternalTreeNode &node, const QString &layout,
                         const std::optional<QString> &parent, std::optional<std::int64_t> position,
                         const std::optional<QString> &focusedPaneId);
    static void upsert(const Nodes &nodes, DatabaseConnection &db);
    static void setFocus(const std::optional<QString> &paneId, const QString &layout, DatabaseConnection &db);

    // The tree the rows of one layout describe; none when they do not form one.
    static std::optional<Panorel::ExternalTreeNode> assemble(const std::vector<SplitRecord> &splits,
                                                             const std::vector<PaneRecord> &panes,
                                                             const std::vector<TabRecord> &tabs);

private:
    static std::optional<WindowSession> session(const WindowRecord &record);

    std::shared_ptr<DatabaseWriter> m_database;
    std::shared_ptr<ProcessTabStore> m_processTabStore;
};

} // namespace Zorvel

#pragma once

#include "ZorvelLayout/LayoutRecords.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include "Panorel/Public/TabStore.h"

#include <memory>

namespace Zorvel {

class ProcessTabStore;

// The engine's tab store for one (window, workspace) layout, kept in the layout
// tables. Every structural report of the engine becomes one write transaction that
// changes only the rows it touches; a failed one is undone whole and not reported.
// File moves and deletions reach the tabs of every layout through the process tab
// store.
class EngineTabStore final : public Panorel::TabStore {
public:
    EngineTabStore(std::shared_ptr<DatabaseWriter> database, std::shared_ptr<ProcessTabStore> processTabStore,
                   LayoutRecord layout);

    const LayoutRecord &layout() const { return m_layout; }

    Panorel::TabHistoryStore *history() override;
    void insert(const Panorel::ExternalTab &tab, const QString &paneId, qsizetype index) override;
    void remove(const QList<Panorel::TabID> &tabs) override;
    void move(const Panorel::TabID &tab, const QString &paneId, qsizetype index) override;
    void update(const Panorel::ExternalTab &tab) override;
    void select(const std::optional<Panorel::TabID> &tab, const QString &paneId) override;
    void save(const Panorel::ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId) override;
    void replace(const QString &nodeId, const Panorel::ExternalTreeNode &subtree,
                 const std::optional<QString> &focusedPaneId) override;
    void focus(const std::optional<QString> &paneId) override;
    void setDivider(const QString &splitId, double position) override;
    QSet<Panorel::TabID> rewrite(const Panorel::ResourceScope &scope, const QString &newPath) override;
    QSet<Panorel::TabID> purge(const Panorel::ResourceScope &scope) override;

    // The node itself, then every split below it, then every pane below it.
    static QStringList descendants(const QString &nodeId, DatabaseConnection &db);

private:
    // Runs one transaction; a failure undoes it and is dropped.
    template <class Body>
    void write(Body &&body);

    const LayoutRecord m_layout;
    const std::shared_ptr<DatabaseWriter> m_database;
    const std::shared_ptr<ProcessTabStore> m_processTabStore;
};

} // namespace Zorvel

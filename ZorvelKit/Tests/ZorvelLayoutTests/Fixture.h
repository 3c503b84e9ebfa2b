#pragma once

#include "ZorvelLayout/SqlValues.h"
#include "ZorvelLayout/WindowSession.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include "Panorel/Public/Types/ExternalTree.h"
#include "Panorel/Public/Types/TabID.h"

#include <QStringList>
#include <QUuid>
#include <memory>

// An in-memory database with the opener's tables and the layout tables, and small
// builders for trees whose ids are readable numbers.
class Fixture {
public:
    Fixture();
    // Over a database file, as the application keeps it; opening it again later
    // finds what an earlier fixture wrote.
    explicit Fixture(const QString &databaseFile);

    std::shared_ptr<Zorvel::DatabaseWriter> db;

    // A new workspace row; its id.
    QUuid addSpace();

    // The first column of every row as text ("NULL" for null).
    QStringList column(const std::string &sql, const Zorvel::LayoutSql::Values &arguments = {}) const;
    std::int64_t number(const std::string &sql, const Zorvel::LayoutSql::Values &arguments = {}) const;
    // Whether a statement succeeds (run in its own transaction).
    bool accepts(const std::string &sql, const Zorvel::LayoutSql::Values &arguments = {});
    // Rows changed on the connection so far.
    std::int64_t totalChanges() const { return number("SELECT total_changes()"); }

    // A pane's tabs as their numbers in position order, e.g. "1,3,2"; empty text when
    // the positions are not exactly 0..n-1.
    QString paneOrder(int pane) const;
};

// Deterministic UUID texts: id(7) is "00000000-0000-0000-0000-000000000007".
QString id(int n);
QUuid uuid(int n);
Panorel::TabID tabID(int n);
QUrl file(const QString &path);
// A window without frame and workspace.
Zorvel::WindowSession bareWindow(const QUuid &id);

Panorel::ExternalTab tab(int n, const QString &title = {}, const std::optional<QUrl> &url = std::nullopt);
Panorel::ExternalTreeNode pane(int n, const QList<int> &tabs, std::optional<int> selected = std::nullopt);
Panorel::ExternalTreeNode split(int n, Panorel::ExternalTreeNode first, Panorel::ExternalTreeNode second,
                                const QString &orientation = QStringLiteral("horizontal"), double divider = 0.5);

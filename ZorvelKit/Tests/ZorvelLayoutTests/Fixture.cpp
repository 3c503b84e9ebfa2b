/*
 * Sets up a migrated database for the layout tests and builds the trees they store in it. The
 * constructor opens the database and runs both sets of migrations, after which column() and
 * number() read back what the stores wrote. The free functions turn small numbers into UUIDs, and
 * paneOrder() turns them back, so a test can write 7 and later find 7 in the result.
 */
#include "Fixture.h"

#include "ZorvelLayout/LayoutSchema.h"
#include "ZorvelLayout/ProcessTabStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QTest>

using namespace Zorvel;

Fixture::Fixture()
    : Fixture(QString())
{
}

Fixture::Fixture(const QString &databaseFile)
    : db(databaseFile.isEmpty() ? DatabaseWriter::openInMemory()
                                : DatabaseWriter::openFile(databaseFile, std::chrono::seconds(5)))
{
    // Both sets are registered before the single migrate call, so that one run creates the
    // workspace and layout tables.
    DatabaseMigrator migrator;
    ZorvelDatabase::registerMigrations(migrator);
    LayoutSchema::registerMigrations(migrator);
    migrator.migrate(*db);
}

QUuid Fixture::addSpace()
{
    const QUuid space = QUuid::createUuid();
    db->write([&](DatabaseConnection &c) { SpaceRecord{UUIDText::format(space), "Space", "folder", 0}.insert(c); });
    return space;
}

QStringList Fixture::column(const std::string &sql, const LayoutSql::Values &arguments) const
{
    QStringList values;
    db->read([&](DatabaseConnection &c) {
        LayoutSql::query(c, sql, arguments, [&](const SQLite::Statement &row) {
            values << LayoutSql::optionalText(row, 0).value_or(QStringLiteral("NULL"));
        });
    });
    return values;
}

std::int64_t Fixture::number(const std::string &sql, const LayoutSql::Values &arguments) const
{
    // A query without a value gives -1, which can't be mistaken for a count of 0.
    return db->read([&](DatabaseConnection &c) { return LayoutSql::integer(c, sql, arguments).value_or(-1); });
}

bool Fixture::accepts(const std::string &sql, const LayoutSql::Values &arguments)
{
    try {
        db->write([&](DatabaseConnection &c) { LayoutSql::execute(c, sql, arguments); });
        return true;
    } catch (const std::exception &) {
        // Any standard exception counts as a refusal, so a misspelt statement also gives false,
        // just like a broken constraint.
        return false;
    }
}

QString Fixture::paneOrder(int pane) const
{
    const QStringList positions = column(
        "SELECT position FROM zorvel_layout_tab_nodes WHERE parent_id = ? ORDER BY position", {id(pane)});
    for (qsizetype i = 0; i < positions.size(); ++i) {
        // Positions 0,2 give "gap: 0,2". That equals no expected order, and the failure message
        // then shows the stored positions. A pane without tabs gives empty text.
        if (positions[i] != QString::number(i))
            return QStringLiteral("gap: ") + positions.join(',');
    }
    QStringList numbers;
    for (const QString &tab : column("SELECT node_id FROM zorvel_layout_tab_nodes WHERE parent_id = ? ORDER BY position",
                                     {id(pane)}))
        numbers << QString::number(tab.right(12).toLongLong());
    // The last 12 characters of an id are its number padded with zeros, so "000000000007" becomes
    // "7".
    return numbers.join(',');
}

QString id(int n)
{
    // Pads n with zeros to 12 decimal digits. The digits are also valid hexadecimal, so uuid() can
    // parse the text.
    return QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

QUuid uuid(int n)
{
    return QUuid::fromString(id(n));
}

Panorel::TabID tabID(int n)
{
    return Panorel::TabID(uuid(n));
}

QUrl file(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

Zorvel::WindowSession bareWindow(const QUuid &id)
{
    return {id, std::nullopt, false, std::nullopt};
}

Panorel::ExternalTab tab(int n, const QString &title, const std::optional<QUrl> &url)
{
    // An empty title becomes "Tab n", so two calls with the same number build equal tabs.
    return {id(n), title.isEmpty() ? QStringLiteral("Tab %1").arg(n) : title, url, std::nullopt, false,
            std::nullopt, std::nullopt};
}

Panorel::ExternalTreeNode pane(int n, const QList<int> &tabs, std::optional<int> selected)
{
    // Without a selected number the pane has no selected tab; the first tab is not chosen in its
    // place.
    Panorel::ExternalPaneNode node{id(n), {}, {}, selected ? std::optional(id(*selected)) : std::nullopt};
    for (int t : tabs)
        node.tabs << tab(t);
    return node;
}

Panorel::ExternalTreeNode split(int n, Panorel::ExternalTreeNode first, Panorel::ExternalTreeNode second,
                                const QString &orientation, double divider)
{
    return Panorel::ExternalSplitNode(id(n), orientation, divider, std::move(first), std::move(second));
}

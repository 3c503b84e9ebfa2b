/*
 * Checks the order in which file rows are listed by name and by date. The rows are written as
 * short strings, which rowsFrom turns into FileRow values; FileSortOrders::sort then reorders the
 * list in place and the resulting names are compared. A folder written "z/" is therefore expected
 * as "z".
 */
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/FileSortOrder.h"

#include <QTest>

using namespace Zorvel;

namespace {

// Rows from "name", "folder/" or "name@day" (modified that many days after a fixed date).
QList<FileRow> rowsFrom(const QStringList &specs)
{
    QList<FileRow> rows;
    for (QString spec : specs) {
        FileRow row;
        // The list's size before the append serves as id, so the rows get 0, 1, 2 and stay
        // distinct even with equal names.
        row.id = FileRowID{EntryID{rows.size()}, EntryID{}};
        // The date is cut off before the slash is looked for: "dir/@0" gets 1 January 2024,
        // becomes "dir/" and ends as a folder named "dir". Without an "@" the row stays undated.
        if (const qsizetype at = spec.indexOf(u'@'); at >= 0) {
            row.modified = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addDays(spec.mid(at + 1).toInt());
            spec.truncate(at);
        }
        row.isDirectory = spec.endsWith(u'/');
        row.name = row.isDirectory ? spec.chopped(1) : spec;
        rows.append(row);
    }
    return rows;
}

} // namespace

void FileSortOrderTests::sortOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    const int nameAsc = int(FileSortOrder::nameAsc);
    const int nameDesc = int(FileSortOrder::nameDesc);
    // Compared as plain text, "file10.md" would come before "file2.md"; here 2 counts as less than
    // 10.
    QTest::newRow("digit runs by value, case ignored")
        << nameAsc << QStringList{"file10.md", "file2.md", "File1.md"} << QStringList{"File1.md", "file2.md", "file10.md"};
    QTest::newRow("names equal but for case keep their order")
        << nameAsc << QStringList{"B.md", "a.md", "A.md"} << QStringList{"a.md", "A.md", "B.md"};
    QTest::newRow("folders first ascending") << nameAsc << QStringList{"a.md", "z/"} << QStringList{"z", "a.md"};
    QTest::newRow("folders first descending") << nameDesc << QStringList{"z.md", "a/"} << QStringList{"a", "z.md"};
    QTest::newRow("descending by value")
        << nameDesc << QStringList{"file2.md", "file10.md", "file9.md"} << QStringList{"file10.md", "file9.md", "file2.md"};
    // The folder comes first although its day 0 is the oldest date; only then do the files follow,
    // with day 5, day 1 and no date.
    QTest::newRow("newest first, undated last")
        << int(FileSortOrder::dateNewest) << QStringList{"none.md", "old.md@1", "new.md@5", "dir/@0"}
        << QStringList{"dir", "new.md", "old.md", "none.md"};
    QTest::newRow("oldest first, undated first")
        << int(FileSortOrder::dateOldest) << QStringList{"old.md@1", "none.md", "new.md@5"}
        << QStringList{"none.md", "old.md", "new.md"};
    // The names are given in reverse order to show that they do not break a tie between dates.
    QTest::newRow("equal dates keep their order")
        << int(FileSortOrder::dateNewest) << QStringList{"b.md@3", "a.md@3"} << QStringList{"b.md", "a.md"};
}

void FileSortOrderTests::sortOrders()
{
    QFETCH(int, order);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QList<FileRow> list = rowsFrom(rows);
    FileSortOrders::sort(list, FileSortOrder(order));
    QStringList names;
    for (const FileRow &row : std::as_const(list))
        names.append(row.name);
    QCOMPARE(names, expected);
}

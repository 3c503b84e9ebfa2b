/*
 * Orders the rows of one folder level by name or date, and translates an order to and from its raw
 * text and its title. One constant table backs the list of cases and the lookups, so a new order
 * needs a row there as well as a case in the comparator. Sorting computes one key per row,
 * arranges row positions by those keys and then moves the rows into place.
 */
#include "ZorvelWorkspace/FileSortOrder.h"

#include "ZorvelFiles/FileScanner/DirectoryListing.h"

#include <QCollatorSortKey>

#include <limits>
#include <numeric>

namespace Zorvel {

namespace FileSortOrders {

namespace {

struct OrderInfo {
    FileSortOrder order;
    const char *raw;
    const char *title;
};

constexpr OrderInfo table[] = {
    {FileSortOrder::nameAsc, "nameAsc", "Name A\u2192Z"},
    {FileSortOrder::nameDesc, "nameDesc", "Name Z\u2192A"},
    {FileSortOrder::dateNewest, "dateNewest", "Date Newest"},
    {FileSortOrder::dateOldest, "dateOldest", "Date Oldest"},
};

const OrderInfo &info(FileSortOrder order)
{
    for (const OrderInfo &entry : table) {
        if (entry.order == order)
            return entry;
    }
    // An order without a row in the table is treated as the first one, nameAsc.
    return table[0];
}

qint64 dateKey(const FileRow &row)
{
    // The smallest value puts an undated row last in its group under dateNewest and first under
    // dateOldest.
    return row.modified ? row.modified->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

QList<FileSortOrder> allCases()
{
    QList<FileSortOrder> cases;
    for (const OrderInfo &entry : table)
        cases.append(entry.order);
    return cases;
}

QString rawValue(FileSortOrder order)
{
    return QString::fromLatin1(info(order).raw);
}

std::optional<FileSortOrder> fromRawValue(const QString &raw)
{
    for (const OrderInfo &entry : table) {
        if (raw == QLatin1String(entry.raw))
            return entry.order;
    }
    return std::nullopt;
}

QString title(FileSortOrder order)
{
    return QString::fromUtf8(info(order).title);
}

void sort(QList<FileRow> &rows, FileSortOrder order)
{
    const qsizetype count = rows.size();
    if (count < 2)
        return;
    const bool byName = order == FileSortOrder::nameAsc || order == FileSortOrder::nameDesc;
    // Keys once per row: comparing collation keys is much cheaper than collating names.
    std::vector<QCollatorSortKey> names;
    std::vector<qint64> dates;
    if (byName) {
        QCollator &collator = DirectoryListing::nameCollator();
        names.reserve(count);
        for (const FileRow &row : std::as_const(rows))
            names.push_back(collator.sortKey(row.name));
    } else {
        dates.reserve(count);
        for (const FileRow &row : std::as_const(rows))
            dates.push_back(dateKey(row));
    }
    // Positions are sorted, not rows, because the keys are indexed by original position: names b,
    // a, c give 1, 0, 2. Each position occurs once, so no row is moved from twice.
    std::vector<qsizetype> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype a, qsizetype b) {
        if (rows[a].isDirectory != rows[b].isDirectory)
            return rows[a].isDirectory;
        switch (order) {
        case FileSortOrder::nameAsc:
            return names[a].compare(names[b]) < 0;
        // Flipping the comparison, where reversing the result would not, keeps rows with equal
        // names in their incoming order.
        case FileSortOrder::nameDesc:
            return names[a].compare(names[b]) > 0;
        case FileSortOrder::dateNewest:
            return dates[a] > dates[b];
        case FileSortOrder::dateOldest:
            return dates[a] < dates[b];
        }
        return false;
    });
    QList<FileRow> sorted;
    sorted.reserve(count);
    for (qsizetype index : indices)
        sorted.append(std::move(rows[index]));
    rows = std::move(sorted);
}

} // namespace FileSortOrders

} // namespace Zorvel

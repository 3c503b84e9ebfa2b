#pragma once

#include "ZorvelFiles/FileTree/FileRow.h"

#include <QList>
#include <QString>

#include <optional>

namespace Zorvel {

// The orders in which the sidebar lists each folder. Folders always come
// before files; sorts are stable.
enum class FileSortOrder { nameAsc, nameDesc, dateNewest, dateOldest };

namespace FileSortOrders {
QList<FileSortOrder> allCases();
QString rawValue(FileSortOrder order);
std::optional<FileSortOrder> fromRawValue(const QString &raw);
// The order's display text ("Name A→Z" …), shown as it is.
QString title(FileSortOrder order);
// Sorts one level stably: folders first, then by the file browser's name
// order (ascending or descending) or by modification date (a row without a
// date counts as the distant past).
void sort(QList<FileRow> &rows, FileSortOrder order);
} // namespace FileSortOrders

} // namespace Zorvel

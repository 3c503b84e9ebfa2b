/*
 * Turns the picker's sections into one flat list of rectangles, which the height and hit-test
 * functions then read back. place() appends the items row by row with bottoms that never decrease,
 * and the binary search in cellAt() depends on that order.
 */
#include "ZorvelWorkspace/IconPicker/IconGridLayout.h"

#include <algorithm>

namespace Zorvel::IconGridLayout {

QList<Item> place(const QList<IconPickerModel::GridSection> &sections, int titleHeight)
{
    QList<Item> items;
    int y = inset;
    bool firstRow = true;
    // Starts a row and returns its top. The gap is added before each row but the first, so y ends
    // on the bottom edge of the newest row, with no trailing gap.
    const auto nextRow = [&](int height) {
        if (!firstRow)
            y += spacing;
        firstRow = false;
        const int top = y;
        y += height;
        return top;
    };
    for (const IconPickerModel::GridSection &section : sections) {
        if (section.title) {
            const int top = nextRow(titleTopInset + titleHeight);
            items.append({true, *section.title,
                          QRect(inset, top + titleTopInset, contentWidth() - 2 * inset, titleHeight)});
        }
        for (qsizetype i = 0; i < section.icons.size(); ++i) {
            const int column = int(i % columns);
            if (column == 0)
                nextRow(cellSide);
            // y is already at the row's bottom here. In an untitled first section it has gone from
            // 8 to 40, so the cells start at 8.
            const int top = y - cellSide;
            items.append({false, section.icons[i],
                          QRect(inset + column * (cellSide + spacing), top, cellSide, cellSide)});
        }
    }
    return items;
}

int contentHeight(const QList<Item> &items)
{
    int bottom = 0;
    // QRect::bottom() is top + height - 1, hence the added one.
    for (const Item &item : items)
        bottom = std::max(bottom, item.rect.bottom() + 1);
    return items.isEmpty() ? 2 * inset : bottom + inset;
}

qsizetype cellAt(const QList<Item> &items, const QPoint &point)
{
    // Items run top to bottom: find the first that ends below the point.
    const auto first = std::partition_point(items.cbegin(), items.cend(),
                                            [&](const Item &item) { return item.rect.bottom() < point.y(); });
    // Cells of one row share a bottom, so the scan walks across the row. A point in a gap matches
    // no cell.
    for (auto it = first; it != items.cend() && it->rect.top() <= point.y(); ++it) {
        if (!it->isTitle && it->rect.contains(point))
            return it - items.cbegin();
    }
    return -1;
}

} // namespace Zorvel::IconGridLayout

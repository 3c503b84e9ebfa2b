#pragma once

#include "ZorvelWorkspace/IconPicker/IconPickerModel.h"

#include <QList>
#include <QRect>
#include <QString>

// Where the picker's grid puts its section titles and cells: seven fixed
// columns of 32-point cells, 4 points apart, 4 points between rows, 8 points
// of inset all round; a section title spans the row above its cells.
namespace Zorvel::IconGridLayout {

inline constexpr int columns = 7;
inline constexpr int cellSide = 32;
inline constexpr int spacing = 4;
inline constexpr int inset = 8;
inline constexpr int titleTopInset = 4;

struct Item {
    bool isTitle = false;
    QString text;   // the title, or the cell's icon string
    QRect rect;
    friend bool operator==(const Item &, const Item &) = default;
};

// Every title and cell, top to bottom; `titleHeight` is the title font's line height.
QList<Item> place(const QList<IconPickerModel::GridSection> &sections, int titleHeight);
// The height all of them take, insets included.
int contentHeight(const QList<Item> &items);
// The width the columns take, insets included.
constexpr int contentWidth() { return 2 * inset + columns * cellSide + (columns - 1) * spacing; }
// The index of the cell (never a title) under a point, or -1.
qsizetype cellAt(const QList<Item> &items, const QPoint &point);

} // namespace Zorvel::IconGridLayout

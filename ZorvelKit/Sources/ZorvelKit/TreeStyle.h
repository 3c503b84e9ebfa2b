#pragma once

#include <QColor>

#include <optional>

namespace Zorvel {

// The look of one tree view, fixed when its outline view is made.
struct TreeStyle {
    enum class TableStyle { automatic = 0, fullWidth = 1, inset = 2, sourceList = 3, plain = 4 };

    // Fixed height of item rows; none: rows take the height of their content.
    std::optional<int> rowHeight;
    int indentationPerLevel = 14;
    TableStyle tableStyle = TableStyle::sourceList;
    bool floatsGroupRows = false;
    // Whether the view paints its background.
    bool drawsBackground = false;
    QColor backgroundColor = Qt::transparent;
    // Item rows draw their selection as active even when the view has no focus.
    bool alwaysEmphasized = false;
    bool allowsMultipleSelection = true;

    // Section rows float only on systems that back it; here they never do.
    static constexpr bool floatsGroupRowsWhereBacked = false;

    static const TreeStyle &defaultStyle();
    static const TreeStyle &sidebar();
    static const TreeStyle &plain();
};

} // namespace Zorvel

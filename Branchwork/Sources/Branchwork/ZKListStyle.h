#pragma once

#include <QColor>

#include <optional>

namespace Branchwork {

// The look of one tree list, applied when its outline view is made.
struct ZKListStyle {
    // The table styles of the platform list; kept as values, as Qt's tree
    // view draws one style.
    enum class TableStyle { automatic = 0, fullWidth = 1, inset = 2, sourceList = 3, plain = 4 };

    // Absent: rows size themselves; present: the fixed height of item rows.
    std::optional<double> rowHeight;
    // Indentation per outline level; a flat list uses 0.
    double indentationPerLevel = 14;
    TableStyle tableStyle = TableStyle::sourceList;
    // Section rows stay at the top while the list scrolls (kept as a flag:
    // Qt's tree view has no floating rows).
    bool floatsGroupRows = false;
    // Whether the list paints its background.
    bool drawsBackground = false;
    QColor backgroundColor = Qt::transparent;
    // Item rows draw their selection as active even when the list has no focus.
    bool alwaysEmphasized = false;

    static const ZKListStyle &defaultStyle();
    static const ZKListStyle &sidebar();
    static const ZKListStyle &plain();

    friend bool operator==(const ZKListStyle &, const ZKListStyle &) = default;
};

} // namespace Branchwork

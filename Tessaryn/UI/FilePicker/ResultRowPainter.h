#pragma once

#include "Plinthos/MatchHighlight.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace Tessaryn {

// The measurements of a result row (points, drawn as pixels).
struct ResultRowMetrics {
    int spacing;         // between icon, text column, spacer and tag
    int horizontalInset;
    int verticalInset;
    int iconFontSize;    // the symbol's side
    int iconWidth;       // the frame the symbol is centred in
    int nameFontSize;
    int secondLineFontSize;
    int tagFontSize;
};

// What one result row shows, decided apart from drawing.
struct ResultRowContent {
    QString iconSymbol;
    QString name;
    // Empty: the name in the ordinary text colour. Otherwise matched runs are bold and
    // the others dimmed to 70 %.
    QList<Plinthos::HighlightRun> nameRuns;
    QString secondLine; // empty: a single-line row
    QString tag;        // empty: no tag

    friend bool operator==(const ResultRowContent &, const ResultRowContent &) = default;
};

// Measures and draws a result row: symbol, name over an optional second line, a
// trailing tag, on a rounded fill when selected. Names are laid out as plain text with
// per-run formats, so no name is ever read as markup.
class ResultRowPainter {
public:
    static constexpr qreal cornerRadius = 6;
    static constexpr qreal dimmedOpacity = 0.7;

    // Where a row's parts go in `rect`. The tag shows only where the name keeps beside it
    // at least as much room as the tag takes (all of it when it is shorter), so a narrow
    // row drops the tag rather than draw it over the name.
    struct Layout {
        QRect icon;
        QRect text; // the name and the second line
        QRect tag;  // empty: no tag
    };
    static Layout layout(const QRect &rect, const ResultRowContent &content, const ResultRowMetrics &metrics);

    // The row's height; a row takes the width of its list, and its name is cut to fit.
    static QSize sizeHint(const ResultRowContent &content, const ResultRowMetrics &metrics);
    static void paint(QPainter *painter, const QRect &rect, const ResultRowContent &content,
                      const ResultRowMetrics &metrics, bool isSelected, const QColor &selectionFill,
                      const QPalette &palette);
    // The accent colour at 15 %, the palettes' selection fill.
    static QColor accentSelectionFill(const QPalette &palette);
};

} // namespace Tessaryn

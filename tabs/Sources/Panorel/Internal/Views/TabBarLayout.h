#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace Panorel {

// The widths and spacings of a tab growing into the strip while its neighbours shrink.
struct TabWidthCalculator
{
    qreal spacing = 0;
    qreal maxTabWidth = 220;
    qreal minTabWidth = 140;
    bool expandToFill = true;

    struct Result
    {
        QList<qreal> widths;
        QList<qreal> spacings;
    };
    Result insertionWidths(qreal containerWidth, int subviewCount, int insertedIndex,
                           std::optional<int> liftedTabIndex, qreal progress) const;
};

// Lines up the tabs of one strip from the leading edge, all of one width clamped to the
// minimum and maximum, with an empty slot where a dragged tab would land, a lifted tab
// collapsed to zero width, and a newly inserted tab growing in. Pure arithmetic: the strip
// view asks it for sizes and positions.
struct TabBarLayout
{
    std::optional<int> dropTargetIndex;
    std::optional<int> liftedTabIndex;
    qreal spacing = 0;
    qreal maxTabWidth = 220;
    qreal minTabWidth = 140;
    bool expandToFill = true;
    std::optional<int> insertedTabIndex;
    qreal insertionProgress = 1;

    struct CacheData
    {
        QList<qreal> tabWidths;
        qreal totalWidth = 0;
    };

    // Where one tab goes: the vertical midpoint of its leading edge, and the size it is offered.
    struct Placement
    {
        QPointF leadingCenter;
        QSizeF proposedSize;
    };

    static CacheData makeCache() { return {}; }
    // The strip's content size; fills the cache. proposedWidth none: unspecified.
    QSizeF sizeThatFits(std::optional<qreal> proposedWidth, const QList<qreal> &tabHeights, CacheData &cache) const;
    // The placement of each of tabCount tabs in bounds.
    QList<Placement> placeSubviews(const QRectF &bounds, int tabCount, const CacheData &cache) const;

private:
    QList<qreal> equalWidths(qreal available, int tabCount) const;
    TabWidthCalculator calculator() const { return {spacing, maxTabWidth, minTabWidth, expandToFill}; }
};

} // namespace Panorel

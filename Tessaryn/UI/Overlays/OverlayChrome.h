#pragma once

#include <QPalette>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace Tessaryn {

// The look of the floating panels over a window (palettes, link popover, toasts): a
// rounded rectangle of radius 12 filled with the control background, a 1-point border
// of the text colour at 12 % inside its edge, and a soft shadow below it.
namespace OverlayChrome {

constexpr qreal cornerRadius = 12;

// A soft black shadow under a panel: `opacity` strong, blurred over `radius` points,
// `offsetY` points down.
struct Shadow {
    int radius;
    int offsetY;
    qreal opacity;

    // How far the shadow reaches past the panel on any side.
    constexpr int reach() const { return radius + offsetY; }
};

// The palettes' shadow: black at 20 %, blurred over 20 points, 8 points down.
constexpr Shadow panelShadow{20, 8, 0.2};

void paint(QPainter *painter, const QRectF &rect, const QPalette &palette);
// Drawn behind `panelRect`.
void paintShadow(QPainter *painter, const QRectF &panelRect, const Shadow &shadow = panelShadow);

// The same shadow drawn once into an image for a panel of `panelSize`, to be drawn at
// the panel's top-left plus `shadowOffset()` while the panel keeps its size.
QPixmap shadowPixmap(const QSize &panelSize, qreal devicePixelRatio, const Shadow &shadow = panelShadow);
QPoint shadowOffset(const Shadow &shadow = panelShadow);

} // namespace OverlayChrome

} // namespace Tessaryn

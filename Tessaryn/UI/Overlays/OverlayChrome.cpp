/*
 * Draws the background, border and shadow shared by floating panels. The shadow can be painted
 * directly or rendered once into a pixmap, which shadowOffset() then places so that it lines up
 * with the panel.
 */
#include "UI/Overlays/OverlayChrome.h"

#include <QPainter>
#include <QPainterPath>

namespace Tessaryn::OverlayChrome {

void paint(QPainter *painter, const QRectF &rect, const QPalette &palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter->fillPath(shape, palette.color(QPalette::Base));
    QColor border = palette.color(QPalette::WindowText);
    border.setAlphaF(0.12f);
    painter->setPen(QPen(border, 1));
    painter->setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path, so moving the path in by half a point keeps the
    // whole border inside the panel; the radius shrinks by the same half to stay parallel to the
    // edge.
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter->restore();
}

void paintShadow(QPainter *painter, const QRectF &panelRect, const Shadow &shadow)
{
    // Layered rounded rectangles of falling opacity stand in for a Gaussian blur: cheap
    // enough to repaint on every keystroke.
    constexpr int kSteps = 10;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF shadowRect = panelRect.translated(0, shadow.offsetY);
    // Layers go from the widest and faintest to the narrowest and strongest and add up towards the
    // panel. With the default shadow, step 10 reaches 10 past each side at alpha 0.0032, and step
    // 1 reaches 1 at 0.032.
    for (int step = kSteps; step >= 1; --step) {
        const qreal spread = qreal(shadow.radius) * step / kSteps;
        QColor colour(0, 0, 0);
        colour.setAlphaF(shadow.opacity / kSteps * 1.6 * (1.0 - qreal(step - 1) / kSteps));
        painter->setBrush(colour);
        painter->drawRoundedRect(shadowRect.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                 cornerRadius + spread / 2, cornerRadius + spread / 2);
    }
    painter->restore();
}

QPoint shadowOffset(const Shadow &shadow)
{
    return {-shadow.reach(), -shadow.reach()};
}

QPixmap shadowPixmap(const QSize &panelSize, qreal devicePixelRatio, const Shadow &shadow)
{
    const int margin = shadow.reach();
    // Room for the reach on every side: the default 20 + 8 = 28 turns a panel of 600 by 400 into
    // 656 by 456, or 1312 by 912 pixels at ratio 2.
    QPixmap pixmap(QSize(panelSize.width() + 2 * margin, panelSize.height() + 2 * margin) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintShadow(&painter, QRectF(QPointF(margin, margin), QSizeF(panelSize)), shadow);
    return pixmap;
}

} // namespace Tessaryn::OverlayChrome

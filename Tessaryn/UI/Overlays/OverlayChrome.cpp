#include "UI/Overlays/OverlayChrome.h"

#include <QPainter>
#include <QPainterPath>

namespace Tessaryn::OverlayChrome {

namespace {

constexpr qreal kRadius = 20;
constexpr qreal kOpacity = 0.2;
constexpr int kOffsetY = 8;
constexpr int kMargin = int(kRadius) + kOffsetY; // what the shadow reaches beyond the panel

} // namespace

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
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter->restore();
}

void paintShadow(QPainter *painter, const QRectF &panelRect)
{
    // Layered rounded rectangles of falling opacity stand in for a Gaussian blur: cheap
    // enough to repaint on every keystroke.
    constexpr int kSteps = 10;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF shadow = panelRect.translated(0, kOffsetY);
    for (int step = kSteps; step >= 1; --step) {
        const qreal spread = kRadius * step / kSteps;
        QColor colour(0, 0, 0);
        colour.setAlphaF(kOpacity / kSteps * 1.6 * (1.0 - qreal(step - 1) / kSteps));
        painter->setBrush(colour);
        painter->drawRoundedRect(shadow.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                 cornerRadius + spread / 2, cornerRadius + spread / 2);
    }
    painter->restore();
}

} // namespace Tessaryn::OverlayChrome

namespace Tessaryn::OverlayChrome {

QPoint shadowOffset()
{
    return {-kMargin, -kMargin};
}

QPixmap shadowPixmap(const QSize &panelSize, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(panelSize.width() + 2 * kMargin, panelSize.height() + 2 * kMargin) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintShadow(&painter, QRectF(QPointF(kMargin, kMargin), QSizeF(panelSize)));
    return pixmap;
}

} // namespace Tessaryn::OverlayChrome

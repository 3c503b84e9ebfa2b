/*
 * Draws a flat icon button by hand: an optional rounded fill, then the centred symbol. Enter and
 * leave events keep the hover flag, setAccentWhenActive() keeps the accent flag, and each change
 * schedules a repaint in which backgroundColor() turns the two flags into a fill.
 */
#include "MarkloomViews/Table/PaletteHoverButton.h"

#include "Platform/SemanticColors.h"

#include <QPainter>
#include <QPainterPath>

namespace Markloom {

PaletteHoverButton::PaletteHoverButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Hover is followed whether or not the window is active.
    setAttribute(Qt::WA_Hover);
}

void PaletteHoverButton::setAccentWhenActive(bool active)
{
    // An unchanged value returns early, which spares a repaint.
    if (active == m_accentWhenActive)
        return;
    m_accentWhenActive = active;
    update();
}

std::optional<QColor> PaletteHoverButton::backgroundColor(bool accentWhenActive, bool hovered, const QPalette &palette)
{
    if (accentWhenActive)
        return Platform::SemanticColors::accent(palette);
    if (hovered)
        return Platform::SemanticColors::quaternaryLabel(palette);
    return std::nullopt;
}

void PaletteHoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QColor> fill = backgroundColor(m_accentWhenActive, m_isHovered, palette())) {
        QPainterPath path;
        // A 32 by 32 button gets a 28 by 28 fill starting at (2, 2).
        path.addRoundedRect(backgroundRect(rect()), 6, 6);
        painter.fillPath(path, *fill);
    }
    const QPixmap symbol = icon().pixmap(iconSize(), devicePixelRatioF());
    if (!symbol.isNull()) {
        // The size is in widget units, not device pixels: a 26-pixel pixmap at ratio 2 counts as
        // 13, so in a 32-pixel button it starts at (32 - 13) / 2 = 9.
        const QSize size = symbol.deviceIndependentSize().toSize();
        painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
    }
}

void PaletteHoverButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_isHovered = true;
    update();
}

void PaletteHoverButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovered = false;
    update();
}

} // namespace Markloom

/*
 * Paints a flat icon button by hand: the hover circle first, then the symbol centred over it. The
 * enter and leave handlers flip m_hovering and ask for a repaint, so the circle follows the
 * pointer.
 */
#include "MarkloomViews/Find/FindBarButton.h"

#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QPainter>

namespace Markloom {

FindBarButton::FindBarButton(const QString &symbolName, int symbolSize, bool secondary, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbolName(symbolName)
    , m_symbolSize(symbolSize)
    , m_secondary(secondary)
{
    setFixedSize(side, side);
    // A click does not take the keyboard focus away from the text field in use.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QColor FindBarButton::circleColor(bool hovering, bool enabled, const QPalette &palette)
{
    return hovering && enabled ? Platform::SemanticColors::quaternaryLabel(palette) : QColor(Qt::transparent);
}

void FindBarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circleColor(m_hovering, isEnabled(), palette()));
    painter.drawEllipse(rect());

    // Chosen by the enabled state alone, so the symbol does not take the Inactive colours when its
    // window loses activation.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    QPalette colours = palette();
    colours.setCurrentColorGroup(group);
    const QColor colour = m_secondary ? Platform::SemanticColors::secondaryLabel(colours)
                                      : Platform::SemanticColors::label(colours);
    const QPixmap symbol = Platform::SymbolIcons::pixmap(m_symbolName, m_symbolSize, colour, devicePixelRatioF());
    if (!symbol.isNull()) {
        // Measured in logical pixels: a 22-pixel pixmap at ratio 2 counts as 11 and is drawn at
        // (24 - 11) / 2 = 6.
        const QSize size = symbol.deviceIndependentSize().toSize();
        painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
    }
}

void FindBarButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void FindBarButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace Markloom

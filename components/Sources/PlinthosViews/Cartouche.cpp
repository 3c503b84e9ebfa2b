/*
 * Draws one line of text in a capsule whose tail may point to any side. The tail is stored as
 * leading or trailing and turned into a drawn side whenever size, outline or painting needs it, so
 * a change of layout direction needs no stored state updated. Size and painting both take the
 * tail's depth into account, which keeps the text centred in the capsule alone.
 */
#include "PlinthosViews/Cartouche.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace Plinthos {

Cartouche::Cartouche(const QString &text, std::optional<CartoucheEdge> tail, const QFont &font,
                     std::optional<QColor> tint, QWidget *parent)
    : QWidget(parent), m_text(text), m_tail(tail), m_tint(std::move(tint))
{
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    // The label is laid out at exactly its size hint, so the capsule is neither stretched nor
    // squeezed.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Cartouche::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size hint depends on the text, so a layout has to ask for it again as well as repaint.
    updateGeometry();
    update();
}

void Cartouche::setTail(std::optional<CartoucheEdge> tail)
{
    m_tail = tail;
    updateGeometry();
    update();
}

// Only leading and trailing swap; top, bottom and no tail come back unchanged in either direction.
std::optional<CartoucheEdge> Cartouche::physicalTail(std::optional<CartoucheEdge> tail, Qt::LayoutDirection direction)
{
    if (!tail || direction != Qt::RightToLeft)
        return tail;
    if (*tail == CartoucheEdge::leading)
        return CartoucheEdge::trailing;
    if (*tail == CartoucheEdge::trailing)
        return CartoucheEdge::leading;
    return tail;
}

// Expects a side already mirrored. A text of 40 by 16 without a tail gives 68 by 26; a top or
// bottom tail adds its depth to the height, a side tail to the width.
QSize Cartouche::labelSize(const QSize &textSize, std::optional<CartoucheEdge> physicalTail)
{
    QSizeF size(textSize.width() + 2 * horizontalPadding, textSize.height() + 2 * verticalPadding);
    if (physicalTail) {
        const qreal depth = CartoucheShape::depth(*physicalTail);
        if (*physicalTail == CartoucheEdge::top || *physicalTail == CartoucheEdge::bottom)
            size.rheight() += depth;
        else
            size.rwidth() += depth;
    }
    // Rounded up, so a fractional tail depth does not cut into the padding.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

QSize Cartouche::sizeHint() const
{
    const QFontMetrics metrics(font());
    return labelSize(QSize(metrics.horizontalAdvance(m_text), metrics.height()), physicalTail(m_tail, layoutDirection()));
}

QPainterPath Cartouche::outline() const
{
    return CartoucheShape::path(QRectF(rect()), physicalTail(m_tail, layoutDirection()));
}

void Cartouche::paintEvent(QPaintEvent *)
{
    const std::optional<CartoucheEdge> tail = physicalTail(m_tail, layoutDirection());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = this->outline();
    // An ultra-thin material: the window colour, mostly opaque.
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.92f);
    painter.fillPath(outline, fill);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.08f);
    painter.setPen(QPen(edge, 0.5));
    painter.drawPath(outline);

    // The body leaves out the tail, so the text is centred in the capsule and not in the whole
    // widget.
    const QRectF body = CartoucheShape::bodyRect(QRectF(rect()), tail);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // Verbatim, one line.
    painter.drawText(body, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

void Cartouche::changeEvent(QEvent *event)
{
    // A mirrored tail moves to the other side, so the label is measured and painted afresh.
    if (event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace Plinthos

/*
 * Measures and paints a clickable row from one set of paddings and fonts. sizeHint() gives the
 * width at which symbol, title and shortcut just fit, layout() places them in the width the row
 * really has, and paintEvent() draws what layout() returns. The two calculations must change
 * together, or the shortcut would vanish at the preferred width. The click itself comes from
 * QAbstractButton.
 */
#include "UI/TabContent/StartPage/ActionRow.h"

#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace Tessaryn {

namespace {

constexpr int verticalPadding = 5;
constexpr int horizontalPadding = 9;
constexpr int spacing = 9;
constexpr int symbolSize = 12;
// The square reserved for the symbol, slightly larger than the symbol drawn in it.
constexpr int symbolFrame = 14;
constexpr qreal cornerRadius = 6;

QFont sized(QFont font, qreal pixels)
{
    // Pixel sizes are whole numbers, so the title's 13.5 becomes 14.
    font.setPixelSize(qRound(pixels));
    return font;
}

} // namespace

ActionRow::ActionRow(const QString &title, const QString &symbol, const QString &shortcutLabel, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_shortcutLabel(shortcutLabel)
{
    setText(title);
    // A click on the row leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ActionRow::setShortcutLabel(const QString &label)
{
    if (label == m_shortcutLabel)
        return;
    m_shortcutLabel = label;
    // The label is part of sizeHint(), so the parent layout has to measure the row again, not just
    // repaint it.
    updateGeometry();
    update();
}

QFont ActionRow::titleFont() const
{
    return sized(font(), 13.5);
}

QFont ActionRow::shortcutFont() const
{
    return sized(font(), 11);
}

QSize ActionRow::sizeHint() const
{
    const QFontMetrics title(titleFont());
    int width = horizontalPadding * 2 + symbolFrame + spacing + title.horizontalAdvance(text());
    if (!m_shortcutLabel.isEmpty())
        width += spacing + QFontMetrics(shortcutFont()).horizontalAdvance(m_shortcutLabel);
    return {width, std::max(title.height(), symbolFrame) + verticalPadding * 2};
}

QSize ActionRow::minimumSizeHint() const
{
    // Width 0 lets a layout make the row narrower than its title; layout() then drops the shortcut
    // and elides the title.
    return {0, sizeHint().height()};
}

void ActionRow::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionRow::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ActionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it dims the symbol and both texts alike.
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QPalette palette = this->palette();
    if (m_hovering && isEnabled()) {
        QColor fill = palette.color(QPalette::WindowText);
        fill.setAlphaF(0.04f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
    }
    const Layout parts = layout();
    const QPixmap symbol = Platform::SymbolIcons::pixmap(m_symbol, symbolSize, Platform::SemanticColors::secondaryLabel(palette),
                                                         devicePixelRatioF());
    // QRect::center() rounds down, which the "- 1" makes up for: a frame from x 9 to 22 has its
    // centre at 15, so the 12-pixel symbol starts at 10 and ends at 21, one pixel inside on both
    // sides.
    if (!symbol.isNull())
        painter.drawPixmap(QRect(QPoint(), QSize(symbolSize, symbolSize)).translated(parts.symbol.center() - QPoint(symbolSize / 2 - 1, symbolSize / 2 - 1)), symbol);
    if (!parts.shortcut.isEmpty()) {
        painter.setFont(shortcutFont());
        painter.setPen(Platform::SemanticColors::tertiaryLabel(palette));
        painter.drawText(parts.shortcut, Qt::AlignVCenter | Qt::AlignRight, m_shortcutLabel);
    }
    painter.setFont(titleFont());
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(parts.title, Qt::AlignVCenter | Qt::AlignLeft, parts.titleText);
}

ActionRow::Layout ActionRow::layout() const
{
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    Layout layout;
    // The "+ 1" again balances the rounded centre: content from y 5 to 18 has its centre at 11,
    // and 11 - 7 + 1 puts the 14-pixel frame at 5.
    layout.symbol = QRect(content.left(), content.center().y() - symbolFrame / 2 + 1, symbolFrame, symbolFrame);
    const int titleLeft = layout.symbol.right() + 1 + spacing;
    const QFontMetrics title(titleFont());
    const int titleWidth = title.horizontalAdvance(text());
    int right = content.right();
    if (!m_shortcutLabel.isEmpty()) {
        const int width = QFontMetrics(shortcutFont()).horizontalAdvance(m_shortcutLabel);
        // The shortcut only beside the whole title: a row that names no action says nothing.
        if (right - width - spacing - titleLeft + 1 >= titleWidth) {
            layout.shortcut = QRect(right - width + 1, content.top(), width, content.height());
            right -= width + spacing;
        }
    }
    // QRect::right() is the last pixel inside, hence the "+ 1" in these widths. A row too narrow
    // for any title gets width 0 rather than a negative one.
    layout.title = QRect(titleLeft, content.top(), std::max(0, right - titleLeft + 1), content.height());
    layout.titleText = title.elidedText(text(), Qt::ElideRight, layout.title.width());
    return layout;
}

} // namespace Tessaryn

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
constexpr int symbolFrame = 14;
constexpr qreal cornerRadius = 6;

QFont sized(QFont font, qreal pixels)
{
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
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRect symbolRect(content.left(), content.center().y() - symbolFrame / 2 + 1, symbolFrame, symbolFrame);
    const QPixmap symbol = Platform::SymbolIcons::pixmap(m_symbol, symbolSize, Platform::SemanticColors::secondaryLabel(palette),
                                                         devicePixelRatioF());
    if (!symbol.isNull())
        painter.drawPixmap(QRect(QPoint(), QSize(symbolSize, symbolSize)).translated(symbolRect.center() - QPoint(symbolSize / 2 - 1, symbolSize / 2 - 1)), symbol);

    int right = content.right();
    if (!m_shortcutLabel.isEmpty()) {
        painter.setFont(shortcutFont());
        painter.setPen(Platform::SemanticColors::tertiaryLabel(palette));
        const int width = QFontMetrics(shortcutFont()).horizontalAdvance(m_shortcutLabel);
        painter.drawText(QRect(right - width + 1, content.top(), width, content.height()), Qt::AlignVCenter | Qt::AlignRight,
                         m_shortcutLabel);
        right -= width + spacing;
    }
    painter.setFont(titleFont());
    painter.setPen(palette.color(QPalette::WindowText));
    const QRect titleRect(symbolRect.right() + 1 + spacing, content.top(), right - symbolRect.right() - spacing, content.height());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(titleFont()).elidedText(text(), Qt::ElideRight, titleRect.width()));
}

} // namespace Tessaryn

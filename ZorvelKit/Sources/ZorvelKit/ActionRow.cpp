/*
 * Draws and drives the clickable rows of a command list and stacks them in a column. Both row
 * constructors share setUp and differ in what a click triggers: a callback or a popup menu.
 * Pointer enter and leave set a hover flag and request a repaint, and paintEvent reads that flag
 * to draw the highlight. addRow relies on the stretch that the stack's constructor puts last in
 * its layout.
 */
#include "ZorvelKit/ActionRow.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Zorvel {

namespace {
constexpr int rowHeight = 28;
constexpr int iconFrame = 18;
} // namespace

ActionRow::ActionRow(const QIcon &icon, const QString &title, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
{
    setUp(icon, title);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

ActionRow::ActionRow(const QIcon &icon, const QString &title, QMenu *items, QWidget *parent)
    : QAbstractButton(parent)
    , m_menu(items)
{
    setUp(icon, title);
    // The flags are passed back in because setParent without them clears the window type, and the
    // menu would be embedded in the row instead of popping up.
    if (m_menu)
        m_menu->setParent(this, m_menu->windowFlags());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_menu)
            m_menu->popup(mapToGlobal(QPoint(0, height())));
    });
}

void ActionRow::setUp(const QIcon &icon, const QString &title)
{
    setIcon(icon);
    setText(title);
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont rowFont = font();
    rowFont.setPointSizeF(13);
    setFont(rowFont);
}

QSize ActionRow::sizeHint() const
{
    // Mirrors paintEvent's geometry, so change both together: a title 100 wide needs 8 + 18 + 6 +
    // 100 = 132, and a narrower row elides it.
    return {8 + iconFrame + 6 + fontMetrics().horizontalAdvance(text()), rowHeight};
}

void ActionRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ActionRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ActionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.06f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, fill);
    }
    // 4 points of padding around the label; the icon centred in its frame.
    const QRect label = rect().adjusted(4, 4, -4, -4);
    const QRect iconRect(label.left(), label.center().y() - iconFrame / 2, iconFrame, iconFrame);
    icon().paint(&painter, iconRect.adjusted(1, 1, -1, -1), Qt::AlignCenter);
    const QRect textRect = label.adjusted(iconFrame + 6, 0, 0, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

ActionRows::ActionRows(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 8, 10, 13);
    layout->addStretch(); // spare height stays below the rows
}

void ActionRows::addRow(ActionRow *row)
{
    auto *stack = static_cast<QVBoxLayout *>(layout());
    // With two rows present the count is 3, so the new row goes in at 2, just before the stretch.
    stack->insertWidget(stack->count() - 1, row);
}

} // namespace Zorvel

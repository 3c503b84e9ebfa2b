/*
 * Draws a small plus button and opens a menu of add commands from it by two routes. A left mouse
 * press goes straight to the menu, while the clicked signal, raised by keyboard or assistive
 * activation, first brings the window forward. Both end in popMenu(), which asks for the entries
 * afresh and remembers the menu it showed.
 */
#include "PanorelViews/Internal/Views/SplitMenuButton.h"

#include "Platform/SymbolIcons.h"
#include "PanorelViews/Internal/Views/MenuEntries.h"
#include "PanorelViews/Internal/Views/TabStripAccessibility.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Panorel {

SplitMenuButton::SplitMenuButton(QWidget *parent)
    : QAbstractButton(parent)
{
    installTabStripAccessibility();
    setFixedSize(buttonSize, buttonSize);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tr("New Tab or Split"));
    setAccessibleName(tr("New Tab or Split"));
    connect(this, &QAbstractButton::clicked, this, &SplitMenuButton::press);
}

void SplitMenuButton::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void SplitMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap plus = Platform::SymbolIcons::pixmap(QStringLiteral("plus"), 12, m_tint, devicePixelRatioF());
    if (!plus.isNull()) {
        const QSizeF size = plus.deviceIndependentSize();
        painter.drawPixmap(QRectF(QRectF(rect()).center() - QPointF(size.width() / 2, size.height() / 2), size), plus,
                           QRectF(plus.rect()));
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.strokePath(ring, QPen(palette().color(QPalette::Highlight), 1.5));
    }
}

void SplitMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    popMenu(); // on the press itself, not on the release
}

void SplitMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken without calling the base class: the press has already opened the menu and the base was
    // not told of it, so a mouse click raises no clicked signal and cannot open a second menu.
    event->accept();
}

void SplitMenuButton::press()
{
    if (QWidget *top = window(); top && !top->isActiveWindow()) {
        top->activateWindow();
        top->raise();
    }
    popMenu();
}

void SplitMenuButton::popMenu()
{
    if (!window() || !isVisible() || !m_entries)
        return;
    const QList<AddMenuEntry> entries = m_entries();
    if (entries.isEmpty())
        return;
    QMenu *menu = makeEntriesMenu(entries, this);
    const int menuWidth = menu->sizeHint().width();
    // For a menu 180 wide under this 24 wide button, x is 24 - 180 = -156 in button coordinates,
    // which puts both right edges on one line.
    menu->popup(mapToGlobal(QPoint(width() - menuWidth, height() + 4)));
    m_menu = menu;
}

} // namespace Panorel

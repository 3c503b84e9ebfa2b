/*
 * Shows given content in a popup frame: the constructor turns the anchor into global coordinates,
 * present() sizes, places and shows the frame, and the first hide emits closed().
 */
#include "ZorvelWorkspaceViews/Popover.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace Zorvel {

// Between the anchor and the popover.
static constexpr int gap = 4;

Popover::Popover(QWidget *content, QWidget *anchorWidget, const QRect &anchor)
    : QFrame(anchorWidget, Qt::Popup), m_content(content)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    m_globalAnchor = QRect(anchorWidget->mapToGlobal(anchor.topLeft()), anchor.size());
}

QPoint Popover::placement(const QRect &globalAnchor, const QSize &size, const QRect &screen)
{
    int x = globalAnchor.center().x() - size.width() / 2;
    // The inner max keeps the upper bound from dropping under the lower one, which clamp forbids;
    // a popover wider than the screen starts at its left edge.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int below = globalAnchor.bottom() + 1 + gap;
    const int above = globalAnchor.top() - gap - size.height();
    const bool fitsBelow = below + size.height() <= screen.bottom() + 1;
    // With room on neither side it stays below. On a screen of rows 0 to 999, an anchor at 960 to
    // 979 and a height of 100 give below 984, too low, so 856.
    return {x, fitsBelow || above < screen.top() ? below : above};
}

void Popover::present()
{
    adjustSize();
    QScreen *screen = parentWidget() ? parentWidget()->screen() : nullptr;
    const QRect area = screen ? screen->availableGeometry() : QRect(m_globalAnchor.topLeft(), QSize(4096, 4096));
    move(placement(m_globalAnchor, size(), area));
    show();
    m_content->setFocus(Qt::PopupFocusReason);
}

void Popover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (m_closedSent)
        return;
    m_closedSent = true;
    emit closed();
}

} // namespace Zorvel

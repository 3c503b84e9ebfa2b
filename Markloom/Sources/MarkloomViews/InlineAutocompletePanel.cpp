/*
 * Floats a content widget beside an anchor rectangle, inside the window that holds the anchor's
 * view. show() records the anchor and moves the container into that window; layout() then computes
 * its frame with room() and place(). A layout request from the container leads through
 * contentHeightChanged() and nextHeight() back to layout(), so position and height settle in one
 * place. Hiding or showing the anchor view does the same to the panel, and close() ends its use
 * for good.
 */
#include "MarkloomViews/InlineAutocompletePanel.h"

#include "MarkloomViews/UI/CursorOverrideView.h"
#include "PlatformViews/KeyboardOwner.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace Markloom {

// Tries the full height above if preferred, then below, then above; if neither side fits, the
// roomier one gets a shortened panel, above on a tie. With 100 free above, 60 below and no
// preference, a height of 80 goes above whole, and 120 goes above cut to 100.
InlineAutocompletePanel::Placement InlineAutocompletePanel::place(const QRectF &anchor, const QRectF &host,
                                                                  qreal width, qreal height, bool prefersAbove)
{
    // The right-hand limit wins over the left margin. A panel 400 wide in a host from 0 to 300
    // gets the limit max(-100 - margin, 0) = 0, so it starts at the host's left edge and overruns
    // the right.
    const qreal x = std::min(std::max(anchor.left(), host.left() + margin),
                             std::max(host.right() - width - margin, host.left()));
    const qreal spaceAbove = (anchor.top() - margin) - host.top();
    const qreal spaceBelow = host.bottom() - (anchor.bottom() + margin);
    const auto above = [&](qreal h) { return Placement{QRectF(x, anchor.top() - margin - h, width, h), true}; };
    const auto below = [&](qreal h) { return Placement{QRectF(x, anchor.bottom() + margin, width, h), false}; };

    if (prefersAbove && height <= spaceAbove)
        return above(height);
    if (height <= spaceBelow)
        return below(height);
    if (height <= spaceAbove)
        return above(height);
    if (spaceBelow <= spaceAbove)
        return above(std::max<qreal>(spaceAbove, 0));
    // An anchor reaching past the host's bottom makes spaceBelow negative; measuring from the
    // bottom edge then gives an empty frame there, not one outside the host.
    const qreal shortened = std::max<qreal>(spaceBelow, 0);
    return Placement{QRectF(x, host.bottom() - shortened, width, shortened), false};
}

QRectF InlineAutocompletePanel::room(const QWidget *anchorView, const QWidget *host)
{
    const QRect view(anchorView->mapTo(host, QPoint(0, 0)), anchorView->size());
    const QRect hostRect = host->rect();
    // The whole width of the host, but only the height the anchor view covers. QRect's right() and
    // bottom() are the last pixel inside, hence the + 1: a view at 20, 100 high, has bottom() 119
    // and ends at 120.
    return QRectF(QPointF(hostRect.left(), std::max(view.top(), hostRect.top())),
                  QPointF(hostRect.right() + 1, std::min(view.bottom(), hostRect.bottom()) + 1));
}

// Returns the height to take, or nothing to leave the panel alone. GrowOnly with highWater 0,
// maxHeight 300 and current 300: a report of 120 shrinks the panel to 120, a later 90 is raised to
// 120 and changes nothing, and 200 grows it.
std::optional<qreal> InlineAutocompletePanel::nextHeight(ResizePolicy policy, qreal reported, qreal maxHeight,
                                                         qreal current, qreal &highWater)
{
    if (policy == ResizePolicy::Fixed)
        return std::nullopt;
    qreal height = std::min(reported, maxHeight);
    if (policy == ResizePolicy::GrowOnly) {
        height = std::max(height, highWater);
        highWater = height;
    }
    // Compared with the height in use, not the last report, so small steps add up until they pass
    // one pixel.
    if (std::abs(height - current) <= 1)
        return std::nullopt;
    return height;
}

InlineAutocompletePanel::InlineAutocompletePanel(QWidget *content, const QSizeF &size, ResizePolicy resizePolicy,
                                                 bool prefersAbove, QObject *parent)
    : QObject(parent)
    , m_container(new CursorOverrideView(content))
    , m_content(content)
    , m_maxSize(size)
    , m_resizePolicy(resizePolicy)
    , m_prefersAbove(prefersAbove)
    , m_currentHeight(size.height())
{
    m_container->hide();
    // A change of the content's size hint reaches its container as a layout request.
    m_container->installEventFilter(this);
}

InlineAutocompletePanel::~InlineAutocompletePanel()
{
    // Released without close(): the container leaves the window later, focus stays.
    if (m_container)
        m_container->deleteLater();
}

QWidget *InlineAutocompletePanel::mountedView() const
{
    return m_container;
}

void InlineAutocompletePanel::show(const QRectF &anchorRect, QWidget *anchorView)
{
    if (!m_container || !anchorView)
        return;
    QWidget *host = anchorView->window();
    if (!host)
        return;
    if (m_anchorView != anchorView) {
        if (m_anchorView)
            m_anchorView->removeEventFilter(this);
        // The panel shows only while its anchor does (a note's tab shown again after another).
        anchorView->installEventFilter(this);
    }
    m_anchorView = anchorView;
    m_anchorRect = anchorRect;
    // setParent() hides the widget, so it is called only for a new host, and before setVisible().
    if (m_container->parentWidget() != host)
        m_container->setParent(host);
    m_container->setVisible(anchorView->isVisible());
    m_container->raise();
    layout();
}

void InlineAutocompletePanel::contentHeightChanged(qreal height)
{
    if (const std::optional<qreal> next =
            nextHeight(m_resizePolicy, height, m_maxSize.height(), m_currentHeight, m_highWaterHeight)) {
        m_currentHeight = *next;
        layout();
    }
}

bool InlineAutocompletePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchorView && m_container && (event->type() == QEvent::Hide || event->type() == QEvent::Show)) {
        m_container->setVisible(event->type() == QEvent::Show);
        // Laid out again on return, as the window may have changed size while the panel was
        // hidden.
        if (m_container->isVisible()) {
            m_container->raise();
            layout();
        }
    }
    if (watched == m_container && event->type() == QEvent::LayoutRequest && m_container->layout()) {
        // The content's natural height at the panel's width, within its own limits.
        const QLayout *layout = m_container->layout();
        const int width = int(m_maxSize.width());
        contentHeightChanged(layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height());
    }
    return QObject::eventFilter(watched, event);
}

void InlineAutocompletePanel::layout()
{
    if (!m_container || !m_anchorView || !m_container->parentWidget())
        return;
    QWidget *host = m_container->parentWidget();
    const QPointF topLeft = m_anchorView->mapTo(host, m_anchorRect.topLeft().toPoint());
    const QRectF anchor(topLeft, m_anchorRect.size());
    const Placement placement = place(anchor, room(m_anchorView, host), m_maxSize.width(), m_currentHeight, m_prefersAbove);
    m_container->setGeometry(placement.frame.toRect());
}

// Gives the keyboard back to the anchor view, but only if the focus is in the panel; focus the
// user has moved elsewhere stays there. Needs a container.
void InlineAutocompletePanel::returnFocus()
{
    QWidget *window = m_container->window();
    QWidget *focus = QApplication::focusWidget();
    if (!m_container->parentWidget() || !focus || focus->window() != window)
        return;
    if (focus != m_container && !m_container->isAncestorOf(focus))
        return;
    if (m_anchorView && m_anchorView->window() == window)
        Platform::KeyboardOwner::request(m_anchorView, Qt::OtherFocusReason);
}

void InlineAutocompletePanel::close()
{
    if (m_container) {
        // Before hide(), since hiding a focused widget makes Qt move the focus on, and the check
        // inside would no longer find it here.
        returnFocus();
        m_container->hide();
        m_container->deleteLater();
    }
    // From here on show() returns at once: a closed panel can't be shown again.
    m_container = nullptr;
    if (m_anchorView)
        m_anchorView->removeEventFilter(this);
    m_anchorView = nullptr;
}

} // namespace Markloom

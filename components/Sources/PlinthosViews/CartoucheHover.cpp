/*
 * Watches one widget for the pointer coming and going and asks the window's shared panel to show
 * or hide a label beside it. Events and text changes all lead to update, which decides from the
 * current state whether the label should be up. The panel knows this object as the label's owner,
 * and reports a dismissal back through a callback that sets a flag cleared on the next entry.
 */
#include "PlinthosViews/CartoucheHover.h"

#include "PlinthosViews/CartouchePanel.h"

#include <QEvent>
#include <QWidget>

namespace Plinthos {

CartoucheHover *CartoucheHover::attach(QWidget *view, const std::optional<QString> &text, CartoucheEdge edge,
                                       std::optional<qreal> spacing, bool tail)
{
    // The widget becomes the parent and deletes the object, so callers need not keep the result.
    return new CartoucheHover(view, text, edge, spacing, tail);
}

CartoucheHover::CartoucheHover(QWidget *view, const std::optional<QString> &text, CartoucheEdge edge,
                               std::optional<qreal> spacing, bool tail)
    : QObject(view), m_view(view), m_text(text), m_edge(edge), m_spacing(spacing), m_tail(tail)
{
    view->setAttribute(Qt::WA_Hover);
    view->installEventFilter(this);
}

CartoucheHover::~CartoucheHover()
{
    // Without this the panel could go on showing a label for a widget that is gone. It does
    // nothing if another owner has taken the panel over.
    if (m_panel)
        m_panel->hide(this);
}

qreal CartoucheHover::gap(CartoucheEdge edge, std::optional<qreal> spacing, bool tail)
{
    // A given spacing of 0 counts, because the test is whether there is a value.
    if (spacing)
        return *spacing;
    if (tail && (edge == CartoucheEdge::top || edge == CartoucheEdge::bottom))
        return 2;
    return 8;
}

std::optional<CartoucheEdge> CartoucheHover::labelTail(CartoucheEdge edge, bool tail)
{
    if (!tail)
        return std::nullopt;
    if (edge == CartoucheEdge::top)
        return CartoucheEdge::bottom;
    if (edge == CartoucheEdge::bottom)
        return CartoucheEdge::top;
    return std::nullopt;
}

CartoucheEdge CartoucheHover::side(CartoucheEdge edge, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return edge;
    if (edge == CartoucheEdge::leading)
        return CartoucheEdge::trailing;
    if (edge == CartoucheEdge::trailing)
        return CartoucheEdge::leading;
    return edge;
}

void CartoucheHover::setText(const std::optional<QString> &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Updates a label that is up, or hides it when the text is now absent. A dismissed label stays
    // away, as m_dismissed is left alone.
    update(m_hovering);
}

bool CartoucheHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::Enter:
            m_hovering = true;
            m_dismissed = false;
            update(true);
            break;
        case QEvent::Leave:
            m_hovering = false;
            update(false);
            break;
        case QEvent::Hide:
        // The widget may vanish under the pointer, so the label goes without waiting for a Leave.
        case QEvent::DeferredDelete:
            update(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CartoucheHover::update(bool hovering)
{
    QWidget *window = m_view->window();
    if (hovering && !m_dismissed && m_text && m_view->isVisible() && window) {
        m_panel = CartouchePanel::panel(window);
        const QRect beside(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        // The panel stores the callback, so it holds a guarded pointer that turns null if this
        // object is deleted first.
        QPointer<CartoucheHover> self(this);
        // The side is mirrored here by the widget's own direction; the panel takes leading as left
        // and trailing as right.
        m_panel->show(*m_text, labelTail(m_edge, m_tail), side(m_edge, m_view->layoutDirection()),
                      gap(m_edge, m_spacing, m_tail), beside, this, window, [self] {
                          if (self)
                              self->m_dismissed = true;
                      });
    } else if (m_panel) {
        // Ignored by the panel when another widget's label has replaced this one, so a late Leave
        // does no harm.
        m_panel->hide(this);
    }
}

} // namespace Plinthos

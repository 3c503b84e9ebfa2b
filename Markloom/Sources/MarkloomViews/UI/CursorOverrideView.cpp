/*
 * Hosts one widget in a layout without margins and accepts the mouse and wheel events that reach
 * the host itself. The constructor makes the layout before it calls setContent, which adds to that
 * layout.
 */
#include "MarkloomViews/UI/CursorOverrideView.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace Markloom {

CursorOverrideView::CursorOverrideView(QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    // Mouse events this view receives never travel on to the widgets behind it.
    setAttribute(Qt::WA_NoMousePropagation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setContent(content);
}

void CursorOverrideView::setContent(QWidget *content)
{
    // Without this check, setting the same widget again would delete it and then add the freed
    // pointer to the layout.
    if (m_content == content)
        return;
    // Deleting the old widget also takes it out of the layout.
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

QSize CursorOverrideView::sizeHint() const
{
    return m_content ? m_content->sizeHint() : QWidget::sizeHint();
}

void CursorOverrideView::mousePressEvent(QMouseEvent *event) { event->accept(); }
void CursorOverrideView::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void CursorOverrideView::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void CursorOverrideView::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void CursorOverrideView::wheelEvent(QWheelEvent *event) { event->accept(); }

} // namespace Markloom

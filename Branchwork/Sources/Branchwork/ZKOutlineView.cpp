/*
 * Adds three things to the base outline view: the modifiers of the input event in progress,
 * scrolling and expanding helpers, and a drop indicator of its own. The mouse and key handlers
 * hold the modifiers around the base call, so slots that run inside it can read them. The drag
 * handlers keep m_dragHovering in step with the drag, and paintEvent() turns it, the drop item and
 * the feedback style into a rectangle painted over the rows.
 */
#include "Branchwork/ZKOutlineView.h"

#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOption>

#include <functional>

namespace Branchwork {

ZKOutlineView::ZKOutlineView(QWidget *parent) : OutlineView(parent) {}

ZKOutlineView::~ZKOutlineView() = default;

namespace {

// Holds the modifiers of the event being handled for as long as it is handled.
class CurrentEvent {
public:
    // The previous value is kept and put back, so an event handled inside another one leaves the
    // outer event's modifiers in place.
    CurrentEvent(Qt::KeyboardModifiers &slot, Qt::KeyboardModifiers modifiers) : m_slot(slot), m_previous(slot)
    {
        m_slot = modifiers;
    }
    ~CurrentEvent() { m_slot = m_previous; }

private:
    Qt::KeyboardModifiers &m_slot;
    Qt::KeyboardModifiers m_previous;
};

} // namespace

void ZKOutlineView::mousePressEvent(QMouseEvent *event)
{
    CurrentEvent current(m_currentEventModifiers, event->modifiers());
    OutlineView::mousePressEvent(event);
}

void ZKOutlineView::mouseReleaseEvent(QMouseEvent *event)
{
    CurrentEvent current(m_currentEventModifiers, event->modifiers());
    OutlineView::mouseReleaseEvent(event);
}

void ZKOutlineView::mouseDoubleClickEvent(QMouseEvent *event)
{
    CurrentEvent current(m_currentEventModifiers, event->modifiers());
    OutlineView::mouseDoubleClickEvent(event);
}

void ZKOutlineView::keyPressEvent(QKeyEvent *event)
{
    CurrentEvent current(m_currentEventModifiers, event->modifiers());
    OutlineView::keyPressEvent(event);
}

void ZKOutlineView::setDraggingDestinationFeedbackStyle(DropFeedbackStyle style)
{
    if (m_feedbackStyle == style)
        return;
    m_feedbackStyle = style;
    viewport()->update();
}

void ZKOutlineView::scrollToFirstSelectedRow()
{
    if (!selectionModel())
        return;
    // selectedRows() promises no screen order, so the topmost row is found by comparing tops. A
    // row under a collapsed parent has no valid rectangle and is passed over.
    QModelIndex first;
    int firstTop = 0;
    const QModelIndexList rows = selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        const QRect rect = visualRect(row);
        if (!rect.isValid())
            continue;
        if (!first.isValid() || rect.top() < firstTop) {
            first = row;
            firstTop = rect.top();
        }
    }
    if (first.isValid())
        scrollTo(first, QAbstractItemView::EnsureVisible);
}

void ZKOutlineView::expandEverything()
{
    QAbstractItemModel *itemModel = model();
    if (!itemModel)
        return;
    std::function<void(const QModelIndex &)> expandBelow = [&](const QModelIndex &parent) {
        const int count = itemModel->rowCount(parent);
        for (int row = 0; row < count; ++row) {
            const QModelIndex child = itemModel->index(row, 0, parent);
            if (!itemModel->hasChildren(child))
                continue;
            if (!isExpanded(child))
                expand(child);
            // A child that was already expanded is entered too, since rows below it may still be
            // collapsed.
            expandBelow(child);
        }
    };
    expandBelow({});
}

QRect ZKOutlineView::dropIndicatorRect() const
{
    if (!m_dragHovering || m_feedbackStyle == DropFeedbackStyle::none || !dropItem() || !outlineModel())
        return {};
    const QModelIndex target = outlineModel()->indexFor(dropItem());
    if (!target.isValid())
        return {};
    const QRect targetRect = visualRect(target);
    const int width = viewport()->width();
    // A negative child index means a drop onto the row itself. The source list style marks the
    // whole target row for insertions as well.
    if (dropChildIndex() < 0 || m_feedbackStyle == DropFeedbackStyle::sourceList)
        return targetRect.isValid() ? QRect(0, targetRect.top(), width, targetRect.height()) : QRect();
    // An insertion: a line above the child at the index, or below the target's
    // last visible row when the index is past its children.
    const int count = model()->rowCount(target);
    if (dropChildIndex() < count && isExpanded(target)) {
        const QRect child = visualRect(model()->index(dropChildIndex(), 0, target));
        return child.isValid() ? QRect(0, child.top(), width, 0) : QRect();
    }
    // The line sits just under the last row: with a top of 20 and a height of 20, bottom() is 39
    // and the line lies at 40.
    const QRect last = visualRect(lastDescendantRow(target));
    return last.isValid() ? QRect(0, last.bottom() + 1, width, 0) : QRect();
}

void ZKOutlineView::dragMoveEvent(QDragMoveEvent *event)
{
    OutlineView::dragMoveEvent(event);
    // The base handler decides on acceptance, so the flag is read after it; a refused position
    // shows no indicator.
    m_dragHovering = event->isAccepted();
    viewport()->update();
}

void ZKOutlineView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragHovering = false;
    OutlineView::dragLeaveEvent(event);
    viewport()->update();
}

void ZKOutlineView::dropEvent(QDropEvent *event)
{
    m_dragHovering = false;
    OutlineView::dropEvent(event);
    viewport()->update();
}

void ZKOutlineView::paintEvent(QPaintEvent *event)
{
    OutlineView::paintEvent(event);
    const QRect indicator = dropIndicatorRect();
    // An insertion line has a width but a height of 0. isNull() lets it through, where isEmpty()
    // would drop it.
    if (indicator.isNull())
        return;
    QPainter painter(viewport());
    if (m_feedbackStyle == DropFeedbackStyle::sourceList) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.2f);
        painter.fillRect(indicator, fill);
        return;
    }
    QStyleOption option;
    option.initFrom(this);
    option.rect = indicator;
    style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, this);
}

} // namespace Branchwork

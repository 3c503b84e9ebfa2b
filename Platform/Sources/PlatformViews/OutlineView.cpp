#include "PlatformViews/OutlineView.h"

#include "PlatformViews/OutlineModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace Platform {

namespace {

// Qt offers one set of actions to every destination of a drag, other programs
// included, and a drag of rows offers them only their operations (a copy for the
// sidebar), so that no other program takes files away. A window of this
// application is offered the source view's local operations as well: a move
// within the application is then the action its drop reports and the pointer
// shows, where Qt would turn it into the offer's default, a copy. The offer of
// the events Qt delivers is widened before any window sees them. Only where Qt's
// drag stays within the process for this application's windows (X11, and no
// display at all): a compositor would be told of an action the drag never
// offered.
class LocalDragOffer : public QObject {
public:
    using QObject::QObject;

    static void installOnce()
    {
        static const bool installed = [] {
            const QString platform = QGuiApplication::platformName();
            if (platform == QLatin1String("xcb") || platform == QLatin1String("offscreen")
                || platform == QLatin1String("minimal"))
                qApp->installEventFilter(new LocalDragOffer(qApp));
            return true;
        }();
        Q_UNUSED(installed);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        drop->*Offer::actions = OutlineView::offerWithinApplication(drop->source(), drop->possibleActions());
        return false;
    }

private:
    // The event's offer, which Qt keeps to itself once the event is made.
    struct Offer : QDropEvent {
        static constexpr Qt::DropActions QDropEvent::*actions = &Offer::m_actions;
    };
};

} // namespace

OutlineView::OutlineView(QWidget *parent) : QTreeView(parent)
{
    LocalDragOffer::installOnce();
    setAnimated(true);
    setExpandsOnDoubleClick(false);
    setAutoExpandDelay(-1);
    setHeaderHidden(true);
    setMouseTracking(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAcceptDrops(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dragExpandTimer.setSingleShot(true);
    connect(&m_dragExpandTimer, &QTimer::timeout, this, [this] {
        if (m_dragExpandItem.isValid())
            expand(m_dragExpandItem);
        m_dragExpandItem = QPersistentModelIndex();
    });
}

OutlineView::~OutlineView() = default;

OutlineModel *OutlineView::outlineModel() const
{
    return qobject_cast<OutlineModel *>(model());
}

OutlineBox *OutlineView::boxAt(const QModelIndex &index) const
{
    OutlineModel *outline = outlineModel();
    return outline ? outline->boxAt(index) : nullptr;
}

void OutlineView::setRowHeight(int height)
{
    m_rowHeight = height;
    setUniformRowHeights(m_itemRowHeight && *m_itemRowHeight == m_rowHeight);
    scheduleDelayedItemsLayout();
}

void OutlineView::setItemRowHeight(std::optional<int> height)
{
    m_itemRowHeight = height;
    setRowHeight(m_rowHeight);
}

QRect OutlineView::disclosureRect(const QModelIndex &index) const
{
    const QRect row = visualRect(index);
    if (!row.isValid())
        return {};
    return QRect(row.x() - indentation(), row.y(), indentation(), row.height());
}

void OutlineView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (event->button() == Qt::RightButton) {
        // A right click asks for a menu; the menu's provider decides what it selects.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    m_selectOnRelease = QPersistentModelIndex();
    if (!index.isValid() || !isSectionRow || !isSectionRow(index)) {
        // A press that may become a drag waits for the release to select: a
        // selection opens the row, and a dragged row must stay where it is.
        if (mayDragFromPress(event, index)) {
            m_selectOnRelease = index;
            m_pressPoint = point;
        }
        QTreeView::mousePressEvent(event);
        return;
    }
    if (pressSectionButton && pressSectionButton(index, point)) {
        event->accept();
        return;
    }
    if (disclosureRect(index).contains(point)) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // Anywhere else on a section row: toggle it, select nothing.
    setExpanded(index, !isExpanded(index));
    event->accept();
}

bool OutlineView::mayDragFromPress(const QMouseEvent *event, const QModelIndex &index) const
{
    if (event->button() != Qt::LeftButton || !index.isValid() || !dragEnabled())
        return false;
    // Shift and Ctrl presses extend or toggle the selection at once.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    // A selected row is already dragged with the rest of the selection.
    if (selectionModel() && selectionModel()->isSelected(index))
        return false;
    return model()->flags(index).testFlag(Qt::ItemIsDragEnabled);
}

QItemSelectionModel::SelectionFlags OutlineView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    if (m_selectOnRelease.isValid() && event) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)
            return QItemSelectionModel::NoUpdate;
        if (event->type() == QEvent::MouseButtonRelease)
            return index == m_selectOnRelease ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                              : QItemSelectionModel::NoUpdate;
    }
    return QTreeView::selectionCommand(index, event);
}

void OutlineView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    setHoveredSectionRow(index.isValid() && isSectionRow && isSectionRow(index) ? index : QModelIndex());
    if (m_selectOnRelease.isValid() && (event->buttons() & Qt::LeftButton)) {
        // Qt starts drags only of selected rows; the pressed row is not selected yet.
        if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            startDrag(model()->supportedDragActions());
            m_selectOnRelease = QPersistentModelIndex();
        }
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void OutlineView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    m_selectOnRelease = QPersistentModelIndex();
}

void OutlineView::leaveEvent(QEvent *event)
{
    setHoveredSectionRow({});
    QTreeView::leaveEvent(event);
}

void OutlineView::setHoveredSectionRow(const QModelIndex &index)
{
    if (QModelIndex(m_hoveredSectionRow) == index)
        return;
    const QPersistentModelIndex previous = m_hoveredSectionRow;
    m_hoveredSectionRow = index;
    // The header being left hears of it before the one being entered.
    if (previous.isValid() && setSectionHovered)
        setSectionHovered(previous, false);
    if (index.isValid() && setSectionHovered)
        setSectionHovered(index, true);
}

void OutlineView::reset()
{
    // The rows are replaced; their headers start unhovered.
    m_hoveredSectionRow = QPersistentModelIndex();
    QTreeView::reset();
}

bool OutlineView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && sectionToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && isSectionRow && isSectionRow(index)) {
            const QString text = sectionToolTip(index, help->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
            return true;
        }
    }
    return QTreeView::viewportEvent(event);
}

std::unique_ptr<QMenu> OutlineView::menuAt(const QPoint &viewportPoint)
{
    if (!menuProvider)
        return nullptr;
    return menuProvider(indexAt(viewportPoint));
}

void OutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu = menuAt(viewport()->mapFrom(this, event->pos()));
    if (!menu)
        return;
    QMenu *shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(event->globalPos());
    event->accept();
}

// Drag sources and drop targets.

Qt::DropAction OutlineView::dropActionFor(DragOperations operations)
{
    if (operations & (DragOperation::move | DragOperation::generic))
        return Qt::MoveAction;
    if (operations & DragOperation::copy)
        return Qt::CopyAction;
    if (operations & DragOperation::link)
        return Qt::LinkAction;
    // A drop only the target itself understands: Qt's nearest is a move.
    if (operations & DragOperation::privateOperation)
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

Qt::DropActions OutlineView::dropActionsFor(DragOperations operations)
{
    Qt::DropActions actions;
    if (operations & DragOperation::copy)
        actions |= Qt::CopyAction;
    if (operations & (DragOperation::move | DragOperation::generic | DragOperation::privateOperation))
        actions |= Qt::MoveAction;
    if (operations & DragOperation::link)
        actions |= Qt::LinkAction;
    return actions;
}

DragOperations OutlineView::operationsFor(Qt::DropActions actions)
{
    DragOperations operations = DragOperation::none;
    if (actions & Qt::CopyAction)
        operations |= DragOperation::copy;
    if (actions & Qt::MoveAction)
        operations |= DragOperation::move;
    if (actions & Qt::LinkAction)
        operations |= DragOperation::link;
    return operations;
}

void OutlineView::registerForDraggedTypes(const QStringList &mimeTypes)
{
    m_draggedTypes = mimeTypes;
    setAcceptDrops(!mimeTypes.isEmpty());
    viewport()->setAcceptDrops(!mimeTypes.isEmpty());
}

void OutlineView::setDraggingSourceOperationMask(DragOperations mask, bool forLocal)
{
    (forLocal ? m_localMask : m_externalMask) = mask;
}

void OutlineView::setDropItem(OutlineBox *item, int childIndex)
{
    m_dropItem = item;
    m_dropChildIndex = childIndex;
}

void OutlineView::startDrag(Qt::DropActions)
{
    DropCoordinating *coordinator = dropCoordinator ? dropCoordinator() : nullptr;
    if (!coordinator)
        return;
    QModelIndexList indexes = rowsToDrag();
    std::sort(indexes.begin(), indexes.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        return visualRect(a).y() < visualRect(b).y();
    });
    QList<OutlineBox *> dragged;
    QList<QUrl> urls;
    std::map<QString, QByteArrayList> formats;
    for (const QModelIndex &index : std::as_const(indexes)) {
        OutlineBox *box = boxAt(index);
        const PasteboardWriter writer = box ? coordinator->pasteboardWriter(box) : nullptr;
        if (!writer)
            continue;
        dragged.append(box);
        urls.append(writer->urls);
        for (const auto &[format, bytes] : writer->formats)
            formats[format].append(bytes);
    }
    if (dragged.isEmpty())
        return;
    auto *data = new QMimeData;
    if (!urls.isEmpty())
        data->setUrls(urls);
    for (const auto &[format, list] : formats)
        data->setData(format, list.join('\n'));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    coordinator->dragWillBegin(dragged);
    // Qt offers one set of actions to every target, other programs included: the
    // drag offers what other programs may do, and a view of this application
    // that receives it learns the local operations from the source view itself.
    // Rows stay where they are whatever the drop did: handlers move them.
    const Qt::DropActions offered = offeredDragActions();
    drag->exec(offered, offered & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    if (DropCoordinating *after = dropCoordinator ? dropCoordinator() : nullptr)
        after->dragEnded();
    cancelDragExpand();
    hideDropOverlay();
}

QModelIndexList OutlineView::rowsToDrag() const
{
    // A drag from a row not selected drags that row alone and keeps the selection.
    if (m_selectOnRelease.isValid())
        return {QModelIndex(m_selectOnRelease)};
    return selectionModel()->selectedRows();
}

bool OutlineView::acceptsDrag(const QMimeData *data) const
{
    if (!data)
        return false;
    return std::any_of(m_draggedTypes.begin(), m_draggedTypes.end(),
                       [data](const QString &type) { return data->hasFormat(type); });
}

Qt::DropActions OutlineView::offeredDragActions() const
{
    return dropActionsFor(m_externalMask);
}

Qt::DropActions OutlineView::offerWithinApplication(const QObject *dragSource, Qt::DropActions offered)
{
    if (const auto *sourceView = qobject_cast<const OutlineView *>(dragSource))
        return offered | dropActionsFor(sourceView->m_localMask);
    return offered;
}

DragOperations OutlineView::incomingOperations(const QObject *dragSource, Qt::DropActions offered,
                                               Qt::KeyboardModifiers modifiers) const
{
    DragOperations allowed = DragOperation::none;
    if (const auto *sourceView = qobject_cast<const OutlineView *>(dragSource))
        allowed = sourceView->m_localMask; // rows of any outline view of this application
    else if (!dragSource)
        allowed = operationsFor(offered); // another application's drag allows what it offers
    else
        allowed = operationsFor(offered) & m_externalMask;
    // Ctrl is the desktop's copy key: the drag then allows only a copy.
    if ((modifiers & Qt::ControlModifier) && (allowed & DragOperation::copy))
        allowed = DragOperation::copy;
    return allowed;
}

DraggingInfo OutlineView::draggingInfo(const QDropEvent *event) const
{
    return {event->mimeData(), incomingOperations(event->source(), event->possibleActions(), event->modifiers())};
}

std::pair<OutlineBox *, int> OutlineView::proposedDrop(const QPoint &viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return {nullptr, -1};
    OutlineBox *box = boxAt(index);
    OutlineModel *outline = outlineModel();
    const QRect rect = visualRect(index);
    const int margin = std::max(2, rect.height() / 4);
    const bool isSection = isSectionRow && isSectionRow(index);
    if (!isSection && viewportPoint.y() < rect.top() + margin)
        return {outline->shownParent(box), index.row()};
    if (!isSection && viewportPoint.y() >= rect.bottom() - margin) {
        if (isExpanded(index) && model()->rowCount(index) > 0)
            return {box, 0};
        return {outline->shownParent(box), index.row() + 1};
    }
    return {box, -1};
}

void OutlineView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void OutlineView::dragMoveEvent(QDragMoveEvent *event)
{
    DropCoordinating *coordinator = dropCoordinator ? dropCoordinator() : nullptr;
    if (!coordinator || !acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    const auto [item, childIndex] = proposedDrop(event->position().toPoint());
    setDropItem(item, childIndex);
    const DragOperations operation = coordinator->validateDrop(draggingInfo(event), item, childIndex, *this);
    m_dropAction = dropActionFor(operation);
    if (m_dropAction == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(m_dropAction);
    event->accept();
}

void OutlineView::dragLeaveEvent(QDragLeaveEvent *event)
{
    cancelDragExpand();
    hideDropOverlay();
    QTreeView::dragLeaveEvent(event);
}

void OutlineView::dropEvent(QDropEvent *event)
{
    DropCoordinating *coordinator = dropCoordinator ? dropCoordinator() : nullptr;
    const bool accepted = coordinator && acceptsDrag(event->mimeData())
        && coordinator->acceptDrop(draggingInfo(event), m_dropItem, m_dropChildIndex, *this);
    cancelDragExpand();
    hideDropOverlay();
    if (accepted) {
        // The action carried out, as validated while hovering.
        event->setDropAction(m_dropAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void OutlineView::scheduleDragExpand(OutlineBox *item, int delayMs)
{
    if (m_dragExpandItem.isValid() && boxAt(m_dragExpandItem) == item)
        return; // the same row: the pending delay keeps running
    cancelDragExpand();
    OutlineModel *outline = outlineModel();
    m_dragExpandItem = outline ? QPersistentModelIndex(outline->indexFor(item)) : QPersistentModelIndex();
    m_dragExpandTimer.start(delayMs);
}

void OutlineView::cancelDragExpand()
{
    m_dragExpandTimer.stop();
    m_dragExpandItem = QPersistentModelIndex();
}

void OutlineView::showDropOverlay(const QModelIndex &first, const QModelIndex &last)
{
    m_overlayFirst = first;
    m_overlayLast = last;
    viewport()->update();
}

void OutlineView::hideDropOverlay()
{
    if (!m_overlayFirst.isValid())
        return;
    m_overlayFirst = m_overlayLast = QPersistentModelIndex();
    viewport()->update();
}

QRect OutlineView::dropOverlayRect() const
{
    if (!m_overlayFirst.isValid())
        return {};
    const QRect rows = visualRect(m_overlayFirst).united(visualRect(m_overlayLast));
    return QRect(0, rows.top(), viewport()->width(), rows.height()).adjusted(1, 0, -1, 0);
}

QModelIndex OutlineView::lastDescendantRow(const QModelIndex &index) const
{
    QModelIndex last = index;
    while (last.isValid() && isExpanded(last)) {
        const int count = model()->rowCount(last);
        if (count == 0)
            break;
        last = model()->index(count - 1, 0, last);
    }
    return last;
}

void OutlineView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (!m_overlayFirst.isValid())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlphaF(0.08f);
    accent.setAlphaF(0.3f);
    painter.setPen(QPen(accent, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(dropOverlayRect()), 6, 6);
}

} // namespace Platform

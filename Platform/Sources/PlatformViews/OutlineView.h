#pragma once

#include "PlatformViews/OutlineDragAndDrop.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

class QMenu;

namespace Platform {

class OutlineBox;
class OutlineModel;

// A tree view that stands in for the platform outline view. Expansion
// animates; a double click never expands; a click on a section row outside its
// disclosure triangle toggles the section without selecting it; a right click
// changes no selection itself and asks the menu provider; a plain press on a row that
// may be dragged selects it only on release, so dragging a row selects (and
// opens) nothing; section rows report the pointer hovering them; during a drag a collapsed folder under the pointer
// opens after a delay and the drop target's rows are outlined. Drags are
// started and received through the drop coordinator, and the view never
// removes rows itself.
class OutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit OutlineView(QWidget *parent = nullptr);
    ~OutlineView() override;

    // Builds the context menu for a click at a row (an invalid index: no row).
    std::function<std::unique_ptr<QMenu>(const QModelIndex &index)> menuProvider;
    // Tells whether a row is a section header row.
    std::function<bool(const QModelIndex &index)> isSectionRow;
    // Tells a section header that the pointer entered or left its row.
    std::function<void(const QModelIndex &index, bool hovered)> setSectionHovered;
    // Offers a press on a section row to the header's buttons; true when one took it.
    std::function<bool(const QModelIndex &index, const QPoint &point)> pressSectionButton;
    // The tooltip of a section header's button under a point; empty for none.
    std::function<QString(const QModelIndex &index, const QPoint &point)> sectionToolTip;
    // The coordinator drags and drops go through; none: no drags, every drop refused.
    std::function<DropCoordinating *()> dropCoordinator;

    OutlineModel *outlineModel() const;
    OutlineBox *boxAt(const QModelIndex &index) const;

    // The height of section rows (and of item rows without a fixed height of their own).
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    // The fixed height of item rows, if any; with it equal to the row height
    // every row is as high, which keeps long trees cheap to lay out.
    void setItemRowHeight(std::optional<int> height);

    // The menu a context-menu request at a point in the viewport shows.
    std::unique_ptr<QMenu> menuAt(const QPoint &viewportPoint);
    QModelIndex hoveredSectionRow() const { return m_hoveredSectionRow; }

    // Drag and drop.
    void registerForDraggedTypes(const QStringList &mimeTypes);
    QStringList registeredDraggedTypes() const { return m_draggedTypes; }
    void setDraggingSourceOperationMask(DragOperations mask, bool forLocal);
    DragOperations draggingSourceOperationMask(bool forLocal) const { return forLocal ? m_localMask : m_externalMask; }
    // What a drag of rows from this view offers every destination: the
    // operations for other applications.
    Qt::DropActions offeredDragActions() const;
    // What such a drag offers a window of this application: its local operations
    // as well (see LocalDragOffer in the source).
    static Qt::DropActions offerWithinApplication(const QObject *dragSource, Qt::DropActions offered);
    // What a drag arriving here allows, from its source (none: another
    // application), the actions it offers and the keys held: the local
    // operations of an outline view of this application; another application's
    // offer; the offer of another widget of this application narrowed to this
    // view's operations for other applications. Holding Ctrl asks for a copy.
    DragOperations incomingOperations(const QObject *dragSource, Qt::DropActions offered,
                                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // Where the drop being validated lands, after the coordinator retargeted it.
    void setDropItem(OutlineBox *item, int childIndex);
    OutlineBox *dropItem() const { return m_dropItem; }
    int dropChildIndex() const { return m_dropChildIndex; }

    void scheduleDragExpand(OutlineBox *item, int delayMs);
    void cancelDragExpand();
    bool isDragExpandPending() const { return m_dragExpandTimer.isActive(); }
    void showDropOverlay(const QModelIndex &first, const QModelIndex &last);
    void hideDropOverlay();
    bool isDropOverlayShown() const { return m_overlayFirst.isValid(); }
    QRect dropOverlayRect() const;
    // The last row of the visible run of rows below `index` that lie deeper.
    QModelIndex lastDescendantRow(const QModelIndex &index) const;

    // The proposed drop for a point in the viewport: the item (none: the top
    // level) and the child index (−1: onto the item itself).
    std::pair<OutlineBox *, int> proposedDrop(const QPoint &viewportPoint) const;

    static Qt::DropAction dropActionFor(DragOperations operations);
    static Qt::DropActions dropActionsFor(DragOperations operations);
    static DragOperations operationsFor(Qt::DropActions actions);

    void reset() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QRect disclosureRect(const QModelIndex &index) const;
    void setHoveredSectionRow(const QModelIndex &index);
    bool acceptsDrag(const QMimeData *data) const;
    bool mayDragFromPress(const QMouseEvent *event, const QModelIndex &index) const;
    QModelIndexList rowsToDrag() const;
    DraggingInfo draggingInfo(const QDropEvent *event) const;

    int m_rowHeight = 24;
    std::optional<int> m_itemRowHeight;
    QPersistentModelIndex m_hoveredSectionRow;
    // A row pressed but not yet selected: selected on release, dragged alone on a drag.
    QPersistentModelIndex m_selectOnRelease;
    QPoint m_pressPoint;
    QStringList m_draggedTypes;
    DragOperations m_localMask = DragOperation::copy | DragOperation::move;
    DragOperations m_externalMask = DragOperation::copy;
    OutlineBox *m_dropItem = nullptr;
    // The action the drop being hovered will carry out, as validated last.
    Qt::DropAction m_dropAction = Qt::IgnoreAction;
    int m_dropChildIndex = -1;
    QTimer m_dragExpandTimer;
    QPersistentModelIndex m_dragExpandItem;
    QPersistentModelIndex m_overlayFirst;
    QPersistentModelIndex m_overlayLast;
};

} // namespace Platform

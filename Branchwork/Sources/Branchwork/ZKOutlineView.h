#pragma once

#include "Branchwork/OutlineCore.h"
#include "Branchwork/ZKListStyle.h"

namespace Branchwork {

// The tree list's view: the kit's outline view (section rows toggle on a
// click and report hovering, a collapsed container under a drag opens after
// a delay, the drop target's rows are outlined) plus the drop feedback style
// of the list and the style flags Qt's tree view keeps without drawing.
class ZKOutlineView : public OutlineView {
    Q_OBJECT
public:
    // How the drop position is shown, with the platform list's values. Qt's
    // tree view has one drop indicator: a line between rows or a frame around
    // one; the styles map to the nearest: none draws nothing, regular and gap
    // draw Qt's indicator, source list fills the target row.
    enum class DropFeedbackStyle { none = -1, regular = 0, sourceList = 1, gap = 2 };

    explicit ZKOutlineView(QWidget *parent = nullptr);
    ~ZKOutlineView() override;

    DropFeedbackStyle draggingDestinationFeedbackStyle() const { return m_feedbackStyle; }
    void setDraggingDestinationFeedbackStyle(DropFeedbackStyle style);

    bool floatsGroupRows() const { return m_floatsGroupRows; }
    void setFloatsGroupRows(bool floats) { m_floatsGroupRows = floats; }
    ZKListStyle::TableStyle tableStyle() const { return m_tableStyle; }
    void setTableStyle(ZKListStyle::TableStyle style) { m_tableStyle = style; }

    // Scrolls the selected row that comes first on screen into view; nothing
    // when no row is selected.
    void scrollToFirstSelectedRow();
    // Expands every row from the top down, each through expand(), so every
    // expansion is announced.
    void expandEverything();

    // The rectangle of the drop indicator in the viewport; empty when none is shown.
    QRect dropIndicatorRect() const;

    // The modifiers of the input event being handled; none between events.
    Qt::KeyboardModifiers currentEventModifiers() const { return m_currentEventModifiers; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    DropFeedbackStyle m_feedbackStyle = DropFeedbackStyle::none;
    bool m_floatsGroupRows = false;
    ZKListStyle::TableStyle m_tableStyle = ZKListStyle::TableStyle::sourceList;
    bool m_dragHovering = false;
    Qt::KeyboardModifiers m_currentEventModifiers = Qt::NoModifier;
};

} // namespace Branchwork

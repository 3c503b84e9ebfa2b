/*
 * Holds what a caller asks of a list until the list's update cycle reads it: a data version and a
 * pending move. View operations go straight to the outline view, whose guarded pointer turns null
 * when the view is destroyed, so the null checks cover that case too.
 */
#include "Branchwork/ZKListController.h"

#include "Branchwork/ZKOutlineView.h"

namespace Branchwork {

ZKListController::ZKListController(QObject *parent) : QObject(parent) {}

ZKListController::~ZKListController() = default;

void ZKListController::refresh()
{
    // Wraps on overflow, like the counter it stands for.
    m_dataVersion = int(unsigned(m_dataVersion) + 1u);
}

ZKOutlineView *ZKListController::outlineView() const
{
    return m_outlineView;
}

void ZKListController::setOutlineView(ZKOutlineView *view)
{
    m_outlineView = view;
}

void ZKListController::resetPendingMove()
{
    // Absent means no move is waiting, unlike an empty map.
    m_pendingMoveRemap.reset();
    m_pendingMoveAnimated = false;
    m_pendingMoveRemapSelection = true;
}

void ZKListController::scrollToSelection()
{
    if (m_outlineView)
        m_outlineView->scrollToFirstSelectedRow();
}

void ZKListController::makeFirstResponder()
{
    if (m_outlineView)
        m_outlineView->setFocus(Qt::OtherFocusReason);
}

void ZKListController::revealSelection()
{
    makeFirstResponder();
    scrollToSelection();
}

void ZKListController::expandAll()
{
    if (m_outlineView)
        m_outlineView->expandEverything();
}

} // namespace Branchwork

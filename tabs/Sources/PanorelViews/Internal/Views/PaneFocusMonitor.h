#pragma once

#include "Panorel/Public/Types/PaneID.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace Panorel {

class PanorelController;
class PaneDragContainerView;

// Focuses its pane when a left mouse button goes down anywhere in it, tab strip included,
// before the clicked widget handles the press, and when something is dropped in it. It
// watches presses and drops application-wide (a web view takes them in an inner child)
// and never consumes one.
class PaneFocusMonitor final : public QObject
{
    Q_OBJECT

public:
    // anchor: a widget inside the pane; the pane is its nearest enclosing pane container.
    PaneFocusMonitor(const PaneID &paneId, PanorelController *panorelController, QWidget *anchor);
    ~PaneFocusMonitor() override;

    void setPaneId(const PaneID &paneId) { m_paneId = paneId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaneDragContainerView *paneContainer();

    PaneID m_paneId;
    QPointer<PanorelController> m_panorelController;
    QPointer<QWidget> m_anchor;
    QPointer<PaneDragContainerView> m_paneContainer;
};

} // namespace Panorel

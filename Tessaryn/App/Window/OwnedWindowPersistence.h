#pragma once

#include "ZorvelLayoutViews/WidgetWindowRestoration.h"

#include <QObject>
#include <QPointer>

namespace Zorvel {
class WorkspaceList;
}

namespace Tessaryn {

class TabManager;

// Follows a main window's switches of workspace: each new active workspace of the
// window's list is shown by its tab manager and recorded for the window's stored
// record (when it has claimed one), so the next launch reopens the window on it.
// The restoration itself hands the window to the coordinator when it is shown.
class OwnedWindowPersistence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The window content's current values; empty while it is still setting up.
    void update(TabManager *tabManager, Zorvel::WorkspaceList *workspaces, Zorvel::WidgetWindowRestoration *restoration);

private:
    void activeSpaceChanged();

    QPointer<TabManager> m_tabManager;
    QPointer<Zorvel::WorkspaceList> m_workspaces;
    QPointer<Zorvel::WidgetWindowRestoration> m_restoration;
    QMetaObject::Connection m_activeConnection;
};

} // namespace Tessaryn

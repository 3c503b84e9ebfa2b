#pragma once

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace Zorvel {
class WorkspaceList;
class WorkspaceStore;
class WorkspaceSwitcher;
} // namespace Zorvel

namespace Tessaryn {

class AppSettings;

// The window's sidebar column: the workspace filmstrip (the active workspace's file
// tree) above the workspace switcher, whose names on hover follow the setting
// "workspaceNamesOnHover" in `settings` as it changes, and the "File Already Exists"
// alert while the active tree reports a drop conflict; dismissing the alert clears
// the conflict. It tells when the user switched workspaces, for the window to give
// the keyboard to what the switch shows.
class WorkspaceSidebar : public QWidget {
    Q_OBJECT
public:
    WorkspaceSidebar(Zorvel::WorkspaceStore &store, Zorvel::WorkspaceList &list, AppSettings &settings,
                     QWidget *parent = nullptr);

    // The alert while it is up.
    QMessageBox *conflictAlert() const { return m_alert; }
    Zorvel::WorkspaceSwitcher *switcher() const { return m_switcher; }

signals:
    // The user switched the window to another workspace with the switcher.
    void workspaceChosen();

private:
    void followActiveTree();
    void syncConflictAlert();

    QPointer<Zorvel::WorkspaceStore> m_store;
    QPointer<Zorvel::WorkspaceList> m_list;
    QMetaObject::Connection m_conflictConnection;
    QPointer<QMessageBox> m_alert;
    Zorvel::WorkspaceSwitcher *m_switcher;
};

} // namespace Tessaryn

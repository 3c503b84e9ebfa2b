#pragma once

#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include <QPointer>
#include <QUrl>

namespace Tessaryn {

class AppSettings;
class OverlayState;
class TabManager;
class WorkspaceState;

// Connects each workspace tree of a window to the window: the file-opening, move-to
// and media-settings plugins, the folders and files dropped on the tree's empty area, new files (their first
// heading, naming in the editor, opening them), the file operations the system refused —
// every action holding the window's objects weakly and doing nothing once they are gone.
class WorkspaceTreeWiring {
public:
    // `window` is the main window whose trees these are.
    WorkspaceTreeWiring(QWidget *window, TabManager *tabManager, WorkspaceState *workspaceState, OverlayState *overlayState);

    // The configuration the window's workspace list runs for every tree it makes.
    Zorvel::WorkspaceList::ConfigureTree configuration() const;
    void configure(Zorvel::WorkspaceTree &tree) const;

    // Opening paths shared with the tree's callbacks.
    void openInNewTab(const QUrl &url) const;
    void openFiles(const QList<QUrl> &urls) const;
    // The media settings sheet of a root folder over the active window (else this window).
    void showMediaSettings(const QUrl &root) const;
    // Tells, over the window, what file operation of its tree the system refused, and why.
    void tellRefusal(const Zorvel::FileRefusal &refusal) const;
    // The new file's first bytes: a level-one heading when "prefillHeading" is on.
    static std::optional<QByteArray> newFileTemplate(const AppSettings &settings, const QString &baseName);

private:
    QPointer<QWidget> m_window;
    QPointer<TabManager> m_tabManager;
    QPointer<WorkspaceState> m_workspaceState;
    QPointer<OverlayState> m_overlayState;
};

} // namespace Tessaryn

#pragma once

#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/PanorelController.h"
#include "Panorel/Public/PanorelDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ZorvelWorkspace/RecentFilesManager.h"

namespace Markloom {
class WebViewContext;
}
namespace Zorvel {
class WindowSessionStore;
struct FileMoveEvent;
struct FileDeleteEvent;
}

namespace Tessaryn {

class DocumentManager;
class WorkspaceState;

// Binds one window's workspaces to the tab and split engine: one controller per
// workspace the window has shown, persisted per (window, workspace); it answers their
// questions (their delegate) and follows their announcements, tying every tab to its
// editor context and document in the window state. Opens files and drafts, switches
// and drops workspaces, keeps the sidebar selection with the focused tab. GUI thread only.
class TabManager : public QObject, public Panorel::PanorelDelegate {
    Q_OBJECT
public:
    struct Dependencies {
        // Registers a file's bookmark when it is opened; the shared bookmark store when absent.
        std::function<void(const QUrl &)> registerBookmark;
        bool subscribeToFileIndex = true;
    };

    TabManager(std::shared_ptr<WorkspaceState> workspaceState, const QUuid &initialSpaceID,
               std::shared_ptr<Zorvel::WindowSessionStore> windowSessionStore, const QUuid &windowID,
               Dependencies dependencies, QObject *parent = nullptr);
    TabManager(std::shared_ptr<WorkspaceState> workspaceState, const QUuid &initialSpaceID,
               std::shared_ptr<Zorvel::WindowSessionStore> windowSessionStore, const QUuid &windowID,
               QObject *parent = nullptr);
    ~TabManager() override;

    QUuid activeSpaceID() const { return m_activeSpaceID; }
    const QList<QUuid> &residentSpaceIDs() const { return m_residentSpaceIDs; }
    WorkspaceState &workspaceState() const { return *m_workspaceState; }
    QUuid windowID() const { return m_windowID; }

    Zorvel::RecentFilesManager *recentFiles() const { return m_recentFiles; }
    void setRecentFiles(Zorvel::RecentFilesManager *recentFiles);

    // The workspace's controller, built (and restored from the store) on first use.
    Panorel::PanorelController &controller(const QUuid &space);
    // Look-up only: none when the workspace has no controller yet.
    Panorel::PanorelController *existingController(const QUuid &space) const;

    void openFileInFocusedTab(const QUrl &url);
    void openDraftInFocusedTab();
    // A new tab for the URL in the active workspace's given pane (none: its focused
    // pane), whatever that shows; the open is recorded when the tab was made.
    void openInNewTab(const QUrl &url, const std::optional<Panorel::PaneID> &pane = std::nullopt);
    // Shows the file and gives it the keyboard, so that what the user types next reaches
    // it: in the focused tab, which keeps showing it when it shows it already (whatever
    // heading it shows), or in a new tab of the given pane (none: the focused one).
    void showFile(const QUrl &url);
    void showFileInNewTab(const QUrl &url, const std::optional<Panorel::PaneID> &pane = std::nullopt);
    // The active tab's content takes the keyboard: the window moves it there at once
    // (activeTabFocusRequested()).
    void focusActiveTab();
    void recordOpen(const QUrl &url, Panorel::PanorelController &in);
    void selectSpace(const QUuid &space);
    void dropSpace(const QUuid &space);
    void setChromeColors(const Panorel::PanorelConfiguration::Appearance::ChromeColors &colors);
    void pushHistoryURL(const Panorel::TabID &tab, const QUrl &url);
    // Closes the tab in whichever workspace's controller holds it, as its close button does.
    void closeTab(const Panorel::TabID &tab);
    void updateTab(const Panorel::TabID &tab, const QUrl &url);

    // Look-ups on the active workspace's controller; none when it has none yet.
    std::optional<QString> focusedTabTitle() const;
    std::optional<Panorel::TabID> activeFocusedTabID() const;
    std::optional<QUrl> activeFocusedTabURL() const;
    bool isActiveTab(const Panorel::TabID &tab) const;

    // A file that arrives from the system: selects the tab already showing the file in
    // the active workspace, else reuses an unpinned empty tab, else opens a new one (a
    // file that is not there is told in a toast instead).
    void openExternalFile(const QUrl &url);
    // Files that arrive together: the last is shown as openExternalFile() shows it; each
    // of the others not shown yet gets a tab of the focused pane, in the order given,
    // behind the shown tab, where new tabs go: it is built when first shown. Files that
    // are not there get no tab: a toast names them at once.
    void openExternalFiles(const QList<QUrl> &urls);
    // Asks the window that owns this tab manager to come forward (revealRequested()).
    void revealWindow();

    // The tabs of every workspace follow a move, and leave a deleted file unless their
    // document holds unsaved edits or the file is back. A document still waiting for
    // its file to appear again (deleted and written anew, as a checkout does) keeps its
    // tab until the wait ends.
    void applyFileMove(const Zorvel::FileMoveEvent &event);
    void applyFileDelete(const Zorvel::FileDeleteEvent &event);

    static std::optional<QString> title(const QUrl &url);
    // The tab the engine puts into a pane that must not stay empty (a pane whose only
    // tab moved into a split of itself): a new tab showing the start page.
    static Panorel::Tab placeholderTab();
    static QString iconForURL(const QUrl &url);

    // --- Engine questions ----------------------------------------------------------
    bool splitTabBarShouldUnmountTab(Panorel::PanorelController *, const Panorel::PaneID &, const Panorel::Tab &) override;
    void splitTabBarSettleTab(Panorel::PanorelController *, const Panorel::Tab &, std::function<void(bool)> completion) override;

signals:
    void activeSpaceIDChanged();
    void residentSpaceIDsChanged();
    // The active workspace's focused tab, or what it shows, may have changed.
    void focusedTabChanged();
    // The history of a tab of the active workspace may have changed: whether the
    // focused tab can go back or forward may have too.
    void focusedHistoryChanged();
    // The active tab's content was asked to take the keyboard (focusActiveTab()): keys
    // typed from now on are for it.
    void activeTabFocusRequested();
    void revealRequested();

private:
    Panorel::PanorelConfiguration makeConfiguration() const;
    // Closes the tabs in the scope that nothing keeps; `stayedAway` is a document whose
    // wait for its file just ended without one.
    void closeTabsOfDeletedFile(const Panorel::ResourceScope &scope, const DocumentManager *stayedAway);
    // What the manager does when a controller announces a change.
    void listenTo(Panorel::PanorelController &controller);
    void tabWillShow(Panorel::PanorelController &controller, const Panorel::Tab &tab);
    void tabWillHide(const Panorel::Tab &tab);
    void tabMovedWithinDocument(Panorel::PanorelController &controller, const Panorel::Tab &tab);
    void tabClosed(Panorel::PanorelController &controller, const Panorel::TabID &id);
    void focusChanged(Panorel::PanorelController &controller, const std::optional<Panorel::PaneID> &pane);
    void openNewTab(Panorel::PanorelController &controller, const Panorel::PaneID &pane);
    void openDroppedFiles(Panorel::PanorelController &controller, const QList<QUrl> &urls, const Panorel::PaneID &pane,
                          Panorel::DropZone zone, qint64 atIndex);
    void keyboardFollowsTheDrop(Panorel::PanorelController &controller);
    bool isActive(const Panorel::PanorelController *controller) const;
    void syncSidebarSelection();
    Markloom::WebViewContext *dropProvider(const Panorel::PaneID &pane) const;
    std::optional<Panorel::TabID> createFileTab(Panorel::PanorelController &controller, const QUrl &url,
                                                std::optional<Panorel::PaneID> pane = std::nullopt,
                                                std::optional<qsizetype> index = std::nullopt, bool select = true);
    std::optional<QUuid> spaceOf(const Panorel::PanorelController &controller) const;
    void setResident(QList<QUuid> ids);

    std::shared_ptr<WorkspaceState> m_workspaceState;
    std::shared_ptr<Zorvel::WindowSessionStore> m_windowSessionStore;
    QUuid m_windowID;
    QUuid m_activeSpaceID;
    QList<QUuid> m_residentSpaceIDs;
    std::map<QUuid, std::unique_ptr<Panorel::PanorelController>> m_controllers;
    Panorel::PanorelConfiguration::Appearance::ChromeColors m_chromeColors;
    QPointer<Zorvel::RecentFilesManager> m_recentFiles;
    Dependencies m_dependencies;
    std::function<void()> m_unsubscribeFileMoved;
    std::function<void()> m_unsubscribeFileDeleted;
};

} // namespace Tessaryn

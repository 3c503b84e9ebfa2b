#pragma once

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Overlays/ToastCenter.h"
#include "Core/Workspace/TabPluginCatalogue.h"
#include "Core/Workspace/WindowWorkspaces.h"
#include "Panorel/Public/Types/TabID.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Markloom {
class WebViewContext;
}

namespace Tessaryn {

class AppSettings;
class TabManager;
class ThemeManager;
class WorkspaceState;

// The per-window hub: owns the editor context of every tab of the window (and through
// it the tab's document), answers the window-wide questions (focused tab and file,
// title, unsaved state, sidebar selection) and runs the window-wide document
// operations. GUI thread only.
class WorkspaceState : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        AppSettings *settings = nullptr;             // the application's settings when absent
        DocumentManager::Dependencies documents;     // handed to every tab's document
        bool subscribeToFileIndex = true;
        // The application's theme store; while it is gone, tabs get no theme plugin.
        QPointer<ThemeManager> themeManager;
        TabOverlays overlays;
    };

    explicit WorkspaceState(QObject *parent = nullptr);
    explicit WorkspaceState(Dependencies dependencies, QObject *parent = nullptr);
    ~WorkspaceState() override;

    // The plugins every tab's context installs; the widget layer fills its slots here.
    TabPluginCatalogue &plugins() { return m_plugins; }

    ToastCenter &toasts() { return m_toasts; }
    AppSettings &settings() const { return m_settings; }

    WindowWorkspaces *workspaces() const { return m_workspaces; }
    void setWorkspaces(WindowWorkspaces *workspaces) { m_workspaces = workspaces; }
    Zorvel::WorkspaceStore *workspaceStore() const { return m_workspaceStore; }
    void setWorkspaceStore(Zorvel::WorkspaceStore *store);
    TabManager *tabManager() const;
    void setTabManager(TabManager *tabManager);

    // Asks the window for its open panel (the start page's "Open File or Folder…").
    void requestOpenPanel() { emit openPanelRequested(); }

    // --- Editor contexts, one per tab, by the tab's id ------------------------------
    // Creates the tab's editor context with its document and plugins; nothing when the
    // tab has one. The address is loaded later, when the tab is mounted.
    void makeWebViewContext(const Panorel::TabID &tab, const std::optional<QUrl> &url = std::nullopt);
    Markloom::WebViewContext *webViewContext(const Panorel::TabID &tab) const;
    std::shared_ptr<DocumentManager> documentManager(const Panorel::TabID &tab) const;
    QList<std::shared_ptr<DocumentManager>> allDocumentManagers() const;
    // Takes the tab's context out of the window. When `stopAndSave`, its document stops
    // watching and saves what needs saving first; the context (and with it the page the
    // text is pulled from) is released only once that save has finished.
    void removeContext(const Panorel::TabID &tab, bool stopAndSave);
    // Contexts taken out of the window whose close-time save is still running.
    int retiringContextCount() const { return int(m_retiring.size()); }

    // --- Window-wide questions ----------------------------------------------------
    // The active workspace's focused tab; none while the tab manager or its controller is missing.
    std::optional<Panorel::TabID> focusedTabID() const;
    Markloom::WebViewContext *focusedWebViewContext() const;
    std::shared_ptr<DocumentManager> focusedDocumentManager() const;
    std::optional<QUrl> focusedFileURL() const;
    // Where a file panel of this window about `note` (none: a draft) starts: PanelFolder::start
    // with the active workspace's roots.
    QString panelFolder(const std::optional<QUrl> &note) const;
    QString windowTitle() const;
    // Whether the title marks the focused document's text unsaved: it has changes that
    // automatic saving does not write by itself (it is off, or the saves do not reach the file).
    bool isModified() const;
    QSet<QUrl> sidebarSelection() const;
    void setSidebarSelection(const QSet<QUrl> &selection);

    // --- Window-wide document operations -------------------------------------------
    void autoSaveAll();
    void cleanupAll();
    // Offers to save every document in turn; false as soon as one is cancelled.
    void promptSaveAll(std::function<void(bool)> done);
    // The same for the documents of one workspace's tabs in this window, as closing each
    // tab would (a workspace about to be deleted).
    void promptSaveSpace(const QUuid &space, std::function<void(bool)> done);

    // Closes the tabs of drafts whose text the user chose not to save: as the application
    // quits, so that they do not come back empty at the next launch.
    void closeDiscardedDrafts();

    // Re-points the documents a move touches.
    void applyFileMove(const QString &oldPath, const QString &newPath, bool isDir);

signals:
    void tabManagerChanged();
    void openPanelRequested();
    // A tab's context was released for good (its page may go now).
    void contextReleased(const Panorel::TabID &tab);

private:
    TabPluginInputs makeInputs(const Panorel::TabID &tab, const std::shared_ptr<DocumentManager> &manager) const;
    void openInApp(const QUrl &url);
    // Stops a document's timers and watch and saves it when due; `released` runs once
    // the save is over (at once when none was started).
    static void stopAndSave(DocumentManager &manager, std::function<void()> released);
    // Offers to save the documents in turn; false as soon as one is cancelled.
    static void promptSave(QList<std::shared_ptr<DocumentManager>> managers, std::function<void(bool)> done);

    Dependencies m_dependencies;
    AppSettings &m_settings;
    ToastCenter m_toasts;
    QPointer<WindowWorkspaces> m_workspaces;
    QPointer<Zorvel::WorkspaceStore> m_workspaceStore;
    QPointer<TabManager> m_tabManager;
    TabPluginCatalogue m_plugins;
    QHash<Panorel::TabID, std::shared_ptr<Markloom::WebViewContext>> m_contexts;
    QHash<quint64, std::shared_ptr<Markloom::WebViewContext>> m_retiring;
    quint64 m_nextRetiring = 0;
    QList<std::function<void()>> m_unsubscribeFileEvents;
};

} // namespace Tessaryn

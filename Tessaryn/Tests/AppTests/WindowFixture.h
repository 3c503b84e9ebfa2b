#pragma once

#include "DocumentTestSupport.h"

#include "App/Window/MainWindow.h"
#include "Core/Workspace/FileOpenRouter.h"

#include "Panorel/Public/PanorelController.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <map>
#include <memory>

namespace Zorvel {
class OwnedRestorationCoordinator;
}

namespace Tessaryn::Testing {

// A main window over a temporary folder (the first workspace's one root) and an
// in-memory database, offscreen. Editors have no web view: each tab's document is
// wired to a fake page instead.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    // Shows the window and waits until it is on the screen.
    void show();
    Panorel::PanorelController &active() const;
    QList<QUrl> urls(const Panorel::PaneID &pane) const;
    QList<QUrl> allURLs() const;
    FakePage &page(const Panorel::TabID &id);
    DocumentManager &document(const Panorel::TabID &id);
    QUrl file(const QString &name) const { return QUrl::fromLocalFile(documents.path(name)); }
    // Waits until the active tree lists the file, then selects its row as the user would.
    bool selectInTree(const QUrl &url);

    DocumentFixture documents;
    std::shared_ptr<Zorvel::DatabaseWriter> db;
    std::unique_ptr<Zorvel::BookmarkStore> bookmarks;
    Zorvel::FileWatcher watcher;
    std::unique_ptr<Zorvel::WorkspaceStore> store;
    std::unique_ptr<Zorvel::RecentFilesManager> recents;
    FileOpenRouter router;
    std::shared_ptr<Zorvel::OwnedRestorationCoordinator> coordinator;
    int openWindowRequests = 0;
    std::unique_ptr<MainWindow> window;
    std::map<QString, std::unique_ptr<FakePage>> pages;
};

} // namespace Tessaryn::Testing

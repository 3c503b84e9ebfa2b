#pragma once

#include "DocumentTestSupport.h"

#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "ZorvelLayout/WindowSessionStore.h"

#include <QList>
#include <QSet>

namespace Tessaryn::Testing {

// The window's workspace list as the tab manager sees it.
class FakeWorkspaces : public WindowWorkspaces {
public:
    QUuid active;
    QList<QUrl> roots;
    QSet<QUrl> selection;
    QList<QUrl> revealed;

    QUuid activeID() const override { return active; }
    QList<QUrl> activeRootURLs() const override { return roots; }
    bool reveal(const QUrl &url) override
    {
        revealed << url;
        return true;
    }
    QSet<QUrl> selectedFileURLs() const override { return selection; }
    void selectFileURLs(const QSet<QUrl> &urls) override { selection = urls; }
    std::optional<QUrl> rename(const QUrl &, const QString &) override { return std::nullopt; }
};

// A window over an in-memory layout database, with two workspaces, documents that
// answer through a scripted prompter and fake pages attached as tabs are created.
class WorkspaceFixture {
public:
    WorkspaceFixture();
    ~WorkspaceFixture();

    Panorel::PanorelController &active() { return manager->controller(manager->activeSpaceID()); }
    Panorel::TabID addTab(const QUrl &url, bool pinned = false);
    QList<QUrl> urls(const Panorel::PaneID &pane);
    // The tab's document, wired to its own fake page.
    DocumentManager &document(const Panorel::TabID &id);
    FakePage &page(const Panorel::TabID &id);

    DocumentFixture documents;
    std::shared_ptr<Zorvel::WindowSessionStore> sessions;
    QUuid window = QUuid::createUuid();
    QUuid spaceA;
    QUuid spaceB;
    FakeWorkspaces workspaces;
    std::shared_ptr<WorkspaceState> state;
    std::unique_ptr<TabManager> manager;
    QList<QUrl> bookmarked;
    std::map<QString, std::unique_ptr<FakePage>> pages;
};

} // namespace Tessaryn::Testing

#pragma once

#include "Core/Workspace/WindowWorkspaces.h"

#include <QPointer>

namespace Zorvel {
class WorkspaceList;
class WorkspaceTree;
} // namespace Zorvel

namespace Tessaryn {

// The window's workspace list as its window state and tab manager see it: every
// question goes to the list's active sidebar tree. The adapter is a child of the
// list, so it goes when the list goes and the window state's weak link then reads
// as "no workspaces". Until then, a list without trees answers empty. GUI thread only.
class WorkspaceListAdapter : public WindowWorkspaces {
    Q_OBJECT
public:
    explicit WorkspaceListAdapter(Zorvel::WorkspaceList &list);

    QUuid activeID() const override;
    QList<QUrl> activeRootURLs() const override;
    bool reveal(const QUrl &fileURL) override;
    QSet<QUrl> selectedFileURLs() const override;
    void selectFileURLs(const QSet<QUrl> &fileURLs) override;
    std::optional<QUrl> rename(const QUrl &fileURL, const QString &newName) override;

private:
    Zorvel::WorkspaceTree *activeTree() const;

    QPointer<Zorvel::WorkspaceList> m_list;
};

} // namespace Tessaryn

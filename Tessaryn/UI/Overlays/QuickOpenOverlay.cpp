/*
 * Wires the quick-open view into the palette layer. The workspace tree is first reduced to its
 * root paths, then the view is built and set as the panel's content, and its model's signals are
 * passed on as the overlay's own. A backdrop click goes through the model's dismiss() too.
 */
#include "UI/Overlays/QuickOpenOverlay.h"

#include "Core/Overlays/QuickOpenModel.h"
#include "UI/Overlays/QuickOpenView.h"

#include "ZorvelWorkspaceViews/WorkspaceTree.h"

namespace Tessaryn {

namespace {

// A null tree gives an empty list, so the palette still opens, just without roots.
QStringList rootPathsOf(const Zorvel::WorkspaceTree *workspaceTree)
{
    QStringList paths;
    if (workspaceTree) {
        for (const auto &root : workspaceTree->fileTree().roots())
            paths.append(root.path());
    }
    return paths;
}

} // namespace

QuickOpenOverlay::QuickOpenOverlay(const Zorvel::WorkspaceTree *workspaceTree, const QList<QUrl> &recentURLs,
                                   QWidget *host, const FileSource &source)
    : QuickOpenOverlay(rootPathsOf(workspaceTree), recentURLs, host, source)
{
}

QuickOpenOverlay::QuickOpenOverlay(const QStringList &rootPaths, const QList<QUrl> &recentURLs, QWidget *host,
                                   const FileSource &source)
    : PaletteOverlay(host)
    , m_content(new QuickOpenView(rootPaths, recentURLs, source, this))
{
    setPanelContent(m_content);
    QuickOpenModel *model = m_content->model();
    connect(this, &PaletteOverlay::backdropClicked, model, &QuickOpenModel::dismiss);
    connect(model, &QuickOpenModel::dismissRequested, this, &QuickOpenOverlay::dismissRequested);
    connect(model, &QuickOpenModel::fileChosen, this, &QuickOpenOverlay::fileChosen);
    // Qt keeps a child hidden when it is created under an already visible parent, until it is
    // shown explicitly.
    show();
}

} // namespace Tessaryn

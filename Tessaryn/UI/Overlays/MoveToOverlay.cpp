/*
 * Puts the move-to panel on a palette overlay and ties their dismissal together. A backdrop click
 * goes to the model's dismiss() instead of closing anything here, and the model's dismissRequested
 * leaves as the overlay's own signal, so the host has one signal to listen to.
 */
#include "UI/Overlays/MoveToOverlay.h"

#include "Core/Overlays/MoveToModel.h"
#include "UI/Overlays/MoveToView.h"

#include "ZorvelWorkspaceViews/WorkspaceTree.h"

namespace Tessaryn {

// A null workspace tree is allowed and is passed on as a null file tree.
MoveToOverlay::MoveToOverlay(const Zorvel::WorkspaceTree *workspaceTree, const QList<QUrl> &movingURLs,
                             const AppSettings &settings, QWidget *host)
    : MoveToOverlay(workspaceTree ? &workspaceTree->fileTree() : nullptr, movingURLs, settings, host)
{
}

MoveToOverlay::MoveToOverlay(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, const AppSettings &settings,
                             QWidget *host)
    : PaletteOverlay(host)
    , m_content(new MoveToView(fileTree, movingURLs, settings, this))
{
    setPanelContent(m_content);
    MoveToModel *model = m_content->model();
    connect(this, &PaletteOverlay::backdropClicked, model, &MoveToModel::dismiss);
    connect(model, &MoveToModel::dismissRequested, this, &MoveToOverlay::dismissRequested);
    // A child widget added to a host that is already visible stays hidden until it is shown.
    show();
}

} // namespace Tessaryn

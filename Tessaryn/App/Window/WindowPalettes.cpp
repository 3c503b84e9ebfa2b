/*
 * Builds the factory that makes a window's palette for an overlay mode: a move-to palette for the
 * moveTo kind, quick open for the rest. The workspace list and the recent files are held weakly
 * and read at each call, so a palette shows the tree active when it opens, not the one active when
 * the factory was made.
 */
#include "App/Window/WindowPalettes.h"

#include "UI/Overlays/MoveToOverlay.h"
#include "UI/Overlays/QuickOpenOverlay.h"

#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"

namespace Tessaryn {

PaletteFactory windowPalettes(Zorvel::WorkspaceList &workspaces, Zorvel::RecentFilesManager *recentFiles,
                              const AppSettings &settings)
{
    const QPointer<Zorvel::WorkspaceList> list(&workspaces);
    const QPointer<Zorvel::RecentFilesManager> recents(recentFiles);
    return [list, recents, &settings](const OverlayMode &mode, QWidget *host, std::function<void()> dismiss,
                           std::function<void(const QUrl &)> select) -> QWidget * {
        const Zorvel::WorkspaceTree *tree = list ? list->activeTree() : nullptr;
        if (mode.kind == OverlayMode::Kind::moveTo) {
            auto *palette = new MoveToOverlay(tree, QList<QUrl>(mode.items.cbegin(), mode.items.cend()), settings, host);
            QObject::connect(palette, &MoveToOverlay::dismissRequested, palette, dismiss);
            return palette;
        }
        // The recent files belong to a workspace, so without a list there is no ID to ask for, and
        // quick open gets an empty list.
        const QList<QUrl> recent = recents && list ? recents->recents(list->activeID()) : QList<QUrl>{};
        auto *palette = new QuickOpenOverlay(tree, recent, host);
        QObject::connect(palette, &QuickOpenOverlay::dismissRequested, palette, dismiss);
        // A chosen file comes after the dismissal; opening it clears the mode again, harmlessly.
        QObject::connect(palette, &QuickOpenOverlay::fileChosen, palette, select);
        return palette;
    };
}

} // namespace Tessaryn

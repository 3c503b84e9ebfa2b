#pragma once

#include "UI/Overlays/PaletteOverlay.h"

#include <QList>
#include <QUrl>

namespace Zorvel {
class FileTree;
class WorkspaceTree;
}

namespace Tessaryn {

class AppSettings;
class MoveToView;

// The move-to palette over a window: the move-to panel over a backdrop, where a click
// closes the palette as Escape does. The host removes the layer on dismissRequested().
class MoveToOverlay : public PaletteOverlay {
    Q_OBJECT
public:
    MoveToOverlay(const Zorvel::WorkspaceTree *workspaceTree, const QList<QUrl> &movingURLs, const AppSettings &settings,
                  QWidget *host);
    MoveToOverlay(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, const AppSettings &settings, QWidget *host);

    MoveToView *content() const { return m_content; }

signals:
    void dismissRequested();

private:
    MoveToView *m_content;
};

} // namespace Tessaryn

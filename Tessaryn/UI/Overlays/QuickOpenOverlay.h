#pragma once

#include "Core/FilePicker/FileSource.h"
#include "Core/FilePicker/FileIndexSource.h"
#include "UI/Overlays/PaletteOverlay.h"

#include <QList>
#include <QUrl>

namespace Zorvel {
class WorkspaceTree;
}

namespace Tessaryn {

class QuickOpenView;

// The quick-open palette over a window: the quick-open panel over a backdrop, where a
// click closes the palette as Escape does. It opens nothing itself: the host removes the
// layer on dismissRequested() (for a chosen file that comes first) and opens the file
// named by fileChosen().
class QuickOpenOverlay : public PaletteOverlay {
    Q_OBJECT
public:
    // Over `host` (the window's content), for the workspace's tree (none: no roots) and
    // its recent files, most recent first.
    QuickOpenOverlay(const Zorvel::WorkspaceTree *workspaceTree, const QList<QUrl> &recentURLs, QWidget *host,
                     const FileSource &source = sharedFileIndexSource());
    // The same for root folder paths given directly.
    QuickOpenOverlay(const QStringList &rootPaths, const QList<QUrl> &recentURLs, QWidget *host,
                     const FileSource &source = sharedFileIndexSource());

    QuickOpenView *content() const { return m_content; }

signals:
    void dismissRequested();
    void fileChosen(const QUrl &url);

private:
    QuickOpenView *m_content;
};

} // namespace Tessaryn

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

class QuickOpenModel;
class SearchPalettePanel;

// The quick-open palette over a window: a field "Go to file…" and up to 50 files of the
// workspace ranked as the user types (its recent files first while the field is empty).
// Up and Down move the highlighted row, Return or a click chooses it, Escape or a click
// beside the panel closes the palette. It opens nothing itself: the host removes the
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

    QuickOpenModel *model() const { return m_model; }
    SearchPalettePanel *content() const { return m_content; }

    static QString placeholder();
    static QString noMatchesMessage();

signals:
    void dismissRequested();
    void fileChosen(const QUrl &url);

private:
    QuickOpenModel *m_model;
    SearchPalettePanel *m_content;
};

} // namespace Tessaryn

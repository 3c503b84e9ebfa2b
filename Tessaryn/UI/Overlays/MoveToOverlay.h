#pragma once

#include "Core/Overlays/MoveToModel.h"
#include "UI/FilePicker/ResultRowPainter.h"
#include "UI/Overlays/PaletteOverlay.h"

#include <QPointer>

#include <QMessageBox>

namespace Zorvel {
class WorkspaceTree;
}

namespace Tessaryn {

class SearchPalettePanel;

// The move-to palette over a window: a field "Move "name" to…" and up to 50 folders of
// the workspace ranked as the user types. Return or a click moves the items into the
// chosen folder; a name conflict or a failed move is shown in an alert naming it.
// Escape or a click beside the panel closes it. The host removes the layer on
// dismissRequested().
class MoveToOverlay : public PaletteOverlay {
    Q_OBJECT
public:
    MoveToOverlay(const Zorvel::WorkspaceTree *workspaceTree, const QList<QUrl> &movingURLs, QWidget *host);
    MoveToOverlay(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, QWidget *host);

    MoveToModel *model() const { return m_model; }
    SearchPalettePanel *content() const { return m_content; }
    // The alert on screen, if any.
    QMessageBox *alert() const { return m_alert; }

    // What a folder row shows: bold matched characters of its name while a query is
    // typed, its place in the workspace below.
    static ResultRowContent rowContent(const ScoredFolder &folder, bool queryIsEmpty);
    static QString noMatchesMessage();

signals:
    void dismissRequested();

private:
    void showAlert(const MoveAlert &alert);

    MoveToModel *m_model;
    SearchPalettePanel *m_content;
    QPointer<QMessageBox> m_alert;
};

} // namespace Tessaryn

#pragma once

#include "Core/Overlays/MoveToModel.h"
#include "UI/FilePicker/ResultRowPainter.h"
#include "UI/Overlays/SearchPalettePanel.h"

#include <QPointer>

class QMessageBox;

namespace Tessaryn {

// The move-to panel: a field "Move "name" to…" and up to 50 folders of the workspace
// ranked as the user types. Return or a click moves the items into the chosen folder;
// a name conflict or a failed move is shown in an alert naming it. Escape asks to
// close; its model announces that.
class MoveToView : public SearchPalettePanel {
    Q_OBJECT
public:
    MoveToView(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, const AppSettings &settings,
               QWidget *parent = nullptr);

    MoveToModel *model() const { return m_model; }
    // The alert on screen, if any.
    QMessageBox *alert() const;

    // What a folder row shows: bold matched characters of its name while a query is
    // typed, its place in the workspace below.
    static ResultRowContent rowContent(const ScoredFolder &folder, bool queryIsEmpty);
    static QString noMatchesMessage();

private:
    MoveToView(MoveToModel *model, QWidget *parent);
    void showAlert(const MoveAlert &alert);

    MoveToModel *m_model;
    QPointer<QMessageBox> m_alert;
};

} // namespace Tessaryn

#pragma once

#include <QObject>

namespace Tessaryn {

// What the application tells every editor, in whichever window it is: one object for
// the process, used on the GUI thread. The shell and the windows post; editor panes
// and editor web views connect to the signals.
class AppNotifications : public QObject {
    Q_OBJECT
public:
    static AppNotifications &shared();

    void postAppWillSaveAll() { emit appWillSaveAll(); }
    void postEditorOverlayDidShow() { emit editorOverlayDidShow(); }

signals:
    // "AppDelegate.appWillSaveAll": the application is about to quit; every editor
    // pane saves its document when that is due.
    void appWillSaveAll();
    // "editorOverlayDidShow": a window put a palette over its content; every editor
    // closes its own overlays (the find bar and the like).
    void editorOverlayDidShow();
};

} // namespace Tessaryn

#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace Tessaryn {

// Puts a new main window on the screen together with its content, the way a desktop
// editor appears with its document: the window is shown to Qt and to the web engine at
// once (laid out, its editors' pages load and draw), but it is mapped on the screen only
// when every editor shown in it has painted its document, so it never appears with an
// empty editor where the text is about to be. A window with no editor loading appears
// on the next turn of the event loop; a slow page keeps it off the screen for at most
// `longestWaitMs`, after which the window appears as it is. Windows go on the screen in
// the order they were shown, so the one shown last comes out on top: a window ready
// before one shown earlier takes that one on the screen with it.
class WindowReveal : public QObject {
    Q_OBJECT
public:
    static constexpr int longestWaitMs = 1500;
    // Whether the window takes the focus as it goes on the screen: as a launch's windows
    // do (when no other window has it, or one a reveal gave it to), or always (the user
    // asked for the window).
    enum class Focus { asALaunch, always };

    // Shows `window` (a top-level widget that is not visible yet) this way. The reveal
    // lives as the window's child until the window is on the screen, at most `longestWait`
    // milliseconds.
    static void show(QWidget *window, int longestWait = longestWaitMs, Focus focus = Focus::asALaunch);

    // Whether a window shown this way is still kept off the screen.
    static bool isHeldBack(const QWidget *window);
private:
    WindowReveal(QWidget *window, int longestWait, Focus focus);

    void check();
    void reveal();
    void putOnScreen(bool mayActivate);

    QPointer<QWidget> m_window;
    QTimer *m_deadline;
    Focus m_focus;
};

} // namespace Tessaryn

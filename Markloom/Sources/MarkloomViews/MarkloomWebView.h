#pragma once

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebViewConfiguration.h"

#include <QList>
#include <QPointer>
#include <QWebEngineView>

#include <functional>

namespace Markloom {

class BridgeTransport;
class EditCallHold;
class MarkloomWebPage;

// The web view every editor page runs in. It owns its configured page and reports
// to the editor context bound to it (held weakly): context binding, keyboard focus,
// moves between windows, context menus and file drops. The context's editor commands
// typed as keys go to the page, which runs them in their turn among the keys around
// them; keys typed right after a change sent to the page as a call (a command run from a
// menu, a drop) reach the page after it (EditCallHold). A drop leaves the keyboard in the
// view, after what was dropped.
class MarkloomWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit MarkloomWebView(const MarkloomWebViewConfiguration::Configuration &config, QWidget *parent = nullptr);
    ~MarkloomWebView() override;

    // A new view with the given geometry and a page configured from config; the page
    // is not loaded and no context is bound.
    static MarkloomWebView *make(const QRect &frame, const MarkloomWebViewConfiguration::Configuration &config,
                                 QWidget *parent = nullptr);

    MarkloomWebPage *editorPage() const { return m_page; }
    // Where keys typed right after an editor call wait for the page to have run it.
    EditCallHold *editCalls() const { return m_editHold; }
    BridgeTransport *transport() const;

    // Loads the editor page from the app scheme; false when the bundle has none.
    bool loadEditorPage();

    // Calls `done` once, on a later turn of the event loop, after the engine's next frame
    // was painted into the view (also while its window is kept off the screen), or after
    // `timeoutMs` when no frame comes.
    void whenNextFramePainted(std::function<void()> done, int timeoutMs);

    // How many keys that type (and texts of an input method) the view has handed to its page
    // so far: what they typed is in the page alone until its text is read.
    quint64 keysTaken() const { return m_keysTaken; }
    // How much input (key presses, texts of an input method, mouse buttons) the view has
    // handed to its page so far, typing or not.
    quint64 inputHanded() const { return m_inputHanded; }
    // Hands the page Ctrl+Alt+Shift+Meta+F24 behind the input handed so far, past every
    // keeper of keys (it is no key of the user's); the page swallows it and says it took it.
    // False while the view has no render widget to hand it to.
    bool handInputMark();
    // Hands the page input it was handed before (a page that started again is handed what
    // its journal keeps), as what is typed is handed: counted and marked as such. False while
    // the view has no render widget to hand it to.
    bool handInputAgain(const QEvent &event);

signals:
    // The view handed its page input (see inputHanded).
    void inputGiven();

public:
    // The web inspector's window, when the page allows developer extras.
    QWebEngineView *webInspector() const { return m_inspector; }

    WebViewContext *webViewContext() const { return m_context; }
    // Binding a context tells its lifecycle providers (isFirstBind: none was bound).
    void setWebViewContext(WebViewContext *context);

    // What a focus gain of the given reason does: focus not given by a click inside
    // the view arms the page's suppression of its own focus handling first.
    static bool isClickFocus(Qt::FocusReason reason) { return reason == Qt::MouseFocusReason; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void enableWebInspector();
    void checkUserScripts();
    void configurePageLoadedWithoutScripts();
    void didGainFocus(Qt::FocusReason reason);
    void checkWindowChange();
    bool acceptsDrag(QDropEvent *event);
    // The page's mark of where the dragged files would land, at a point of this view.
    void showDropMark(const QPointF &position);
    void hideDropMark();
    void framePainted();
    // The engine's render widget, which takes the page's input; none while the page's process
    // has not made one.
    QWidget *renderWidget() const;
    // A command of the context menu that acts on the page's text itself (not through a call).
    void contextMenuCommandChosen(const QAction *action);
    // Whether the page runs the context's editor commands from their keys itself.
    bool pageRunsCommandKeys() const;

    MarkloomWebPage *m_page;
    EditCallHold *m_editHold = nullptr;
    QPointer<WebViewContext> m_context;
    QPointer<QWidget> m_window;
    bool m_shown = false;
    QPointer<QWebEngineView> m_inspector;
    bool m_dropMarkShown = false;
    struct FrameWaiter {
        quint64 id;
        std::function<void()> done;
    };
    QList<FrameWaiter> m_frameWaiters;
    quint64 m_nextFrameWaiter = 0;
    quint64 m_keysTaken = 0;
    quint64 m_inputHanded = 0;
};

} // namespace Markloom

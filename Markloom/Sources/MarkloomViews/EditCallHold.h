#pragma once

#include <QObject>
#include <QPointer>

class QWebEngineView;

namespace Markloom {

class HeldKeys;
class WebViewContext;

// Keys typed into an editor right after a change of its text went to the page as a call
// (an editor command chosen from a menu or the status bar's block picker, a dropped picture)
// wait until the page has made the change: the call and the keys reach the page by
// different ways, and the engine may hand the page either one first. They wait for the
// page's answer to a question asked behind the change, through the bridge, however long it
// takes, and go on in order once it answers, or as soon as the page is loaded anew. A page
// that ended answers nothing and takes no key: what waits stays kept (for the widget that
// keeps the note's keys until the page is back, or until the page is loaded again). A
// command typed as its key needs no wait: the page runs it from the key, in its turn among
// the others.
class EditCallHold : public QObject {
    Q_OBJECT
public:
    explicit EditCallHold(QWebEngineView *view);
    ~EditCallHold() override;

    // The context whose calls to the page the view follows.
    void setContext(WebViewContext *context);
    // Gives the keys waiting now to another keeper, ahead of what it keeps (the keeper of
    // the note's keys while the page is gone).
    void handWaitingKeysTo(HeldKeys &keeper);

private:
    void holdUntilThePageRanIt();
    void release();

    QPointer<QWebEngineView> m_view;
    QPointer<WebViewContext> m_context;
    QPointer<HeldKeys> m_keys;
    // The latest command waited for: only its answer ends the wait.
    quint64 m_command = 0;
};

} // namespace Markloom

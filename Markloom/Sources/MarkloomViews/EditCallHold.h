#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWebEngineView;
class QWidget;

namespace Markloom {

class HeldKeys;
class WebViewContext;

// Keys typed into an editor right after it was asked for something the page is to do first
// wait until the page has done it, and go on in order then: a change of its text sent as a
// call (an editor command chosen from a menu or the status bar's block picker, a dropped
// picture) waits for the page's answer to a question
// asked behind it, through the bridge, however long it takes; a command over the whole note
// (Ctrl+End, Shift+Ctrl+End, Ctrl+A, Edit ▸ Select All) typed or chosen while the note is
// still arriving waits, as its key or as its call, until all of the note is in. The call and
// the keys reach the page by different ways, and the engine may hand the page either one
// first. The keys go on as soon as the page is loaded anew. A page that ended answers
// nothing and takes no key: what waits stays kept (for the widget that keeps the note's keys
// until the page is back, or until the page is loaded again). Keys waiting for a note that
// the page is given another in place of were for a note left: they go, as the keys kept for
// a note the tab leaves go (a command among them still runs). A command typed as its key
// needs no wait of its own: the page runs it from the key, in its turn among the others.
// While the rest of a note is arriving the page may be busy reading it for long: a key of
// the text goes to it only once it has taken the input before it, and waits here meanwhile,
// where the tab can say what waits. Keys typed right after a Ctrl+click at the view wait until the page has taken the click,
// and go where the keyboard is then: to the note a followed link opened, or to the page.
// Keys and edits keep the order the user gave them: an edit asked (a menu command) while
// keys typed before it wait here waits behind them, in the same queue, and goes once the
// page has taken them; the keys after it wait for it as for any edit.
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
    // What the keys waiting for the rest of a note still arriving type; empty when none do.
    QString keysWaitingForTheNote() const;
    // What the keys waiting here now type, whatever they wait for; empty when none do.
    QString keysWaiting() const;

signals:
    // Keys began or stopped waiting here, or more were kept.
    void waitingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A Ctrl+click at the view was handed to the page: the keys typed after it wait until
    // the page has taken it, then go where the keyboard is (the note a followed link opened).
    void awaitTheClick();
    void followTheClick();
    // The keeper of what is typed at the view's input widget, made for the widget given, as
    // the one to see its keys before every other watcher of the widget.
    HeldKeys *keeperAt(QWidget *input);
    HeldKeys *keeperAtTheInput();
    void holdUntilThePageRanIt();
    // Keeps the edit behind the keys waiting now; false when none wait.
    bool keepBehindTheKeys(std::function<void()> &edit);
    // The edit's turn came: it goes once the page has taken the keys before it, and the
    // keeper's keys after it go on once the page has made it.
    void runInItsTurn(const std::function<void()> &edit, std::function<void()> goOn);
    void holdUntilTheNoteIsWhole();
    void awaitTheWholeNote();
    // The page, still reading the rest of the note, has not taken the input before the key.
    void awaitTheInput();
    // Whether the key typed (or handed back) must wait for the rest of the note.
    bool waitsForTheNote(const QKeyEvent &press);
    // The keys go on once nothing they wait for is still to come.
    void releaseWhenDone();
    void release();
    void forgetWhatIsAwaited();

    QPointer<QWebEngineView> m_view;
    QPointer<WebViewContext> m_context;
    QPointer<HeldKeys> m_keys;
    // The latest command waited for: only its answer ends the wait.
    quint64 m_command = 0;
    bool m_callAwaited = false;
    // Counts the waits for the whole note: only the latest one's end counts.
    quint64 m_noteWait = 0;
    bool m_noteAwaited = false;
    // Counts the Ctrl+clicks at the view: only the latest one's answer counts.
    quint64 m_clicks = 0;
    bool m_clickAwaited = false;
    bool m_inputAwaited = false;
};

} // namespace Markloom

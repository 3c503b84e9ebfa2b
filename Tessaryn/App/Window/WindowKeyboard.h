#pragma once

#include "PlatformViews/KeyboardOwner.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class QWidget;
class QWindow;

namespace Tessaryn {

class QuestionKeys;

// Where keys wait, and what ends each wait (WindowKeyboard.md beside this header tells the
// rest: a key's way, the application-wide watchers, how a question takes its answer, and the
// page's bound).
//
// | keeper (where it watches)             | covers                                      | ends when                                    | its keys go                                |
// |---------------------------------------|---------------------------------------------|----------------------------------------------|--------------------------------------------|
// | WindowSystemKeys (Platform: a native  | keys the window system delivers while the   | Qt has given that window the keyboard; the   | that window, in order, with the times      |
// | xcb filter; Qt filters on the window  | keyboard is on its way to one of the app's  | window system gives it to another of the     | they were typed at; else where Qt sends    |
// | typed at and, while needed, the app)  | windows (a new window, a dialog, the window | app's windows; the window is hidden or gone; | keys now; an input method's text after     |
// |                                       | a dialog closed over); an input method's    | a click on any of the app's windows          | the keys read before it                    |
// |                                       | text while keys read before it still wait   |                                              |                                            |
// | WindowKeyboard's hold (here: a filter | keys typed at the main window while a       | its last holder lets go (the tab has gone,   | a modal dialog shown meanwhile takes those |
// | on the window's QWindow)              | command whose result may ask is carried out | the sheet is up, the note settled without a  | kept so far (its QuestionKeys); at the end |
// |                                       | (Ctrl+W or Quit settling a note, a drop's   | question); the page it waits for leaves what | where the keyboard is, each in its turn,   |
// |                                       | sheet); Quit is never kept                  | it was handed unanswered for the bound       | once what ended it has been carried out;   |
// |                                       |                                             | (PageLife, through the note's document)      | before Quit, where the keyboard is then    |
// | QuestionKeys (one per showing of a    | keys typed at the dialog it does not take:  | the dialog closes (hidden)                   | the window it was asked over, once the     |
// | modal dialog over any window: filters | letters (but in a field), a held key's      |                                              | answer has been carried out, ahead of the  |
// | on the dialog and its QWindow)        | repeat, Space before the user went among    |                                              | keys waiting there; a key that reaches it  |
// |                                       | its buttons, Return, Escape, Tab or an      |                                              | closed goes there too, behind them         |
// |                                       | arrow pressed within the double-click       |                                              |                                            |
// |                                       | interval of its showing or of the key       |                                              |                                            |
// |                                       | before; and keys typed before it showed     |                                              |                                            |
// | HeldKeys of the pane (NoteKeyboard:   | keys typed at a note its page cannot take   | the page shows the note (or the text that    | the note's text at its caret, in order,    |
// | a filter on the pane, which has the   | yet: loading, its content being replaced,   | replaced it) and answered that its editor    | once each (a command among them runs in    |
// | keyboard until then)                  | starting again, not answering or stopped    | has the focus, at its caret; the tab leaves  | its turn, and the keys after a command     |
// |                                       | (the tab tells what waits, and closing or   | the note, or the note cannot be shown        | that moved the keyboard go where it went); |
// |                                       | quitting asks)                              |                                              | nothing when the note is left              |
// | EditCallHold (the note's view: its    | keys typed at the view's input after an     | the page ran the edit's calls; the note is   | the view's input, in order, an edit kept   |
// | HeldKeys on the view's input widget,  | edit sent as a call (a menu command, a      | whole; the page took the input before the    | among them once the page took the keys     |
// | put first again by a listener of the  | dropped picture); after a command over the  | key; the page took the Ctrl+click; it is     | before it; after a Ctrl+click, where the   |
// | application's focus changes as the    | whole note while the rest of the note       | loaded anew                                  | keyboard went; the pane's HeldKeys, ahead  |
// | input gets the keyboard; the edit     | arrives; a key of the text while that page  | (its page ending or not answering hands them | of its own, when the page ended or does    |
// | queue of the view's context)          | has not taken the input before it; after a  | over; the page given another note drops      | not answer; nothing (but a command among   |
// |                                       | Ctrl+click; an edit asked while keys wait   | them)                                        | them) when it was given another note       |
//
// A key meets the keepers in the table's order, the order of its way from the window system to
// a note's text, and the first that applies keeps it until it lets it go. A keeper that lets
// keys go hands them on, in the order it kept them, to where the keyboard is then, and
// whichever keeper applies there keeps them in turn, an earlier one too (a question or the
// window's hold when a command among them moved the keyboard, the pane's HeldKeys when the
// view's page ended or stops answering, WindowSystemKeys behind a question closed): ahead of
// what that one keeps when they were typed before it (the view's keys to the pane, a closed
// question's to its window), behind it otherwise.
//
// The one owner of where a main window's keyboard goes (and of the dialogs asked over any
// window of the application: a window without one is given one as its first dialog shows).
// Every request to move it comes here and moves it at once, so the very next key reaches the
// new place; a place that cannot take keys yet takes the keyboard all the same and keeps what
// is typed there until it can.
class WindowKeyboard : public Platform::KeyboardOwner {
    Q_OBJECT
public:
    // `activeTabContent`: the content of the window's active tab now (none without one; none
    // at all for a window without tabs, whose owner guards the dialogs asked over it).
    WindowKeyboard(QWidget *window, std::function<QWidget *()> activeTabContent);
    ~WindowKeyboard() override;

    // The owner of the window's keyboard, or none.
    static WindowKeyboard *of(const QWidget *window);
    // A modal dialog asked over the window shows (a question, an alert, a sheet, a panel,
    // whoever made it): it is guarded, and the keys that waited for it are its.
    void watchQuestion(QWidget *dialog);

    void moveTo(QWidget *target, Qt::FocusReason reason) override;
    void pass(Keys keys) override;
    std::shared_ptr<void> holdKeys() override;
    void letGo(const std::shared_ptr<void> &hold) override;
    // The active tab's content: a note's text at its caret, a viewer, the start page's search.
    void moveToActiveTab(Qt::FocusReason reason = Qt::OtherFocusReason);

    // A palette shows over the window: its field takes the keyboard as it shows, and the
    // place the keyboard leaves is where it goes back to when the palette closes.
    void paletteOpened(QWidget *palette);
    // The palette closed: the keyboard goes back behind it, at once.
    void paletteClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInPalette(const QWidget *widget) const;
    QWidget *window() const;
    // A question closed: what was typed at it goes on once its answer has been carried out,
    // and the window has its keyboard back.
    void questionClosed(Keys kept);
    // The question of the window that Qt has in front, which takes its keys; none when
    // another window's dialog, or none, is in front.
    QuestionKeys *questionInFront() const;
    // Sends the keys that wait where the keyboard is, each in its turn.
    void passWaitingKeys();
    // Sends them where the keyboard is now, whatever holds them.
    void passWaitingKeysNow();
    void takeBack();
    // The hold ends: the window takes its keys again, and those that waited go on.
    void endHold();

    std::function<QWidget *()> m_activeTabContent;
    QPointer<QWidget> m_palette;
    QPointer<QWidget> m_behindPalette;
    QList<QPointer<QuestionKeys>> m_questions;
    std::deque<std::unique_ptr<QEvent>> m_waiting;
    bool m_passing = false;
    // A question closed and its answer is being carried out: the keys wait for it.
    bool m_answering = false;
    // Keys typed at the window wait while anyone holds them.
    std::weak_ptr<void> m_held;
    // Counts the holds begun and ended: a hold's end is its own only while none came since.
    quint64 m_holds = 0;
    QPointer<QWindow> m_heldAt;
};

} // namespace Tessaryn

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

// Where keys wait, and what ends each wait. A key waits only while the place it is typed
// for cannot take it yet, with one keeper at a time, in the order typed, and every wait has
// an end that always comes: no duration decides where or in what order keys go. Quit is
// never kept behind a command: it is the way out, and asks about what is not saved, the keys
// that waited for the command going first where the keyboard is, as the note's. Keys typed
// while a quit settles the notes (after Wait) reach the note that has the keyboard, whichever
// note's settling kept them: the quit settles again every note whose page took keys since
// its text was read, and ends only once none has.
//
// | keeper (where)                     | covers                                   | ends when                                   | its keys go                         |
// |------------------------------------|------------------------------------------|---------------------------------------------|-------------------------------------|
// | WindowSystemKeys (Platform)        | keys the window system delivers while    | that window has the keyboard; the window    | that window, in order; else where   |
// |                                    | the keyboard is on its way to another    | system gives it to another of the app's     | the window system sends keys now    |
// |                                    | window (a new window, a dialog, the      | windows instead; it is hidden or gone; a    |                                     |
// |                                    | window a dialog closed over, the window  | click anywhere (the user went on)           |                                     |
// |                                    | the window system just gave it)          |                                             |                                     |
// | WindowKeyboard's hold (here)       | keys typed at the window while a command | the command lets go (the tab has gone, the  | a dialog shown meanwhile (to its    |
// |                                    | is carried out whose result may ask      | sheet is up); a dialog shows; Quit is       | QuestionKeys), else where the       |
// |                                    | (Ctrl+W settling a note, a drop's sheet) | typed; the page it waits for does not       | keyboard is, each in its turn (at   |
// |                                    |                                          | answer (PageLife)                           | that last end once the note whose   |
// |                                    |                                          |                                             | page does not answer keeps them)    |
// | QuestionKeys (one per dialog, over | keys typed at a modal dialog that it     | the dialog closes                           | the window, after the answer is     |
// | any window)                        | does not take (letters, a key held down, |                                             | carried out (the note it leads to)  |
// |                                    | a key not pressed on purpose, Space      |                                             |                                     |
// |                                    | before the user went among its buttons)  |                                             |                                     |
// | HeldKeys of the pane (NoteKeyboard)| keys typed at a note its page cannot     | the page shows the note (the text that      | the note's text at that caret, in   |
// |                                    | take yet (loading, its content being     | replaced it) at its caret, or once it       | order, once each; nothing when the  |
// |                                    | replaced, starting again, not answering  | answers again; the tab leaves the note      | note is left                        |
// |                                    | or stopped: then the tab tells what      |                                             |                                     |
// |                                    | waits, and closing or quitting asks; the |                                             |                                     |
// |                                    | rest of it still arriving: the tab tells)|                                             |                                     |
// | EditCallHold (the view's)          | keys typed right after an edit sent to   | the page answers behind the edit, and has   | the page; the pane's HeldKeys when  |
// |                                    | the page as a call (a menu command, a    | read the whole note (the tab tells what     | it ended or does not answer;        |
// |                                    | dropped picture), and from a command     | waits for it); it has taken the Ctrl+click; | where the keyboard went after a     |
// |                                    | over the whole note on, typed or chosen  | it is loaded anew; it ended or does not     | Ctrl+click (the note a link led     |
// |                                    | while the note is still arriving, and    | answer; it is given another note            | to); nothing when it was given      |
// |                                    | from a Ctrl+click at the view on; an     |                                             | another note (commands among them   |
// |                                    | edit asked meanwhile waits among them    |                                             | run); an edit among them once the   |
// |                                    |                                          |                                             | page took the keys before it        |
//
// A key meets the keepers in the table's order, the order of its way below: the first that
// applies keeps it, and none after it sees the key until that one lets it go. A keeper
// that lets keys go hands them on at its own place in that order, so a later keeper may
// keep them in turn (the window's hold hands a note's keys to the pane, which keeps them
// while the note cannot take them), and never to an earlier one.
//
// The read held behind keys is the input mark: behind the input the view handed the page,
// the bridge hands it a key of the application's own (Ctrl+Alt+Shift+Meta+F24), given to the
// engine's render widget directly so that no filter or keeper sees it; the page swallows it
// and says so, and everything handed before it is then known taken (WebViewBridge's
// callAsyncAfterInput).
//
// Every application-wide event filter (Qt calls the last installed first; none keeps a key
// but the two keepers of the table): WindowSystemKeys' native filter (xcb's key and focus
// events, the keeper's own) and its Qt filters (a click on any window ends its wait; the
// text an input method composed while keys of the same turn wait); KeyClock (the moment
// each key was pressed, for the questions' guard); ModalDialogs (a modal dialog shown over
// any window is handed to its WindowKeyboard, which a window without one is given then);
// WindowKeyboard's hold (the keeper);
// TabItemView (Escape or leaving the window ends a tab's drag);
// TabControlShortcutKeyMonitor (Ctrl held shows the tabs' shortcut hints); PaneFocusMonitor
// (a click or drop makes its pane the active one); KeyboardFocusMark (the focus ring
// follows the focus widget); CartouchePanel (a key, a wheel, a drag or a right click closes
// it); LinkPopoverPanel (a click elsewhere closes it); RenameField (a click elsewhere ends
// a rename); WindowScreenFit (a window shown or moved is kept on its screen); AlertWidths
// (a message box shown is given its width); SystemAppearance (the desktop's palette
// changed); the outline's LocalDragOffer (a drag within the application offers a move);
// AppDelegate (the session's request to end goes the Quit command's way, which asks what
// needs asking).
//
// Every replacement of a note's content (reloaded from its file, a version restored, its file
// followed to a new name, its page started again, Try Again) goes one way: from its start until
// the page shows the new text with the caret carried through the change (in its block, at worst
// at its end), what is typed waits in the pane's HeldKeys and then reaches that caret in order.
// The text it takes off the screen is kept as a version first, unless a stored version holds it.
//
// A command over the whole note (Ctrl+End, Shift+Ctrl+End, Ctrl+A, Select All, an export)
// means all of it: while a long note is still arriving in parts it waits, as its key or its
// call, until the page has read the last part, and the keys typed after it wait behind it.
//
// A page does not answer (PageLife) once something handed to it (a script, its load, a key or
// click, answered by the input mark handed behind it) has gone unanswered for far longer than
// any of its tasks takes; it answers again at its next answer, which confirms everything
// handed before it the same way. That bound sends no key to another place. It ends only the
// window's hold, whose keys were for a question that has not come: they go on where the
// keyboard is, kept by the note whose page does not answer as what is typed there is; the
// keys kept at the note stay kept, in order, those its view kept behind an editor command
// ahead of them, and the tab says what waits, as for an editor that stopped restarting until
// Try Again. They count as unsaved: closing the note or quitting asks first, also when the
// page stopped answering while the note was being settled. A read of the note's text (a save, Find, Export) waits for the input handed before
// it only (the input mark), and counts as read only the keys the page is known to have taken
// as it went.
//
// The pane's HeldKeys and EditCallHold share one mechanism (HeldKeys) and hand over to each
// other; WindowSystemKeys works below Qt (a key Qt would drop for a window a dialog blocks),
// the window's hold above it (a key already in Qt's hands), so neither can do the other's job.
//
// Keys typed after a command go where that command takes the user (the note in front after
// Ctrl+W, the question or the note a closed note's question leads to), in the
// order typed and only after the keys typed before the command have reached theirs; a
// command typed behind keys that wait runs after them. A question is answered only on
// purpose: by a click, by Return, Escape or a move between its buttons pressed at it after a
// pause as long as the desktop's double-click interval, and by Space only once the user went
// among its buttons (a question that comes up by itself takes a Space typed on, however long
// after it came, for the text); what is typed at it and not taken goes on, in order, to what
// is in front once it closes. The questions over every window are guarded alike.
// Of questions asked over questions only the one Qt has in front takes keys, and one behind
// comes on the screen for the user when it is in front again. One change of a file asks
// once, whatever number of tabs show it.
//
// The one owner of where a main window's keyboard goes. Every request to move it (a tab
// shown, a palette opened or closed, a question or sheet shown or closed, a drop, a click
// on a row or a page, Escape, a workspace switch) comes here and moves it at once, so the
// very next key the user typed reaches the new place; a place that cannot take keys yet (a
// note whose page is still loading, a question not yet on the screen) takes the keyboard
// all the same and keeps what is typed there until it can. While the keyboard is on its way
// (a hold: a tab closing once its note has saved what its page took), the window keeps
// every key typed at it, answering each key's shortcut check itself: no widget is asked
// about a key it gets only later, and a command among them runs in its turn.
// Nothing else moves the keyboard: a page that becomes ready never takes it, and while a
// palette has it, what would take it (a tab shown meanwhile) waits behind the palette and
// gets it when the palette closes without a choice.
//
// A key's way, from the X server to a note's text: xcb hands the key to Qt (through
// WindowSystemKeys, which keeps it while the keyboard is on its way to a window that does
// not have it yet), which asks the window's focus widget first whether it takes the key
// for itself (ShortcutOverride), then lets the window's shortcuts (menus, Ctrl+P) have it,
// then delivers it to the focus widget. A tab's content proxies its focus to its pane, and
// a note's pane to its web view once the note can take keys (NoteKeyboard); until then the
// pane itself is the focus widget, keeps the key (HeldKeys) and takes the editor's own
// keys for itself. From the web view's input widget the engine hands the key to the page,
// where an editor command's key runs the command (command-keys.js) and any other key edits
// the text. At a question or sheet the key meets its guard first (QuestionKeys).
// A note can take keys once its page's life (PageLife: ended → loading → listening → ready)
// is ready and the page has put the caret where it was given with the note: a note long
// enough to go to the page in parts (its start, the rest after it) has the caret put there
// once the part holding it is in. When the page's process ends, the key goes back to the
// pane, with the keys kept behind an editor command; the page is loaded again and given the
// note, whole or in parts, from the text last read, with its caret; what the page that ended
// had been handed since then is handed to it again, in order (InputReplay), and only then do
// the keys kept go to the caret, in order.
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

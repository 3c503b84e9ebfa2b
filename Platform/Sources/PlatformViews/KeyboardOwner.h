#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace Platform {

// Where a control asks for its window's keyboard. A window may have an owner that decides
// where its keyboard goes (the main window has one); a control that wants the keyboard asks
// through request(), which goes to the owner of the control's window, or gives the control
// the focus itself in a window without one.
class KeyboardOwner : public QObject {
    Q_OBJECT
public:
    using Keys = std::vector<std::unique_ptr<QEvent>>;

    // Moves the keyboard of `target`'s window to `target`, at once.
    virtual void moveTo(QWidget *target, Qt::FocusReason reason) = 0;
    // Keys typed earlier that waited (for a note to load, behind a command): each goes where
    // the keyboard is when its turn comes, in order, or waits on with the owner while the
    // keyboard is on its way somewhere not shown yet.
    virtual void pass(Keys keys) = 0;
    // Something not shown yet may take the keyboard (a question that may be asked once a
    // note's text is in): what is typed at the window from now on waits with the owner, and
    // goes to that question when it shows, or where the keyboard is once the hold returned
    // is let go. None where the window cannot hold keys. A hold is a move of the keyboard.
    virtual std::shared_ptr<void> holdKeys() { return nullptr; }
    // Ends the hold now, whoever still holds it, as what it waited for will not come in time:
    // what it kept goes on where the keyboard is once what ended it has been carried out (a
    // note whose page does not answer keeps it there, and tells what waits).
    virtual void letGo(const std::shared_ptr<void> &hold) { Q_UNUSED(hold); }
    // Counts the owner's moves of the keyboard: a key after which it changed ran a command
    // that took the keyboard somewhere else (or on its way there).
    quint64 moves() const { return m_moves; }

    // The owner of the widget's window, or none.
    static KeyboardOwner *of(const QWidget *widget);
    static void request(QWidget *target, Qt::FocusReason reason);
    // Keys for where the keyboard of `widget`'s window goes now: through its owner, else to
    // its focus widget.
    static void passOn(QWidget *widget, Keys keys);
    // Sends one kept key (a press, a release, an input method's text) to `target` as the
    // application sends what is typed: a key press meets the window's shortcuts first.
    static void type(QWidget *target, const QEvent &key);
    // Quit (its key in the shortcut table, or the desktop's), pressed or checked as a shortcut:
    // the way out, which no keeper holds behind a wait that may not end.
    static bool isTheWayOut(const QEvent &key);
    // What the keys type, as the user reads it: the printable text of each key press and
    // the text an input method committed; commands and editing keys type nothing.
    static QString textOf(const Keys &keys);

protected:
    // Owns the keyboard of `window` for as long as it lives (as its child).
    explicit KeyboardOwner(QWidget *window);
    void countMove() { ++m_moves; }

private:
    quint64 m_moves = 0;
};

} // namespace Platform

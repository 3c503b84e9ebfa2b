#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;
class QWidget;

namespace Markloom {

// Keeps what is typed at one widget, in the order it was typed, until it is handed on:
// key presses, their releases and the text of an input method (dead keys, compose, IME),
// so that the text of an input method never overtakes the keys around it. A key the
// editor takes for itself (plain typing, its editing keys and its commands) is kept with
// the typing, its shortcut check answered here so that no web engine is offered it early.
// A key that the window runs as its own command (Ctrl+W, Ctrl+P) runs at once while
// nothing is kept; typed behind kept keys it is kept too, and runs in its turn after them.
// Edits asked of the page meanwhile (a menu command) can be kept among the keys, in their
// turn. Only what is typed at the widget given, while it has its window's keyboard, is kept:
// what is typed anywhere else goes on as always. A key its owner says must wait begins the
// keeping itself, as it is typed or as it is handed back to the widget.
class HeldKeys : public QObject {
    Q_OBJECT
public:
    explicit HeldKeys(QWidget *at);
    ~HeldKeys() override;

    // Keeps what is typed at the widget from now on.
    void hold();
    bool isHolding() const { return m_holding; }
    // Whether Quit, typed behind kept typing, runs at once rather than in its turn: while
    // what the typing waits for may never come.
    void letQuitThrough(bool through) { m_quitThrough = through; }
    bool isEmpty() const { return m_held.empty(); }
    // A key pressed at the widget that must wait, with everything typed after it, also while
    // nothing is kept: asked of each key typed there and of each kept key handed back to it
    // (what it waits for may have begun again meanwhile). True keeps it from then on.
    void holdAt(std::function<bool(const QKeyEvent &press)> mustWait) { m_mustWait = std::move(mustWait); }

    // Stops keeping, and hands everything kept to `target`, in order, as if typed there:
    // the window's shortcuts see each key again as it goes, and a command among them runs
    // in its turn. A command that takes the keyboard elsewhere (Ctrl+W onto the tab before,
    // New Window) takes the keys after it along: those go where the keyboard went, through
    // the window's keyboard owner. Nothing kept is lost when `target` is the watched widget
    // itself.
    void handTo(QWidget *target);
    // Stops keeping, and gives everything kept to another keeper, ahead of what that one
    // keeps: typed before it, it goes on before it.
    void handTo(HeldKeys &keeper);
    // Keeps an edit asked of the page (a menu command) behind the keys kept now: the user
    // gave it after them. When its turn comes, what was kept after it stays kept, and the
    // edit runs once the page has taken the keys before it: `run` is given the way to hand
    // the rest on where the keys before it went, to be called once the page has made it.
    using Call = std::function<void(std::function<void()> goOn)>;
    void keepCall(Call run);
    // Stops keeping, and forgets the typing kept; a command kept among it still runs, and
    // what was typed after the command goes where the keyboard is then.
    void drop();
    // What the typing kept types, as the user reads it (commands and editing keys type nothing).
    QString text() const;

signals:
    // A key typed at the widget was kept.
    void kept();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isTypedAtTheWidget(const QObject *watched) const;
    bool mustWait(const QEvent &event) const;
    bool keepsReleaseOf(const QKeyEvent &release) const;
    // Whether anything typed is kept, more than the modifiers pressed for a command.
    bool keepsTyping() const;

    QPointer<QWidget> m_at;
    bool m_holding = false;
    bool m_handing = false;
    bool m_quitThrough = false;
    std::function<bool(const QKeyEvent &)> m_mustWait;
    std::vector<std::unique_ptr<QEvent>> m_held;
};

} // namespace Markloom

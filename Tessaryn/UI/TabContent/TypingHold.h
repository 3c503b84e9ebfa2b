#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace Tessaryn {

// Keys typed while a window changes what takes them (a note opening, a tab closing)
// would reach nothing, or what is being left: once engaged, the key presses aimed at
// the window, and their releases, are held, and release() hands them to the widget
// that has the window's keyboard focus then, in the order they were typed. Keys sent
// back to where they were typed before the hold (those a page did not take) go there
// as always. A plain key's shortcut waits with the held keys; a command (a key held
// with Ctrl, Alt or Meta) that is a shortcut of the window runs at once, unless the
// widget with the keyboard takes it for itself (the editor's undo, clipboard keys and
// commands), and then waits too. A click in the window ends the hold: the keys typed
// before it go where the click puts the focus, before those typed after it.
class TypingHold : public QObject {
    Q_OBJECT
public:
    explicit TypingHold(QWidget *window);
    ~TypingHold() override;

    void engage();
    void release();
    bool isEngaged() const { return m_engaged; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInWindow(QObject *object) const;
    bool isTypedAt(QObject *object) const;
    bool holds(const QKeyEvent &release) const;

    QPointer<QWidget> m_window;
    bool m_engaged = false;
    std::vector<std::unique_ptr<QKeyEvent>> m_held;
};

} // namespace Tessaryn

#pragma once

#include <QObject>

class QKeyEvent;

namespace Tessaryn {

// Follows whether the user's last input to the application was typing: a key that
// writes text (with Shift at most), or Backspace or Delete. A click, Return, Tab,
// Escape, an arrow key or a command (a key held with Ctrl, Alt or Meta) ends it. Only
// input from the window system counts, not keys the application sends itself. Follows
// the application's input from its making to its end.
class TypingRecord : public QObject {
    Q_OBJECT
public:
    TypingRecord();

    bool lastInputWasTyping() const { return m_typing; }
    // Whether a key press writes text or takes it away.
    static bool isTyping(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_typing = false;
};

} // namespace Tessaryn

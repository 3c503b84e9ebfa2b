#pragma once

#include <QObject>

class QWidget;

namespace Platform {

// Where a control asks for its window's keyboard. A window may have an owner that decides
// where its keyboard goes (the main window has one); a control that wants the keyboard asks
// through request(), which goes to the owner of the control's window, or gives the control
// the focus itself in a window without one.
class KeyboardOwner : public QObject {
    Q_OBJECT
public:
    // Moves the keyboard of `target`'s window to `target`, at once.
    virtual void moveTo(QWidget *target, Qt::FocusReason reason) = 0;

    // The owner of the widget's window, or none.
    static KeyboardOwner *of(const QWidget *widget);
    static void request(QWidget *target, Qt::FocusReason reason);

protected:
    // Owns the keyboard of `window` for as long as it lives (as its child).
    explicit KeyboardOwner(QWidget *window);
};

} // namespace Platform

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace Tessaryn {

// Gives the keyboard back to the window a dialog was shown over once the dialog is
// gone (a question answered, a file chosen), and the keys typed right after with it.
// Window managers mostly give the window its keyboard back themselves; without one, or
// with one that does not, the window stays without the keyboard and the user's next keys
// reach nothing. Keys typed right after the answer can also still reach the gone dialog,
// which the window system counted as the one with the keyboard until the application got
// round to closing it (on a busy machine): they go on to the window asked over, in the
// order typed, instead of being lost. Watches every dialog of the application it is made
// for.
class DialogKeyboardReturn : public QObject {
    Q_OBJECT
public:
    explicit DialogKeyboardReturn(QObject *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dialogShown(QWidget *dialog);
    void dialogHidden(QWidget *dialog);
    // Sends what was typed at a gone dialog to the window it was asked over.
    bool followsTheKeyboard(QObject *watched, QEvent *event);

    // The window each dialog was asked over: while it shows, and once it is gone.
    QHash<const QWidget *, QPointer<QWidget>> m_askedOver;
};

} // namespace Tessaryn

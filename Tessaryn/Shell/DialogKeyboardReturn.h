#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace Tessaryn {

// Gives the keyboard back to the window a dialog was shown over once the dialog is
// gone (a question answered, a file chosen). Window managers mostly do this themselves;
// without one, or with one that does not, the window stays without the keyboard and
// the user's next keys reach nothing (a shortcut such as Ctrl+P does not fire; the
// keys go to whatever text field the window last had). Watches every dialog of the
// application it is made for.
class DialogKeyboardReturn : public QObject {
    Q_OBJECT
public:
    explicit DialogKeyboardReturn(QObject *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window each shown dialog was asked over.
    QHash<const QWidget *, QPointer<QWidget>> m_askedOver;
};

} // namespace Tessaryn

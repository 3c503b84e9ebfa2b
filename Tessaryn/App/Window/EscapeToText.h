#pragma once

#include <QObject>

class QWidget;

namespace Tessaryn {

// Escape that no control of a side column took (the file tree, the outline list, the
// buttons above them) is the way back to the text: `requested` tells the window, which
// gives the keyboard to the focused tab's editor with its caret where it was. A control
// that has its own use for Escape (a rename field, a popover) keeps it.
class EscapeToText : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // An Escape reaches the column itself only once every control inside has left it.
    void watch(QWidget *column);

signals:
    void requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Tessaryn

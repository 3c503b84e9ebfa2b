#pragma once

#include <QObject>

class QWidget;

namespace Platform {

// The controls at the top of a pane that what floats over a window (its toasts) never
// covers: the tab strips, the notice above a note's text, the find bar. Each marks itself
// as it is made; whatever keeps clear of them hears when one is shown, hidden, moved or
// resized, from the controls themselves and no other widget.
class KeptInSight : public QObject {
    Q_OBJECT
public:
    static void mark(QWidget *control);
    static bool isMarked(const QObject *object);
    // Where the marked controls' changes are told.
    static KeptInSight *announcer();

signals:
    void changed(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace Platform

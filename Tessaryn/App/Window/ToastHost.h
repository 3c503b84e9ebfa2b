#pragma once

#include <QPointer>
#include <QWidget>

namespace Tessaryn {

class ToastCenter;

// Shows a window's toasts over the bottom of its parent, newest last; a click on a
// toast dismisses it. It takes no clicks outside the toasts.
class ToastHost : public QWidget {
    Q_OBJECT
public:
    ToastHost(ToastCenter &toasts, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void place();

    QPointer<ToastCenter> m_toasts;
};

} // namespace Tessaryn

#pragma once

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QUuid>

namespace Tessaryn {

class MainWindow;

// Every toast each main window has shown since launch, in order, whether it is still on
// screen or went by itself a few seconds later: a test that looks after a slow moment
// still sees what the user was told. Watches every main window from the moment it shows,
// and the toasts it raised before that, which wait for it to show.
class ToastLog : public QObject {
    Q_OBJECT
public:
    explicit ToastLog(QObject *parent);

    // The window's toasts, each as its message and detail.
    QJsonArray shownIn(MainWindow *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A window's toasts in the order shown, and which of them are in already.
    struct WindowToasts {
        QJsonArray shown;
        QSet<QUuid> logged;
    };

    void watch(MainWindow *window);

    QHash<const QObject *, WindowToasts> m_windows;
};

} // namespace Tessaryn

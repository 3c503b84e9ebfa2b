/*
 * Keeps each main window's toasts on record after they have left the list. The constructor takes
 * the windows that exist, the application-wide filter adds later ones when they show, and watch()
 * then copies new toasts at every change of the list for shownIn() to read.
 */
#include "App/Automation/ToastLog.h"

#include "App/Window/MainWindow.h"
#include "Core/Overlays/ToastCenter.h"
#include "Core/Workspace/WorkspaceState.h"

#include <QApplication>
#include <QEvent>
#include <QJsonObject>

namespace Tessaryn {

ToastLog::ToastLog(QObject *parent)
    : QObject(parent)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget))
            watch(window);
    QApplication::instance()->installEventFilter(this);
}

bool ToastLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        if (auto *window = qobject_cast<MainWindow *>(watched))
            watch(window);
    return false;
}

void ToastLog::watch(MainWindow *window)
{
    // A window shown again comes back here; a second pass would wipe its log and connect twice.
    if (m_windows.contains(window))
        return;
    m_windows.insert(window, {});
    connect(window, &QObject::destroyed, this, [this](QObject *gone) { m_windows.remove(gone); });
    ToastCenter &toasts = window->content().workspaceState().toasts();
    const auto record = [this, window, &toasts] {
        WindowToasts &log = m_windows[window];
        for (const ToastCenter::Entry &toast : toasts.entries()) {
            // Each change brings the whole list: with id 1 logged and 1 and 2 present, only 2 is
            // added.
            if (log.logged.contains(toast.id))
                continue;
            log.logged.insert(toast.id);
            log.shown.append(QJsonObject{{QStringLiteral("message"), toast.message},
                                         {QStringLiteral("detail"), toast.detail.value_or(QString())}});
        }
    };
    record();
    // The toast list goes with its window, and so does the connection.
    connect(&toasts, &ToastCenter::entriesChanged, window, record);
}

QJsonArray ToastLog::shownIn(MainWindow *window) const
{
    return m_windows.value(window).shown;
}

} // namespace Tessaryn

/*
 * Holds a short queue of messages and removes each after a delay. show() either starts the delay
 * or parks the id until setOnScreen(true) starts it, and both routes end in dismiss().
 */
#include "Core/Overlays/ToastCenter.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Tessaryn {

ToastCenter::ToastCenter(QObject *parent)
    : ToastCenter([](int delayMs, std::function<void()> action) { QTimer::singleShot(delayMs, std::move(action)); },
                  parent)
{
}

ToastCenter::ToastCenter(Scheduler scheduler, QObject *parent) : QObject(parent), m_scheduler(std::move(scheduler)) {}

void ToastCenter::show(const QString &message, const std::optional<QString> &detail)
{
    const Entry entry{QUuid::createUuid(), message, detail};
    m_entries.append(entry);
    // A fourth toast makes 4 - 3 = 1, so the oldest one goes.
    if (m_entries.size() > maximumEntries)
        m_entries.remove(0, m_entries.size() - maximumEntries);
    emit entriesChanged();
    if (m_onScreen)
        scheduleDismissal(entry.id);
    else
        m_waitingForScreen.append(entry.id);
}

void ToastCenter::setOnScreen(bool onScreen)
{
    // Going off screen leaves delays already started running.
    m_onScreen = onScreen;
    if (!onScreen)
        return;
    // The exchange empties the waiting list first, so a repeated call schedules nothing twice.
    for (const QUuid &id : std::exchange(m_waitingForScreen, {})) {
        // Toasts pushed out or closed meanwhile need no timer.
        if (std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &entry) { return entry.id == id; }))
            scheduleDismissal(id);
    }
}

void ToastCenter::scheduleDismissal(const QUuid &id)
{
    // The timer is never cancelled: a toast already gone makes the dismissal a no-op.
    const QPointer<ToastCenter> self(this);
    // The scheduled action can outlive this object, hence the weak pointer and the id held by
    // value.
    m_scheduler(dismissDelayMs, [self, id] {
        if (self)
            self->dismiss(id);
    });
}

void ToastCenter::dismiss(const QUuid &id)
{
    const qsizetype removed = m_entries.removeIf([&](const Entry &entry) { return entry.id == id; });
    if (removed > 0)
        emit entriesChanged();
}

} // namespace Tessaryn

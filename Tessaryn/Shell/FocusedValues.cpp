/*
 * Keeps one provider function per published window and runs the active window's provider each time
 * current() is asked, so the values are read afresh. Activation, publishing, announcing and
 * destruction all end in currentChanged, which carries no data: listeners call current() again.
 * The active window and the last active editor window are tracked apart, so a dialog can take the
 * first without disturbing the second.
 */
#include "Shell/FocusedValues.h"

#include <QApplication>
#include <QWindow>

namespace Tessaryn {

FocusedValuesRegistry::FocusedValuesRegistry(bool followApplication, QObject *parent)
    : QObject(parent)
{
    if (followApplication && qApp) {
        connect(qApp, &QApplication::focusChanged, this, [this] { setActiveWindow(QApplication::activeWindow()); });
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { setActiveWindow(QApplication::activeWindow()); });
        setActiveWindow(QApplication::activeWindow());
    }
}

FocusedValuesRegistry::~FocusedValuesRegistry() = default;

void FocusedValuesRegistry::publish(QWidget *window, FocusedValues values)
{
    // A fixed record becomes a provider that returns a copy of it, so both overloads share one
    // path.
    publish(window, [values = std::move(values)] { return values; });
}

void FocusedValuesRegistry::publish(QWidget *window, Provider provider)
{
    if (!window || !provider)
        return;
    // Only the first publish connects and appends; replacing a record must not list the window
    // twice or connect its destruction twice.
    if (!m_records.contains(window)) {
        m_order << window;
        connect(window, &QObject::destroyed, this, &FocusedValuesRegistry::onWindowDestroyed);
    }
    m_records.insert(window, std::move(provider));
    if (window == m_active)
        m_lastEditor = window;
    announce(window);
}

void FocusedValuesRegistry::announce(QWidget *window)
{
    if (window && window == m_active && isPublished(window))
        emit currentChanged();
}

void FocusedValuesRegistry::unpublish(QWidget *window)
{
    if (!window || !m_records.remove(window))
        return;
    disconnect(window, &QObject::destroyed, this, &FocusedValuesRegistry::onWindowDestroyed);
    m_order.removeAll(window);
    if (window == m_lastEditor)
        m_lastEditor = nullptr;
    if (window == m_active)
        emit currentChanged();
}

bool FocusedValuesRegistry::isPublished(const QWidget *window) const
{
    return window && m_records.contains(window);
}

QList<QWidget *> FocusedValuesRegistry::windows() const
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &window : m_order) {
        if (window)
            windows << window;
    }
    return windows;
}

FocusedValues FocusedValuesRegistry::current() const
{
    const auto found = m_records.constFind(m_active.data());
    return m_active && found != m_records.constEnd() ? (*found)() : FocusedValues();
}

QWidget *FocusedValuesRegistry::activeEditorWindow() const
{
    return isPublished(m_active) ? m_active.data() : nullptr;
}

void FocusedValuesRegistry::setActiveWindow(QWidget *window)
{
    // A child widget stands for its top-level window.
    if (window)
        window = window->window();
    if (m_active == window)
        return;
    // Read before m_active changes: going from an editor window to a dialog empties the current
    // record and must be announced, while a move between two unpublished windows stays silent.
    const bool wasEditor = isPublished(m_active);
    m_active = window;
    if (isPublished(window))
        m_lastEditor = window;
    if (wasEditor || isPublished(window))
        emit currentChanged();
}

void FocusedValuesRegistry::onWindowDestroyed(QObject *window)
{
    // The widget part is already gone here: compare addresses only.
    m_records.remove(window);
    m_order.removeIf([window](const QPointer<QWidget> &entry) { return entry.isNull() || entry.data() == window; });
    if (m_active.isNull() || m_active.data() == window) {
        m_active = nullptr;
        emit currentChanged();
    }
}

} // namespace Tessaryn

/*
 * Lets tests step time by hand and drive windows without a real screen. A FakeWindow logs each
 * full-screen toggle with the clock's time and schedules its entry report on the same FakeClock,
 * so the report arrives when advanceTo reaches it.
 */
#include "RestorationFakes.h"

#include <QPointer>
#include <algorithm>

void FakeClock::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    m_entries.push_back({m_now + delay.count(), std::move(work)});
}

void FakeClock::advanceTo(qint64 ms)
{
    for (;;) {
        // The earliest due entry; among equals the one scheduled first.
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                     [](const Entry &a, const Entry &b) { return a.due < b.due; });
        if (next == m_entries.end() || next->due > ms)
            break;
        m_now = next->due;
        const std::function<void()> work = std::move(next->work);
        // Removed before it runs: the work may call after(), which can reallocate the vector and
        // invalidate `next`. Work added that way still runs in this call if due by `ms`.
        m_entries.erase(next);
        work();
    }
    m_now = ms;
}

FakeWindow::FakeWindow(FakeClock &clock, QStringList &log, QString name, QRectF frame)
    : m_clock(clock)
    , m_log(log)
    , m_name(std::move(name))
    , m_frame(frame)
{
}

void FakeWindow::toggleFullScreen()
{
    m_log << QStringLiteral("%1@%2").arg(m_name).arg(m_clock.now());
    if (entryDelay < 0)
        return;
    m_clock.after(std::chrono::milliseconds(entryDelay), [window = QPointer(this)] {
        if (!window)
            return;
        window->fullScreen = true;
        emit window->fullScreenEntered();
    });
}

void FakeWindow::moveTo(const QRectF &frame)
{
    const bool resized = frame.size() != m_frame.size();
    m_frame = frame;
    // A change of size emits resized() alone, even when the position changes too.
    if (resized)
        emit this->resized();
    else
        emit moved();
}

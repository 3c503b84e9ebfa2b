#pragma once

#include "ZorvelLayout/RestorableWindow.h"
#include "ZorvelLayout/RestorationClock.h"

#include <QStringList>
#include <vector>

// A clock whose time moves only when a test advances it.
class FakeClock final : public Zorvel::RestorationClock {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> work) override;
    // Runs, in due order, everything due up to `ms` after the start.
    void advanceTo(qint64 ms);
    qint64 now() const { return m_now; }

private:
    struct Entry {
        qint64 due;
        std::function<void()> work;
    };
    qint64 m_now = 0;
    std::vector<Entry> m_entries;
};

// A window made of plain values. Entering full screen is reported `entryDelay` ms
// after the toggle, or never when it is negative.
class FakeWindow final : public Zorvel::RestorableWindow {
    Q_OBJECT
public:
    FakeWindow(FakeClock &clock, QStringList &log, QString name, QRectF frame = QRectF(10, 10, 500, 400));

    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF &frame) override { m_frame = frame; }
    bool isFullScreen() const override { return fullScreen; }
    bool isActive() const override { return active; }
    void toggleFullScreen() override;
    QList<QRectF> screens() const override { return {QRectF(0, 0, 1920, 1080)}; }

    // A user move or resize to `frame`.
    void moveTo(const QRectF &frame);
    int moveWatchers() const { return receivers(SIGNAL(moved())); }

    bool fullScreen = false;
    bool active = false;
    int entryDelay = 200;

private:
    FakeClock &m_clock;
    QStringList &m_log;
    QString m_name;
    QRectF m_frame;
};

#include "WorkspaceTests.h"

#include "Core/Overlays/ToastCenter.h"

#include <QTest>

#include <map>

using namespace Tessaryn;

namespace {

// A clock that runs scheduled actions only when told to advance.
struct FakeClock {
    qint64 now = 0;
    std::multimap<qint64, std::function<void()>> pending;

    ToastCenter::Scheduler scheduler()
    {
        return [this](int delayMs, std::function<void()> action) { pending.emplace(now + delayMs, std::move(action)); };
    }
    void advance(qint64 ms)
    {
        now += ms;
        while (!pending.empty() && pending.begin()->first <= now) {
            auto action = std::move(pending.begin()->second);
            pending.erase(pending.begin());
            action();
        }
    }
};

QStringList messages(const ToastCenter &center)
{
    QStringList list;
    for (const auto &entry : center.entries())
        list << entry.message;
    return list;
}

} // namespace

void ToastCenterTests::keepsTheNewestThreeAndDismissesEachAfterItsDelay()
{
    FakeClock clock;
    ToastCenter center(clock.scheduler());
    for (int i = 1; i <= 5; ++i) {
        center.show(QStringLiteral("t%1").arg(i), i == 2 ? std::optional<QString>(QStringLiteral("d")) : std::nullopt);
        clock.advance(1000);
    }
    QCOMPARE(messages(center), (QStringList{"t3", "t4", "t5"}));
    // t3 was shown at 2 s, so it goes at 6 s; the trimmed toasts' timers change nothing.
    clock.advance(1000);
    QCOMPARE(messages(center), (QStringList{"t4", "t5"}));
    clock.advance(2000);
    QCOMPARE(messages(center), QStringList{});
}

void ToastCenterTests::dismissingByHandLeavesTheOthers()
{
    FakeClock clock;
    ToastCenter center(clock.scheduler());
    center.show(QStringLiteral("same"));
    center.show(QStringLiteral("same"));
    QCOMPARE(center.entries().size(), 2);
    QVERIFY(center.entries().at(0).id != center.entries().at(1).id);
    center.dismiss(center.entries().at(0).id);
    center.dismiss(QUuid::createUuid());
    QCOMPARE(center.entries().size(), 1);
    clock.advance(ToastCenter::dismissDelayMs);
    QVERIFY(center.entries().isEmpty());
}

void ToastCenterTests::delayRunsOnlyOnceTheWindowIsOnScreen()
{
    FakeClock clock;
    ToastCenter center(clock.scheduler());
    center.setOnScreen(false);
    center.show(QStringLiteral("launch error"));
    for (int i = 1; i <= 3; ++i)
        center.show(QStringLiteral("t%1").arg(i));
    clock.advance(5000);
    QCOMPARE(messages(center), (QStringList{"t1", "t2", "t3"}));
    // The window appears: each toast still on the list gets its whole delay from now.
    center.setOnScreen(true);
    QCOMPARE(clock.pending.size(), size_t(3));
    clock.advance(ToastCenter::dismissDelayMs - 1);
    QCOMPARE(messages(center), (QStringList{"t1", "t2", "t3"}));
    clock.advance(1);
    QVERIFY(center.entries().isEmpty());
    // Once on the screen, a toast's time starts when it is shown.
    center.show(QStringLiteral("later"));
    clock.advance(ToastCenter::dismissDelayMs);
    QVERIFY(center.entries().isEmpty());
}

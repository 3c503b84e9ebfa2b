/*
 * Takes the restoration coordinator through launching, moving, full screen and closing, and checks
 * what the session store records and what the windows show. A test saves records, claims one or
 * names its id, adopts a fake window under that id, then moves the window or the clock. Claiming
 * hands out a record, while adopting ties a window to it and starts the watching. Time stands
 * still between advanceTo calls, so a result seen without one was produced at once.
 */
#include "Fixture.h"
#include "LayoutTests.h"
#include "RestorationFakes.h"

#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayout/WindowFramePlacement.h"
#include "ZorvelLayout/WindowRestorationLifecycle.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QTest>

using namespace Zorvel;

namespace {

// A store over a real database, a coordinator on a hand-stepped clock, and fake windows.
struct Scene {
    // Member order matters. The store needs the fixture's database, and the coordinator is built
    // from the store and the clock. The fake windows hold references to the clock and to
    // `toggles`, so they come last and are destroyed first.
    Fixture fixture;
    std::shared_ptr<WindowSessionStore> store = std::make_shared<WindowSessionStore>(fixture.db);
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Read through a callback that captures this Scene, so changing it affects a coordinator that
    // already exists.
    bool quitting = false;
    std::shared_ptr<OwnedRestorationCoordinator> coordinator = newCoordinator();
    QStringList toggles;
    std::vector<std::unique_ptr<FakeWindow>> windows;

    // Called again, this gives a coordinator that has claimed nothing over the same stored
    // records, which is how a test plays the next launch.
    std::shared_ptr<OwnedRestorationCoordinator> newCoordinator()
    {
        return std::make_shared<OwnedRestorationCoordinator>(store, [this] { return quitting; }, clock);
    }

    // Writes the record straight to the store, past the coordinator, as if an earlier launch had
    // left it there.
    void save(int n, std::optional<QRectF> frame = std::nullopt, bool fullScreen = false)
    {
        store->upsert({uuid(n), frame, fullScreen, std::nullopt});
    }

    // The returned pointer stays valid as more windows are added, because the vector moves the
    // owning pointers and not the windows.
    FakeWindow *window(const QString &name)
    {
        windows.push_back(std::make_unique<FakeWindow>(*clock, toggles, name));
        return windows.back().get();
    }

    // Takes the last twelve digits of each id as a decimal number, so uuid(2) is listed as 2, and
    // joins them in stored order.
    QString storedIds() const
    {
        QStringList ids;
        for (const WindowSession &session : store->envelope().windows)
            ids << QString::number(session.id.toString(QUuid::WithoutBraces).right(12).toInt());
        return ids.join(',');
    }

    // Gives nullopt both for a missing record and for a record without a frame.
    std::optional<QRectF> storedFrame(int n) const
    {
        const auto session = store->window(uuid(n));
        return session ? session->frame : std::nullopt;
    }
};

// A claimed record's number, or "new" for a record the claim made.
QString claimName(const WindowSession &session, const QList<int> &stored)
{
    // A newly made id could end in digits that read as a stored number, so the whole id is
    // compared as well.
    const int n = session.id.toString(QUuid::WithoutBraces).right(12).toInt();
    return stored.contains(n) && session.id == uuid(n) ? QString::number(n) : QStringLiteral("new");
}

} // namespace

// A `lastActive` of 0 means that none is set. `claims` lists the expected results in order, with
// "new" once the stored records have run out.
void RestorationTests::claimOrder_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("lastActive");
    QTest::addColumn<QString>("claims");
    QTest::newRow("last active one is claimed last") << QList<int>{1, 2, 3} << 2 << "1,3,2,new";
    QTest::newRow("without a last active one: stored order") << QList<int>{1, 2, 3} << 0 << "1,2,3,new";
    QTest::newRow("last active one first in order") << QList<int>{1, 2} << 1 << "2,1";
    QTest::newRow("nothing stored") << QList<int>{} << 0 << "new,new";
}

// Claims as many times as the row lists names and checks each claimed record's content along with
// the order.
void RestorationTests::claimOrder()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, lastActive);
    QFETCH(QString, claims);
    Scene scene;
    for (int n : stored)
        scene.save(n, QRectF(n, n, 400, 300));
    if (lastActive)
        scene.store->setLastActive(uuid(lastActive));

    QStringList names;
    // One claim more than there are commas: "1,3,2,new" makes four.
    for (qsizetype i = 0; i < claims.count(',') + 1; ++i) {
        const WindowSession session = scene.coordinator->claim();
        names << claimName(session, stored);
        if (names.last() == "new") {
            // A new record is on record at once, blank.
            QCOMPARE(scene.store->window(session.id), std::optional(bareWindow(session.id)));
        } else {
            // Each record was saved with its number as the frame's origin, so record 3 must come
            // back at (3, 3). This shows that the claim returns the stored content and not just
            // the id.
            QCOMPARE(session.frame, std::optional(QRectF(names.last().toInt(), names.last().toInt(), 400, 300)));
        }
    }
    QCOMPARE(names.join(','), claims);
}

// Mounting the first window claims record 1. The two records left ask for two more windows, and
// asking again opens none, although neither of them has been claimed in between.
void RestorationTests::openRemainingWindowsOnce()
{
    Scene scene;
    for (int n : {1, 2, 3})
        scene.save(n);
    const auto lifecycle = WindowRestorationLifecycle::onWindowMount(scene.coordinator);
    QCOMPARE(lifecycle.windowID(), uuid(1));
    int opened = 0;
    lifecycle.openSiblingWindows([&] { ++opened; });
    QCOMPARE(opened, 2);
    lifecycle.openSiblingWindows([&] { ++opened; });
    QCOMPARE(opened, 2);
}

// `deleted` holds the answers of windowClosed in closing order. With two windows open, closing the
// first deletes its record and answers yes; the second is then the last one and is kept.
void RestorationTests::closeRules_data()
{
    QTest::addColumn<int>("open");
    QTest::addColumn<bool>("quitting");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<int>("reopenedNextLaunch");
    QTest::newRow("closing one by one keeps the last") << 2 << false << "yes,no" << "2" << 1;
    QTest::newRow("a single window is kept") << 1 << false << "no" << "1" << 1;
    QTest::newRow("quitting keeps every window") << 3 << true << "no,no,no" << "1,2,3" << 3;
}

// Opens the windows, closes them in order, and then counts how many a new coordinator would bring
// back.
void RestorationTests::closeRules()
{
    QFETCH(int, open);
    QFETCH(bool, quitting);
    QFETCH(QString, deleted);
    QFETCH(QString, remaining);
    QFETCH(int, reopenedNextLaunch);
    Scene scene;
    const QUuid space = scene.fixture.addSpace();
    for (int n = 1; n <= open; ++n) {
        scene.save(n);
        const QUuid claimed = scene.coordinator->claim().id;
        scene.coordinator->adopt(scene.window(QString::number(n)), claimed);
        // Gives each window a layout row so that the deletion of layouts with their window can be
        // seen. The row names the window's id, so the window has to be stored first.
        QVERIFY(scene.fixture.accepts("INSERT INTO zorvel_layouts VALUES (?, ?, ?)",
                                      {id(100 + n), UUIDText::format(claimed), UUIDText::format(space)}));
    }

    // Set after the windows are open and before the first one closes, since the coordinator asks
    // while it handles the closing.
    scene.quitting = quitting;
    QStringList answers;
    for (int n = 1; n <= open; ++n)
        answers << (scene.coordinator->windowClosed(uuid(n)) ? "yes" : "no");
    QCOMPARE(answers.join(','), deleted);
    QCOMPARE(scene.storedIds(), remaining);
    // A deleted window takes its layouts along.
    QCOMPARE(scene.fixture.number("SELECT count(*) FROM zorvel_layouts"), qint64(remaining.count(',') + 1));

    auto nextLaunch = scene.newCoordinator();
    nextLaunch->claim();
    // Starts at 1 for the window that made the claim above; the callback adds one for each further
    // record. Three kept records give 1 + 2 = 3.
    int opened = 1;
    nextLaunch->openRemainingWindows([&] { ++opened; });
    QCOMPARE(opened, reopenedNextLaunch);
}

// A deleted record must not come back from a later claim, while a kept one must, with its frame.
void RestorationTests::closedRecordIsClaimedAgainOnlyWhenKept()
{
    Scene scene;
    scene.save(1, QRectF(1, 1, 400, 300));
    scene.save(2, QRectF(2, 2, 400, 300));
    for (int n : {1, 2})
        scene.coordinator->adopt(scene.window(QString::number(n)), scene.coordinator->claim().id);

    QVERIFY(scene.coordinator->windowClosed(uuid(1)));
    // This record is claimed but never adopted, so it does not count as an open window, and window
    // 2 is still the last one below.
    const WindowSession afterDeleted = scene.coordinator->claim();
    QVERIFY(afterDeleted.id != uuid(1));
    QVERIFY(!afterDeleted.frame);

    QVERIFY(!scene.coordinator->windowClosed(uuid(2))); // the last open window
    const WindowSession again = scene.coordinator->claim();
    QCOMPARE(again.id, uuid(2));
    QCOMPARE(again.frame, std::optional(QRectF(2, 2, 400, 300)));
}

// `shown` is the window's frame after adoption and `recorded` the stored one. They differ when the
// stored frame lies on no screen.
void RestorationTests::adoptionAppliesStoredFrame_data()
{
    QTest::addColumn<std::optional<QRectF>>("stored");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QRectF>("shown");
    QTest::addColumn<std::optional<QRectF>>("recorded");
    // Must equal the frame that FakeWindow starts with by default, as it stands for a window left
    // where it was.
    const QRectF current(10, 10, 500, 400);
    QTest::newRow("stored frame applied") << std::optional(QRectF(100, 100, 800, 600)) << false
                                          << QRectF(100, 100, 800, 600) << std::optional(QRectF(100, 100, 800, 600));
    // The screen is 1920 by 1080. The width 3000 is cut to 1920, which puts x at 0; the height 600
    // fits, so the bottom edge gives y = 1080 - 600 = 480. The stored frame is not overwritten
    // with the corrected one.
    QTest::newRow("frame on no screen comes back onto the nearest one, at its nearest edge")
        << std::optional(QRectF(5000, 5000, 3000, 600)) << false << QRectF(0, 480, 1920, 600)
        << std::optional(QRectF(5000, 5000, 3000, 600));
    QTest::newRow("no stored frame: the current one is recorded")
        << std::optional<QRectF>() << false << current << std::optional(current);
    QTest::newRow("already in full screen: nothing applied or recorded")
        << std::optional(QRectF(100, 100, 800, 600)) << true << current << std::optional(QRectF(100, 100, 800, 600));
}

// The record asks for full screen in every row, so the window's own state decides whether a toggle
// follows.
void RestorationTests::adoptionAppliesStoredFrame()
{
    QFETCH(std::optional<QRectF>, stored);
    QFETCH(bool, fullScreen);
    QFETCH(QRectF, shown);
    QFETCH(std::optional<QRectF>, recorded);
    Scene scene;
    scene.save(1, stored, /*fullScreen=*/true);
    FakeWindow *window = scene.window("A");
    window->fullScreen = fullScreen;
    scene.coordinator->adopt(window, scene.coordinator->claim().id);
    QCOMPARE(window->frame(), shown);
    QCOMPARE(scene.storedFrame(1), recorded);

    // Queued for full screen only when not in it already.
    window->entryDelay = -1;
    // The toggle is due at 1500, so 5000 is well past it and past the 3 s wait for an entry. A
    // count of 1 also shows that a window that never reports entry is not toggled again.
    scene.clock->advanceTo(5000);
    QCOMPARE(scene.toggles.size(), fullScreen ? 0 : 1);
}

// Adopting the same window twice must change nothing, while adopting another one under the same id
// must cut off the first.
void RestorationTests::adoptionReplacesOnlyAnotherWindow()
{
    Scene scene;
    scene.save(1, QRectF(0, 0, 400, 300));
    FakeWindow *first = scene.window("A");
    scene.coordinator->adopt(first, uuid(1));
    // setFrame emits no signal, so nothing is scheduled to be written. The window now differs from
    // its record, and applying the record a second time would show.
    first->setFrame(QRectF(50, 50, 400, 300));
    scene.coordinator->adopt(first, uuid(1));
    // A count of 2 would mean that the second adoption connected the signals again.
    QCOMPARE(first->moveWatchers(), 1);
    QCOMPARE(first->frame(), QRectF(50, 50, 400, 300)); // the second report applies nothing

    // This move schedules a write. The clock has not advanced when the second window takes over,
    // so the write is still pending then.
    first->moveTo(QRectF(60, 60, 400, 300));
    FakeWindow *second = scene.window("B");
    scene.coordinator->adopt(second, uuid(1));
    QCOMPARE(first->moveWatchers(), 0);
    scene.clock->advanceTo(1000);
    // The first window's pending write was called off.
    QCOMPARE(scene.storedFrame(1), std::optional(QRectF(0, 0, 400, 300)));
    QCOMPARE(second->frame(), QRectF(0, 0, 400, 300));
}

// A new window opened from another one goes a step below and to the right of the window
// it was opened from (it opened exactly over it); a window with a stored frame takes that.
void RestorationTests::newWindowCascadesFromTheActiveOne()
{
    Scene scene;
    FakeWindow *first = scene.window("A");
    // The first claim finds nothing stored and gets a blank record, so the window keeps its
    // default frame until the move below.
    scene.coordinator->adopt(first, scene.coordinator->claim().id);
    const QRectF from(100, 80, 1000, 760);
    first->moveTo(from);
    first->active = true;
    FakeWindow *second = scene.window("B");
    const QUuid secondID = scene.coordinator->claim().id;
    scene.coordinator->adopt(second, secondID);
    // The size passed is the new window's own 500 by 400, not that of the window it came from. The
    // expected frame comes from the placement function itself, so the origin is checked separately
    // below.
    const QRectF cascaded = WindowFramePlacement::cascaded(from, QSizeF(500, 400), first->screens());
    QCOMPARE(second->frame(), cascaded);
    QCOMPARE(cascaded.topLeft(), from.topLeft() + QPointF(WindowFramePlacement::cascadeStep, WindowFramePlacement::cascadeStep));
    // The clock has not moved, so the cascaded frame was recorded during adoption, without the
    // usual pause.
    QCOMPARE(scene.store->window(secondID)->frame, std::optional(cascaded));

    // Restored with its own frame: it stays there.
    scene.save(3, QRectF(600, 300, 700, 500));
    FakeWindow *third = scene.window("C");
    scene.coordinator->adopt(third, uuid(3));
    QCOMPARE(third->frame(), QRectF(600, 300, 700, 500));

    // Opened as large as the screen, from a window that fills it: not given a frame that
    // fills the screen, which would maximize it.
    first->moveTo(QRectF(0, 0, 1920, 1080));
    const QRectF large(0, 0, 2400, 1500);
    scene.windows.push_back(std::make_unique<FakeWindow>(*scene.clock, scene.toggles, "D", large));
    FakeWindow *fourth = scene.windows.back().get();
    // An id with no record in the store, so there is no stored frame to apply and the window is
    // treated as a new one.
    scene.coordinator->adopt(fourth, QUuid::createUuid());
    QCOMPARE(fourth->frame(), large);
}

// A frame is written once 300 ms have passed without another change, and each move starts that
// wait again.
void RestorationTests::framesAreWrittenAfterThePause()
{
    Scene scene;
    scene.save(1, QRectF(0, 0, 400, 300));
    FakeWindow *window = scene.window("A");
    scene.coordinator->adopt(window, uuid(1));

    // Moves at 100, 200 and 300. The last one sets the write for 300 + 300 = 600; had the first
    // wait not been restarted, a frame would already be stored by 599.
    for (int step = 1; step <= 3; ++step) {
        scene.clock->advanceTo(step * 100);
        window->moveTo(QRectF(step * 10, 0, 400, 300));
    }
    scene.clock->advanceTo(599);
    QCOMPARE(scene.storedFrame(1), std::optional(QRectF(0, 0, 400, 300)));
    scene.clock->advanceTo(600);
    QCOMPARE(scene.storedFrame(1), std::optional(QRectF(30, 0, 400, 300)));

    // Resizing has no end notice here: it is written after the same pause.
    window->moveTo(QRectF(30, 0, 640, 480));
    // The resize happened at 600, so its write is due at 900 and nothing has changed at 899.
    scene.clock->advanceTo(899);
    QCOMPARE(scene.storedFrame(1), std::optional(QRectF(30, 0, 400, 300)));
    scene.clock->advanceTo(900);
    QCOMPARE(scene.storedFrame(1), std::optional(QRectF(30, 0, 640, 480)));

    // A write due while the window is in full screen records nothing.
    window->moveTo(QRectF(0, 0, 1920, 1080));
    window->fullScreen = true;
    // The move at 900 is due at 1200. The flag was set without emitting fullScreenEntered, so the
    // state has to be read when the write comes due.
    scene.clock->advanceTo(1500);
    QCOMPARE(scene.storedFrame(1), std::optional(QRectF(30, 0, 640, 480)));
}

// The clock is never advanced here, so each stored value must have been written while the signal
// was handled.
void RestorationTests::fullScreenChangesAreWrittenAtOnce()
{
    Scene scene;
    scene.save(1, QRectF(0, 0, 400, 300));
    FakeWindow *window = scene.window("A");
    scene.coordinator->adopt(window, uuid(1));

    window->fullScreen = true;
    emit window->fullScreenEntered();
    QVERIFY(scene.store->window(uuid(1))->isFullscreen);
    window->fullScreen = false;
    // Emits nothing by itself, so the new frame can reach the store just through the exit signal
    // that follows.
    window->setFrame(QRectF(5, 5, 400, 300));
    emit window->fullScreenExited();
    QCOMPARE(scene.store->window(uuid(1)), std::optional(WindowSession{uuid(1), QRectF(5, 5, 400, 300), false, {}}));

    // Signals of a closed window reach nothing.
    scene.coordinator->windowClosed(uuid(1));
    emit window->fullScreenEntered();
    // The closed window was the only one open, so its record was kept and can still be read.
    QVERIFY(!scene.store->window(uuid(1))->isFullscreen);
}

// Activations during launch are not recorded. The launch counts as settled 800 ms after the latest
// adoption.
void RestorationTests::lastActiveOnlyOnceSettled()
{
    Scene scene;
    scene.save(1);
    scene.save(2);
    FakeWindow *first = scene.window("A");
    FakeWindow *second = scene.window("B");
    scene.coordinator->adopt(first, scene.coordinator->claim().id);
    scene.clock->advanceTo(500);
    // Adopted at 500, which moves the settling from 800 to 1300. The activation at 1200 therefore
    // comes too early and the one at 1300 counts.
    scene.coordinator->adopt(second, scene.coordinator->claim().id); // restarts the settle wait
    scene.clock->advanceTo(1200);
    emit second->activated();
    QVERIFY(!scene.store->envelope().lastActiveID);
    scene.clock->advanceTo(1300);
    emit second->activated();
    QCOMPARE(scene.store->envelope().lastActiveID, std::optional(uuid(2)));

    // Once settled, a window that is active when taken over is recorded at once.
    FakeWindow *third = scene.window("C");
    // Set before the adoption and without an activated signal, so the coordinator has to ask the
    // window itself.
    third->active = true;
    const QUuid thirdID = scene.coordinator->claim().id;
    scene.coordinator->adopt(third, thirdID);
    QCOMPARE(scene.store->envelope().lastActiveID, std::optional(thirdID));
}

// `firstEntryDelay` is how long the first window takes to report full screen, with -1 for no
// report. `toggles` lists each toggle with its time, so "A@1500,B@1700" has B start as soon as A
// reports its entry, 200 ms after its toggle.
void RestorationTests::fullScreenWindowsReturnOneAtATime_data()
{
    QTest::addColumn<int>("firstEntryDelay");
    QTest::addColumn<bool>("closeSecond");
    QTest::addColumn<QString>("toggles");
    // Adopted at 0: the launch settles at 800 and the first toggle follows 700 ms later.
    QTest::newRow("the second follows the first's entry") << 200 << false << "A@1500,B@1700";
    // A never reports its entry, so B waits the full time: 1500 + 3000 = 4500.
    QTest::newRow("the second follows after 3 s without an entry") << -1 << false << "A@1500,B@4500";
    QTest::newRow("a window closed before its turn is skipped") << 200 << true << "A@1500";
}

// Adopts two windows whose records ask for full screen and reads the log of toggles after all
// waits have run out.
void RestorationTests::fullScreenWindowsReturnOneAtATime()
{
    QFETCH(int, firstEntryDelay);
    QFETCH(bool, closeSecond);
    QFETCH(QString, toggles);
    Scene scene;
    scene.save(1, QRectF(0, 0, 400, 300), true);
    scene.save(2, QRectF(0, 0, 400, 300), true);
    FakeWindow *first = scene.window("A");
    first->entryDelay = firstEntryDelay;
    scene.coordinator->adopt(first, uuid(1));
    scene.coordinator->adopt(scene.window("B"), uuid(2));
    if (closeSecond)
        scene.coordinator->windowClosed(uuid(2));
    // Far beyond the latest expected toggle at 4500, so an extra or repeated one would appear in
    // the log.
    scene.clock->advanceTo(10000);
    QCOMPARE(scene.toggles.join(','), toggles);
}

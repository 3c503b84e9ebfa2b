/*
 * Checks how MovePairer turns removed and added items into moves. Items pair by identity, with the
 * modification date as a second test for files and the rename flag for folders. What finds no
 * partner in its batch is held for a window of time, so a later batch can still complete the move;
 * after that a removal is reported and an addition is dropped. Age is read from a hand-set clock,
 * while the sweeps that look for expired items need the event loop to run.
 */
#include "WatchTests.h"

#include "ZorvelFiles/FileIndex/MovePairer.h"

#include <QTest>
#include <QTimeZone>

using namespace Zorvel;
using namespace std::chrono_literals;
using Item = MovePairer::Item;
using Move = MovePairer::Move;

// Lets the two types travel through the columns of the data table, which stores its values by meta
// type.
Q_DECLARE_METATYPE(Zorvel::MovePairer::Item)
Q_DECLARE_METATYPE(Zorvel::MovePairer::Move)

namespace {

// The dates lie a minute apart, so a test that mixes them means a file that was rewritten or
// replaced.
const QDateTime t1 = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
const QDateTime t2 = t1.addSecs(60);

// The first half of the identity is 1 for all items here, so two items share an identity exactly
// when their inode numbers match.
Item file(const QString &path, quint64 inode, std::optional<QDateTime> modified = t1)
{
    return {path, {1, inode}, modified, false, false};
}

Item folder(const QString &path, quint64 inode, bool wasRenamed = false, std::optional<QDateTime> modified = t1)
{
    return {path, {1, inode}, modified, true, wasRenamed};
}

// A clock that stands still until the test moves it.
struct ManualClock {
    std::chrono::nanoseconds now{0};
    MovePairer::Clock clock()
    {
        // The function reads the field through a pointer, so the pairer sees each later change of
        // `now`, and the clock must be declared before the pairer to outlive it.
        return [this] { return now; };
    }
};

QStringList paths(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items)
        result.append(item.path);
    return result;
}

} // namespace

void MovePairerTests::pairsWithinOneBatch_data()
{
    QTest::addColumn<QList<Item>>("removed");
    QTest::addColumn<QList<Item>>("added");
    QTest::addColumn<QList<Move>>("moves");
    QTest::addColumn<int>("heldRemovals");
    QTest::addColumn<int>("heldAdditions");

    QTest::newRow("rename") << QList{file("a.md", 1)} << QList{file("b.md", 1)}
                            << QList<Move>{{"a.md", "b.md", false}} << 0 << 0;
    // The inode matches but the dates are t1 and t2, so this is taken for a new file on a reused
    // inode, and both sides are held.
    QTest::newRow("inode reused by another file") << QList{file("a.md", 1, t1)} << QList{file("b.md", 1, t2)}
                                                  << QList<Move>{} << 1 << 1;
    // Two missing dates count as equal, while a date on one side only, as in the next row, counts
    // as different.
    QTest::newRow("no date on either side") << QList{file("a.md", 1, std::nullopt)} << QList{file("b.md", 1, std::nullopt)}
                                            << QList<Move>{{"a.md", "b.md", false}} << 0 << 0;
    QTest::newRow("date on one side only") << QList{file("a.md", 1, t1)} << QList{file("b.md", 1, std::nullopt)}
                                           << QList<Move>{} << 1 << 1;
    QTest::newRow("folder without rename flag") << QList{folder("d", 2, false)} << QList{folder("e", 2)}
                                                << QList<Move>{} << 1 << 1;
    // The flag on the removed folder is what allows the pairing. The dates differ and are ignored,
    // since a folder's date changes with its children.
    QTest::newRow("folder with rename flag") << QList{folder("d", 2, true, t1)} << QList{folder("e", 2, false, t2)}
                                             << QList<Move>{{"d", "e", true}} << 0 << 0;
    // A removal is used up by its first match in list order, so "c.md" stays behind as one held
    // addition.
    QTest::newRow("two additions, one removal") << QList{file("a.md", 1)} << QList{file("b.md", 1), file("c.md", 1)}
                                                << QList<Move>{{"a.md", "b.md", false}} << 0 << 1;
    QTest::newRow("different identities") << QList{file("a.md", 1)} << QList{file("b.md", 2)}
                                          << QList<Move>{} << 1 << 1;
}

void MovePairerTests::pairsWithinOneBatch()
{
    QFETCH(QList<Item>, removed);
    QFETCH(QList<Item>, added);
    QFETCH(QList<Move>, moves);
    QFETCH(int, heldRemovals);
    QFETCH(int, heldAdditions);

    ManualClock clock;
    MovePairer pairer(500ms, clock.clock());
    QCOMPARE(pairer.reconcile(removed, added), moves);
    QCOMPARE(pairer.heldRemovalCount(), heldRemovals);
    QCOMPARE(pairer.heldAdditionCount(), heldAdditions);
    // A sweep is scheduled only while something is held.
    QCOMPARE(pairer.isSweepPending(), heldRemovals + heldAdditions > 0);
}

void MovePairerTests::pairsAcrossBatches_data()
{
    QTest::addColumn<bool>("removalFirst");
    QTest::newRow("removal, then addition") << true;
    QTest::newRow("addition, then removal") << false;
}

void MovePairerTests::pairsAcrossBatches()
{
    QFETCH(bool, removalFirst);
    ManualClock clock;
    MovePairer pairer(500ms, clock.clock());
    QList<Item> unpaired;
    pairer.onUnpairedRemoval = [&](const Item &item) { unpaired.append(item); };

    const QList<Item> removal{file("/r/a.md", 7)}, addition{file("/r/sub/a.md", 7)};
    QVERIFY(pairer.reconcile(removalFirst ? removal : QList<Item>{}, removalFirst ? QList<Item>{} : addition).isEmpty());
    // 200 ms is inside the 500 ms window, so the item from the first batch is still held.
    clock.now = 200ms;
    const QList<Move> moves = pairer.reconcile(removalFirst ? QList<Item>{} : removal, removalFirst ? addition : QList<Item>{});
    // The move runs from the removed to the added path whichever batch came first.
    QCOMPARE(moves, (QList<Move>{{"/r/a.md", "/r/sub/a.md", false}}));
    QCOMPARE(pairer.heldRemovalCount() + pairer.heldAdditionCount(), 0);

    clock.now = 2s;
    QTest::qWait(20);
    QVERIFY(unpaired.isEmpty());
}

void MovePairerTests::reportsLoneRemovalOnceTheWindowHasPassed()
{
    ManualClock clock;
    MovePairer pairer(30ms, clock.clock());
    QList<Item> unpaired;
    pairer.onUnpairedRemoval = [&](const Item &item) { unpaired.append(item); };

    QVERIFY(pairer.reconcile({file("/r/gone.md", 3)}, {}).isEmpty());
    clock.now = 29ms; // younger than the window: sweeps keep it
    // Real time passes here so that sweeps can run, but the item's age still follows the manual
    // clock and stays at 29 ms.
    QTest::qWait(100);
    QVERIFY(unpaired.isEmpty());
    QCOMPARE(pairer.heldRemovalCount(), 1);

    clock.now = 30ms; // exactly the window's age: expired
    QTRY_COMPARE(unpaired.size(), 1);
    QCOMPARE(unpaired.first().path, QStringLiteral("/r/gone.md"));
    QCOMPARE(pairer.heldRemovalCount(), 0);
    QVERIFY(!pairer.isSweepPending());
}

void MovePairerTests::forgetsLoneAdditions()
{
    ManualClock clock;
    MovePairer pairer(30ms, clock.clock());
    bool reported = false;
    pairer.onUnpairedRemoval = [&](const Item &) { reported = true; };

    QVERIFY(pairer.reconcile({}, {file("/r/new.md", 4)}).isEmpty());
    clock.now = 30ms;
    // The addition expires at the same age as a removal would, but without a call to the handler:
    // a lone addition is simply a new file.
    QTRY_COMPARE(pairer.heldAdditionCount(), 0);
    QVERIFY(!reported);
    // Once forgotten, its removal no longer pairs.
    QVERIFY(pairer.reconcile({file("/r/old.md", 4)}, {}).isEmpty());
}

void MovePairerTests::oneSweepAtATime()
{
    ManualClock clock;
    MovePairer pairer(50ms, clock.clock());
    QStringList unpaired;
    pairer.onUnpairedRemoval = [&](const Item &item) { unpaired.append(item.path); };

    pairer.reconcile({file("/r/one.md", 1)}, {});
    QVERIFY(pairer.isSweepPending());
    clock.now = 30ms;
    // Held from 30 ms on, so at 50 ms it is 20 ms old while the first item has reached the window
    // of 50 ms. It falls due at 80 ms.
    pairer.reconcile({file("/r/two.md", 2)}, {});
    QVERIFY(pairer.isSweepPending());

    clock.now = 50ms; // only the first is due
    QTRY_COMPARE(unpaired, QStringList{"/r/one.md"});
    QVERIFY(pairer.isSweepPending()); // rescheduled from the oldest item left
    QCOMPARE(pairer.heldRemovalCount(), 1);

    clock.now = 80ms;
    QTRY_COMPARE(unpaired, (QStringList{"/r/one.md", "/r/two.md"}));
    QVERIFY(!pairer.isSweepPending());
}

void MovePairerTests::folderRenamedWhileChildrenChange()
{
    ManualClock clock;
    MovePairer pairer(500ms, clock.clock());
    // The folder's own date moved on with its children; a child was renamed inside
    // it, another was rewritten during the move, and a third is new.
    const QList<Item> removed{folder("/r/d", 10, true, t1), file("/r/d/x.md", 11, t1), file("/r/d/m.md", 13, t1)};
    const QList<Item> added{folder("/r/e", 10, false, t2), file("/r/e/y.md", 11, t1), file("/r/e/m.md", 13, t2),
                            file("/r/e/new.md", 12, t2)};

    // The static pairing works on the two lists alone and holds nothing, so it shows the leftovers
    // by path before the same lists go through reconcile().
    const MovePairer::Result within = MovePairer::pair(removed, added);
    // The folder pairs by inode 10 and its rename flag, and the renamed child by inode 11 and the
    // equal date t1. The parent's move does not stand in for its children, which are matched one
    // by one.
    QCOMPARE(within.moves, (QList<Move>{{"/r/d", "/r/e", true}, {"/r/d/x.md", "/r/e/y.md", false}}));
    // Inode 13 appears on both sides, but with t1 and t2, so the rewritten child stays unmatched
    // in both lists.
    QCOMPARE(paths(within.unmatchedRemovals), QStringList{"/r/d/m.md"});
    QCOMPARE(paths(within.unmatchedAdditions), (QStringList{"/r/e/m.md", "/r/e/new.md"}));

    QCOMPARE(pairer.reconcile(removed, added), within.moves);
    QCOMPARE(pairer.heldRemovalCount(), 1);
    QCOMPARE(pairer.heldAdditionCount(), 2);
}

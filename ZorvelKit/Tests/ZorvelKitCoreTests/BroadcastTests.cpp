/*
 * Tests how values are delivered to registered handlers and how a registration ends. Broadcast
 * delivers to the handlers present at the start, in the order they were added; its remove acts at
 * once, while the callback from subscribe waits for the event loop. TokenBroadcaster ties a
 * registration to the lifetime of an EventToken instead.
 */
#include "ZorvelKitCoreTests.h"

#include "ZorvelKitCore/Broadcast.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace Zorvel;

void BroadcastTests::tokensCountUpAndAreNeverReused()
{
    Broadcast<int> bus;
    QVERIFY(bus.isEmpty());
    const auto t0 = bus.add([](int) {});
    const auto t1 = bus.add([](int) {});
    const auto t2 = bus.add([](int) {});
    QCOMPARE(t0.id, 0);
    QCOMPARE(t1.id, 1);
    QCOMPARE(t2.id, 2);
    QVERIFY(!bus.isEmpty());
    // The newest handler is removed on purpose. An id taken from the number of handlers would be 2
    // again, and an old token could then remove someone else's handler.
    bus.remove(t2);
    QCOMPARE(bus.add([](int) {}).id, 3);
}

void BroadcastTests::removingUnknownTokensChangesNothing()
{
    Broadcast<int> bus;
    bus.broadcast(1); // no handler: nothing happens
    int calls = 0;
    const auto token = bus.add([&](int) { ++calls; });
    bus.remove(token);
    bus.remove(token);
    QVERIFY(bus.isEmpty());
    const auto kept = bus.add([&](int) { ++calls; });
    // This id was never handed out, so the handler that is still registered must stay and be
    // called.
    bus.remove(Broadcast<int>::Token{42});
    bus.broadcast(1);
    QCOMPARE(calls, 1);
    bus.remove(kept);
    QVERIFY(bus.isEmpty());
}

void BroadcastTests::deliveryRunsOverACopy()
{
    Broadcast<int> bus;
    QList<QString> log;
    Broadcast<int>::Token later;
    bool added = false;
    bus.add([&](int v) {
        log << QStringLiteral("first %1").arg(v);
        // The removal takes effect for the next delivery only: "later 1" is still logged, but
        // there is no "later 2". The handler added below is likewise first called with 2.
        bus.remove(later);
        if (!added) {
            added = true;
            bus.add([&](int v2) { log << QStringLiteral("added %1").arg(v2); });
        }
    });
    later = bus.add([&](int v) { log << QStringLiteral("later %1").arg(v); });
    bus.broadcast(1);
    bus.broadcast(2);
    QCOMPARE(log, (QList<QString>{"first 1", "later 1", "first 2", "added 2"}));
}

void BroadcastTests::nestedBroadcastCompletesBeforeTheNextHandler()
{
    Broadcast<int> bus;
    QList<QString> log;
    bus.add([&](int v) {
        log << QStringLiteral("a%1").arg(v);
        // Without this condition the handler would call itself without end.
        if (v == 1)
            bus.broadcast(2);
    });
    bus.add([&](int v) { log << QStringLiteral("b%1").arg(v); });
    bus.broadcast(1);
    // The inner delivery of 2 runs to its end inside the first handler, so the second handler sees
    // 2 before 1.
    QCOMPARE(log, (QList<QString>{"a1", "a2", "b2", "b1"}));
}

void BroadcastTests::sameCallbackTwiceIsCalledTwice()
{
    Broadcast<QString> bus;
    int calls = 0;
    const auto handler = [&](const QString &) { ++calls; };
    bus.add(handler);
    bus.add(handler);
    bus.broadcast(QStringLiteral("x"));
    QCOMPARE(calls, 2);
}

void BroadcastTests::subscribeCancelIsDeferredToTheEventLoop()
{
    Broadcast<int> bus;
    int calls = 0;
    const auto cancel = bus.subscribe([&](int) { ++calls; });
    cancel();
    cancel(); // a second removal finds nothing
    // The cancel is only queued so far, so the handler is still registered and receives the 1. It
    // goes when processEvents runs the queued removal.
    QVERIFY(!bus.isEmpty());
    bus.broadcast(1);
    QCOMPARE(calls, 1);
    QCoreApplication::processEvents();
    QVERIFY(bus.isEmpty());
    bus.broadcast(2);
    QCOMPARE(calls, 1);
}

void BroadcastTests::cancelCallbacksOutliveTheirBroadcaster()
{
    // Both are declared outside the block so that they outlive their broadcasters. The calls after
    // it must then do nothing, and the test passes by getting through them.
    std::function<void()> cancel;
    std::unique_ptr<EventToken> token;
    {
        Broadcast<int> bus;
        cancel = bus.subscribe([](int) {});
        TokenBroadcaster<int> tokens;
        token = std::make_unique<EventToken>(tokens.subscribe([](int) {}));
    }
    cancel();
    QCoreApplication::processEvents();
    token->invalidate();
    token.reset();
}

void BroadcastTests::eventTokenCancelsExactlyOnce()
{
    int cancels = 0;
    {
        EventToken token([&] { ++cancels; });
        QVERIFY(token.isActive());
        token.invalidate();
        token.invalidate();
        QVERIFY(!token.isActive());
    }
    // Two explicit calls and the destructor together cancel once.
    QCOMPARE(cancels, 1);
    {
        EventToken token([&] { ++cancels; });
        // Both tokens are destroyed at the end of the block, but a moved-from token has nothing
        // left to cancel, so the count rises by one, from 1 to 2.
        EventToken moved = std::move(token);
    }
    QCOMPARE(cancels, 2);
}

void BroadcastTests::tokenBroadcasterRemovesAtOnceEvenDuringDelivery()
{
    TokenBroadcaster<int> bus;
    QList<int> first;
    QList<int> second;
    // Declared before the first subscription because that handler captures it by reference; it is
    // filled in before the first broadcast.
    std::unique_ptr<EventToken> secondToken;
    auto firstToken = bus.subscribe([&](int v) {
        first << v;
        secondToken.reset(); // release: removed at once, but this delivery still reaches it
    });
    secondToken = std::make_unique<EventToken>(bus.subscribe([&](int v) { second << v; }));
    bus.broadcast(1);
    bus.broadcast(2);
    QCOMPARE(first, (QList<int>{1, 2}));
    QCOMPARE(second, (QList<int>{1}));
    // No event loop runs between this and the next broadcast, so the removal must be immediate.
    firstToken.invalidate();
    bus.broadcast(3);
    QCOMPARE(first, (QList<int>{1, 2}));
}

/*
 * Tests how a broadcaster hands a value to the callbacks registered under a string key.
 * subscribe() answers a token made of an id and the key, and unsubscribe() removes an entry when
 * both match. The callbacks have run by the time broadcast() returns, so each test compares what
 * they collected straight afterwards. A broadcast works on the list as it was at its start;
 * changes made by a callback count from the next one on.
 */
#include "Markloom/EventBroadcaster.h"

#include <QSet>
#include <QTest>

using namespace Markloom;

class EventBroadcasterTests : public QObject {
    Q_OBJECT
private slots:
    void callsTheKeysCallbacksInRegistrationOrder()
    {
        EventBroadcaster<int> broadcaster;
        QStringList calls;
        broadcaster.subscribe(QStringLiteral("a"), [&](int v) { calls << QStringLiteral("a1:%1").arg(v); });
        broadcaster.subscribe(QStringLiteral("b"), [&](int v) { calls << QStringLiteral("b:%1").arg(v); });
        // Registered after "b" but under "a" again: it has to run after a1, and "b" must stay
        // silent.
        broadcaster.subscribe(QStringLiteral("a"), [&](int v) { calls << QStringLiteral("a2:%1").arg(v); });
        broadcaster.broadcast(QStringLiteral("a"), 7);
        // A key without callbacks: nothing is called and nothing fails.
        broadcaster.broadcast(QStringLiteral("none"), 8);
        QCOMPARE(calls, (QStringList{"a1:7", "a2:7"}));
    }

    void eachRegistrationIsRemovedByItsOwnToken()
    {
        EventBroadcaster<int> broadcaster;
        int calls = 0;
        // The same callable is registered twice on purpose, so the token is the one thing that
        // tells the two apart.
        auto handler = [&](int) { ++calls; };
        const EventSubscription first = broadcaster.subscribe(QStringLiteral("k"), handler);
        const EventSubscription second = broadcaster.subscribe(QStringLiteral("k"), handler);
        QVERIFY(first != second);
        // Tokens can be hashed, and equal ones fall together: three go in, two remain.
        QCOMPARE(QSet<EventSubscription>({first, second, first}).size(), 2);
        broadcaster.broadcast(QStringLiteral("k"), 0);
        QCOMPARE(calls, 2);
        broadcaster.unsubscribe(first);
        // A token that is used up has to do nothing. If it took the remaining entry instead, the
        // count below would stay at 2.
        broadcaster.unsubscribe(first);
        broadcaster.broadcast(QStringLiteral("k"), 0);
        QCOMPARE(calls, 3);
        broadcaster.unsubscribe(second);
        broadcaster.broadcast(QStringLiteral("k"), 0);
        QCOMPARE(calls, 3);
        QVERIFY(broadcaster.hasKey(QStringLiteral("k"))); // the key stays, with an empty list
        QCOMPARE(broadcaster.count(QStringLiteral("k")), 0);
    }

    void foreignOrMislabelledTokensRemoveNothingAndCreateNoKey()
    {
        EventBroadcaster<int> broadcaster;
        EventBroadcaster<int> other;
        int calls = 0;
        const EventSubscription token = broadcaster.subscribe(QStringLiteral("k"), [&](int) { ++calls; });
        // The key is the same but the token comes from another broadcaster, so it must not match
        // the entry here.
        broadcaster.unsubscribe(other.subscribe(QStringLiteral("k"), [](int) {}));
        // The right id under the wrong key: it removes nothing, and looking for that key must not
        // create it.
        broadcaster.unsubscribe(EventSubscription{token.id, QStringLiteral("elsewhere")});
        QVERIFY(!broadcaster.hasKey(QStringLiteral("elsewhere")));
        broadcaster.broadcast(QStringLiteral("k"), 0);
        QCOMPARE(calls, 1);
    }

    void deliveryRunsOverASnapshot()
    {
        EventBroadcaster<int> broadcaster;
        QStringList calls;
        // Declared ahead of the callback, which captures both by reference; they are filled before
        // the first broadcast reads them.
        EventSubscription second;
        EventSubscription self;
        self = broadcaster.subscribe(QStringLiteral("k"), [&](int v) {
            calls << QStringLiteral("first:%1").arg(v);
            if (v == 1) {
                // The callback still uses its captures after this line, so the copy being run has
                // to outlive its registration.
                broadcaster.unsubscribe(self);   // removing itself
                broadcaster.unsubscribe(second); // and one not yet reached
                broadcaster.subscribe(QStringLiteral("k"), [&](int w) { calls << QStringLiteral("late:%1").arg(w); });
                broadcaster.broadcast(QStringLiteral("other"), 5); // nested, runs to completion first
            }
        });
        second = broadcaster.subscribe(QStringLiteral("k"), [&](int v) { calls << QStringLiteral("second:%1").arg(v); });
        broadcaster.subscribe(QStringLiteral("other"), [&](int v) { calls << QStringLiteral("other:%1").arg(v); });

        broadcaster.broadcast(QStringLiteral("k"), 1);
        // The nested broadcast finishes inside the first callback, so other:5 comes before
        // second:1. The second callback still runs though it was removed, and the late one does
        // not, as it was added after the start.
        QCOMPARE(calls, (QStringList{"first:1", "other:5", "second:1"}));
        calls.clear();
        broadcaster.broadcast(QStringLiteral("k"), 2);
        // Now the changes show: both old callbacks are gone and the late one is left.
        QCOMPARE(calls, (QStringList{"late:2"}));
    }
};

#include "EventBroadcasterTests.moc"
// The .moc include above has to stay in this source file, as the class with Q_OBJECT is declared
// here.
QObject *makeEventBroadcasterTests() { return new EventBroadcasterTests; }

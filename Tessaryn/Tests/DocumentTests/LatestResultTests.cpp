/*
 * Checks that a LatestResult delivers only the run started last, on the receiver's thread, and
 * nothing once that run is invalidated or the receiver is gone. Semaphores hold the work back
 * until the test has done its part, so the order of events does not hang on timing.
 */
#include "DocumentTests.h"

#include "Core/Concurrency/LatestResult.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Tessaryn;

void LatestResultTests::onlyTheLatestRunIsDelivered()
{
    QObject receiver;
    LatestResult latest;
    QStringList delivered;
    QList<QThread *> threads;
    const auto deliver = [&](const QString &result) {
        delivered << result;
        threads << QThread::currentThread();
    };

    // The first run finishes after the second: its result is dropped all the same.
    QSemaphore firstMayFinish;
    latest.start(&receiver, [&firstMayFinish] {
        firstMayFinish.acquire();
        return QStringLiteral("first");
    }, deliver);
    latest.start(&receiver, [] { return QStringLiteral("second"); }, deliver);
    QTRY_COMPARE(delivered, QStringList{"second"});
    firstMayFinish.release();
    // Children of the receiver stand for runs still under way. Without this wait the next
    // comparison could pass before the dropped run had ended.
    QTRY_VERIFY(receiver.findChildren<QObject *>().isEmpty()); // both runs are over
    QCOMPARE(delivered, QStringList{"second"});
    QCOMPARE(threads, QList<QThread *>{receiver.thread()});

    // A run invalidated while it works delivers nothing; the next one does.
    QSemaphore mayFinish;
    latest.start(&receiver, [&mayFinish] {
        mayFinish.acquire();
        return QStringLiteral("invalidated");
    }, deliver);
    const quint64 before = latest.generation();
    latest.invalidate();
    QVERIFY(latest.generation() > before);
    mayFinish.release();
    QTRY_VERIFY(receiver.findChildren<QObject *>().isEmpty());
    QCOMPARE(delivered, QStringList{"second"});
    latest.start(&receiver, [] { return QStringLiteral("third"); }, deliver);
    QTRY_COMPARE(delivered, (QStringList{"second", "third"}));
}

void LatestResultTests::aGoneReceiverIsNeverCalled()
{
    LatestResult latest;
    bool called = false;
    QSemaphore mayFinish;
    QSemaphore finished;
    auto receiver = std::make_unique<QObject>();
    latest.start(receiver.get(), [&mayFinish, &finished] {
        mayFinish.acquire();
        finished.release();
        return 1;
    }, [&called](int) { called = true; });
    // The work is still blocked here, so the receiver is certain to go before there is a result.
    receiver.reset();
    mayFinish.release();
    // The work releases this before it returns, so the wait below leaves time for a wrong delivery
    // to show.
    QVERIFY(finished.tryAcquire(1, 5000));
    QTest::qWait(50);
    QVERIFY(!called);
}

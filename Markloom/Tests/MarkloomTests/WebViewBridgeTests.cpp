#include "MarkloomTestSupport/FakeScriptHost.h"

#include "Markloom/WebViewBridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace Markloom;

namespace {

struct Probe {
    static constexpr char type[] = "x";
    QString callbackId;
    QVariantMap payload;
    static Probe decode(const Decoder &decoder)
    {
        const KeyedContainer container = decoder.container();
        return Probe{container.decodeIfPresent<QString>(QStringLiteral("callbackId")).value_or(QString()),
                     decoder.value().toMap()};
    }
};

QVariantMap message(const QVariant &type, const QVariant &payload = {})
{
    QVariantMap body{{"type", type}};
    if (payload.isValid())
        body.insert(QStringLiteral("payload"), payload);
    return body;
}

// The JSON argument of a "<global>._bridge.<entry>(…)" script.
QJsonObject argumentOf(const QString &script, const QString &entry)
{
    const QString prefix = QStringLiteral("window.Markloom._bridge.") + entry + QLatin1Char('(');
    if (!script.startsWith(prefix) || !script.endsWith(QLatin1Char(')')))
        return {};
    return QJsonDocument::fromJson(script.mid(prefix.size(), script.size() - prefix.size() - 1).toUtf8()).object();
}

// Captures what is written to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        m_ok = pipe(m_pipe) == 0;
        if (m_ok)
            dup2(m_pipe[1], STDOUT_FILENO);
    }
    QByteArray finish()
    {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        QByteArray text;
        if (!m_ok)
            return text;
        close(m_pipe[1]);
        char buffer[4096];
        for (ssize_t n; (n = read(m_pipe[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        close(m_pipe[0]);
        return text;
    }

private:
    int m_saved = -1;
    int m_pipe[2] = {-1, -1};
    bool m_ok = false;
};

} // namespace

class WebViewBridgeTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_bridge = std::make_unique<WebViewBridge>(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"));
        m_host = new FakeScriptHost(m_bridge.get());
        m_bridge->setScriptHost(m_host);
    }

    void routesEventsAndRequests_data()
    {
        QTest::addColumn<QString>("handlerName");
        QTest::addColumn<QVariant>("body");
        QTest::addColumn<QString>("route");       // "event", "request" or "none"
        QTest::addColumn<QVariantMap>("payload"); // as the receiver sees it

        QTest::newRow("text callbackId is a request") << "tessaryn" << QVariant(message("x", QVariantMap{{"callbackId", "c1"}, {"a", 1}}))
                                                      << "request" << QVariantMap{{"callbackId", "c1"}, {"a", 1}};
        QTest::newRow("numeric callbackId is an event") << "tessaryn" << QVariant(message("x", QVariantMap{{"callbackId", 3}, {"a", 1}}))
                                                        << "event" << QVariantMap{{"a", 1}};
        QTest::newRow("no payload") << "tessaryn" << QVariant(message("x")) << "event" << QVariantMap{};
        QTest::newRow("text payload") << "tessaryn" << QVariant(message("x", "text")) << "event" << QVariantMap{};
        QTest::newRow("no type") << "tessaryn" << QVariant(QVariantMap{{"payload", QVariantMap{}}}) << "none" << QVariantMap{};
        QTest::newRow("numeric type") << "tessaryn" << QVariant(message(5)) << "none" << QVariantMap{};
        QTest::newRow("body not a map") << "tessaryn" << QVariant(QVariantList{}) << "none" << QVariantMap{};
        QTest::newRow("other handler name") << "other" << QVariant(message("x")) << "none" << QVariantMap{};
    }

    void routesEventsAndRequests()
    {
        QFETCH(QString, handlerName);
        QFETCH(QVariant, body);
        QFETCH(QString, route);
        QFETCH(QVariantMap, payload);

        QList<QVariantMap> events;
        QList<QVariantMap> requests;
        m_bridge->subscribe<Probe>([&](const Probe &probe) { events << probe.payload; });
        m_bridge->handle<Probe>([&](const Probe &probe, WebViewBridge::Reply) { requests << probe.payload; });
        m_bridge->receiveMessage(handlerName, body);
        QCoreApplication::processEvents();

        QCOMPARE(events, route == u"event" ? QList<QVariantMap>{payload} : QList<QVariantMap>{});
        QCOMPARE(requests, route == u"request" ? QList<QVariantMap>{payload} : QList<QVariantMap>{});
    }

    void eachHandlerRepliesToTheRequest()
    {
        // Two handlers may answer one callback id; one returns a value, one nothing.
        m_bridge->handle<Probe>([](const Probe &, WebViewBridge::Reply reply) { reply(QVariantMap{{"n", 2}}); });
        m_bridge->handle<Probe>([](const Probe &, WebViewBridge::Reply reply) { reply(QVariant()); });
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message("x", QVariantMap{{"callbackId", "c7"}}));
        QTRY_COMPARE(m_host->scripts.size(), 2);
        const QJsonObject first = argumentOf(m_host->scripts.at(0), QStringLiteral("handleResponse"));
        const QJsonObject second = argumentOf(m_host->scripts.at(1), QStringLiteral("handleResponse"));
        QCOMPARE(first, (QJsonObject{{"callbackId", "c7"}, {"result", QJsonObject{{"n", 2}}}}));
        QCOMPARE(second, (QJsonObject{{"callbackId", "c7"}}));
    }

    void unanswerableRequestsGetNoReply()
    {
        WebViewBridge::Reply kept;
        m_bridge->handle<EditorError>([](const EditorError &, WebViewBridge::Reply reply) { reply(qQNaN()); });
        m_bridge->handle<Probe>([&](const Probe &, WebViewBridge::Reply reply) { kept = reply; });
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message("error", QVariantMap{{"callbackId", "a"}}));        // does not decode
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message("error", QVariantMap{{"callbackId", "b"}, {"message", "m"}})); // NaN result
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message("nobody", QVariantMap{{"callbackId", "c"}}));
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message("x", QVariantMap{{"callbackId", "d"}}));
        QTest::qWait(10);
        QVERIFY(m_host->scripts.isEmpty());
        // A reply sent twice goes out once.
        kept(1);
        kept(2);
        QCOMPARE(m_host->scripts.size(), 1);
    }

    void nativeDispatchReachesEventSubscribersOnly()
    {
        QList<QVariantMap> events;
        int requests = 0;
        m_bridge->subscribe<Probe>([&](const Probe &probe) { events << probe.payload; });
        m_bridge->handle<Probe>([&](const Probe &, WebViewBridge::Reply) { ++requests; });
        m_bridge->dispatch(QStringLiteral("x"), {{"callbackId", "c"}, {"a", 1}});
        QCoreApplication::processEvents();
        QCOMPARE(events, (QList<QVariantMap>{{{"a", 1}}}));
        QCOMPARE(requests, 0);
    }

    void callsBuildDispatchScriptsWithJson()
    {
        m_bridge->call(QStringLiteral("setMarkdown"), {QStringLiteral("# \"quoted\" </script>")});
        m_bridge->call(QStringLiteral("focus"));
        m_bridge->call(QStringLiteral("bad"), {qInf()}); // cannot be serialised: nothing is sent
        QCOMPARE(m_host->scripts.size(), 2);
        QCOMPARE(argumentOf(m_host->scripts.at(0), QStringLiteral("dispatch")),
                 (QJsonObject{{"method", "setMarkdown"}, {"args", QJsonArray{"# \"quoted\" </script>"}}}));
        QCOMPARE(argumentOf(m_host->scripts.at(1), QStringLiteral("dispatch")),
                 (QJsonObject{{"method", "focus"}, {"args", QJsonArray{}}}));
    }

    void awaitedCallsYieldThePagesValue()
    {
        m_host->outcomes = {ScriptHost::Outcome{42.0, std::nullopt},
                            ScriptHost::Outcome{QVariant::fromValue(nullptr), std::nullopt},
                            ScriptHost::Outcome{QVariant(), QStringLiteral("TypeError: boom")}};
        QVariantList results;
        StdoutCapture capture;
        for (int i = 0; i < 3; ++i)
            m_bridge->callAsync(QStringLiteral("m"), {}, [&](const QVariant &value) { results << value; });
        QTRY_COMPARE(results.size(), 3);
        QCOMPARE(capture.finish(), QByteArray("[Markloom] JavaScript error: TypeError: boom\n"));
        QCOMPARE(results, (QVariantList{42.0, QVariant(), QVariant()}));

        // Unserialisable arguments, or no page: nothing at once, the page untouched.
        m_host->scripts.clear();
        m_bridge->callAsync(QStringLiteral("m"), {qQNaN()}, [&](const QVariant &value) { results << value; });
        m_bridge->setScriptHost(nullptr);
        m_bridge->callAsync(QStringLiteral("m"), {}, [&](const QVariant &value) { results << value; });
        m_bridge->call(QStringLiteral("m"));
        QCOMPARE(results.size(), 5);
        QVERIFY(m_host->scripts.isEmpty());
    }

    void aTextInPartsReachesThePageWholeBeforeLaterCalls()
    {
        // Two parts and a bit; the first cut falls between the halves of an emoji.
        QString following(WebViewBridge::partLength - 1, QLatin1Char('a'));
        following += QString::fromUtf8("\xF0\x9F\x98\x80") + QString(WebViewBridge::partLength, QLatin1Char('b'));
        m_bridge->callFollowedBy(QStringLiteral("setMarkdown"), {QStringLiteral("start")}, QStringLiteral("appendMarkdown"),
                                 following);
        m_bridge->call(QStringLiteral("focusEditor"));
        QVariantList answers;
        m_bridge->callAsync(QStringLiteral("getMarkdown"), {}, [&](const QVariant &value) { answers << value; });
        QCOMPARE(m_host->scripts.size(), 1); // the parts go at later turns, the calls after them
        QTRY_COMPARE(m_host->scripts.size(), 6);
        QStringList methods;
        QString joined;
        for (const QString &script : std::as_const(m_host->scripts)) {
            const QJsonObject call = argumentOf(script, QStringLiteral("dispatch"));
            methods << call.value(QStringLiteral("method")).toString();
            if (methods.last() == QStringLiteral("appendMarkdown")) {
                const QString part = call.value(QStringLiteral("args")).toArray().at(0).toString();
                QVERIFY(!part.isEmpty() && !part.front().isLowSurrogate() && !part.back().isHighSurrogate());
                joined += part;
            }
        }
        QCOMPARE(methods, (QStringList{"setMarkdown", "appendMarkdown", "appendMarkdown", "appendMarkdown", "focusEditor",
                                       "getMarkdown"}));
        QVERIFY(joined == following);
        QTRY_COMPARE(answers.size(), 1);
    }

    // The page ends while a text's parts are still going, with calls and a request's answer
    // behind them: those who drive the page hear of the end before any call is failed, every
    // waiting call gets its one answer (none), and nothing of that life reaches the page loaded
    // next, nor is anything its last words say heard.
    void aPageThatEndsTakesNothingMoreOfItsLife()
    {
        QStringList heard;
        connect(m_bridge.get(), &WebViewBridge::pageLifeChanged, this, [&](PageLife::State state) {
            heard << QString::fromLatin1(QMetaEnum::fromType<PageLife::State>().valueToKey(int(state)));
        });
        m_bridge->subscribe<Probe>([&](const Probe &) { heard << QStringLiteral("event"); });
        WebViewBridge::Reply late;
        m_bridge->handle<Probe>([&](const Probe &, WebViewBridge::Reply reply) { late = std::move(reply); });
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("x"), QVariantMap{{"callbackId", "cb1"}}));
        QTRY_VERIFY(late);

        m_bridge->callFollowedBy(QStringLiteral("setMarkdown"), {QStringLiteral("start")}, QStringLiteral("appendMarkdown"),
                                 QString(2 * WebViewBridge::partLength, QLatin1Char('a')));
        m_bridge->callAsync(QStringLiteral("getMarkdown"), {}, [&](const QVariant &value) {
            heard << (value.isValid() ? QStringLiteral("answered") : QStringLiteral("none"));
        });
        m_bridge->afterCallsRun([&](bool ran) { heard << (ran ? QStringLiteral("ran") : QStringLiteral("not run")); });
        m_host->life().pageEnded();
        QCOMPARE(heard, (QStringList{"ended", "none", "not run"}));
        // While it is gone: nothing goes, awaited calls get none at once, its words are not heard.
        m_bridge->call(QStringLiteral("focusEditor"));
        m_bridge->callAsync(QStringLiteral("getMarkdown"), {}, [&](const QVariant &) { heard << QStringLiteral("none at once"); });
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("x")));
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("ready")));
        late(QStringLiteral("for the page that ended"));
        QCOMPARE(heard, (QStringList{"ended", "none", "not run", "none at once"}));
        QCOMPARE(m_host->life().state(), PageLife::State::ended);

        // The page loaded again: its own account moves its life on, and it gets only what is
        // sent from now on.
        m_host->life().loadStarted();
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("listening")));
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("ready")));
        m_bridge->call(QStringLiteral("focusEditor"));
        QTest::qWait(10);
        QCOMPARE(heard.mid(4), (QStringList{"loading", "listening", "ready"}));
        QStringList methods;
        for (const QString &script : std::as_const(m_host->scripts))
            methods << argumentOf(script, QStringLiteral("dispatch")).value(QStringLiteral("method")).toString();
        QCOMPARE(methods, (QStringList{"setMarkdown", "focusEditor"}));
    }

    void whatActsOnTheWholeNoteWaitsForItsLastPart_data()
    {
        // Steps: "given" (a note goes to the page), "read:N" (the page says it read the Nth),
        // "wait" (something waits for the whole note), "ends" (the page ends), "loads" (anew).
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("outcomes"); // of the waits, as they end, in order
        QTest::addColumn<bool>("whole");           // after the steps
        QTest::newRow("nothing given") << QStringList{"wait"} << QStringList{"arrived"} << true;
        QTest::newRow("read") << QStringList{"given", "wait", "wait", "read:1"} << QStringList{"arrived", "arrived"} << true;
        QTest::newRow("the reading of a note given before")
            << QStringList{"given", "given", "wait", "read:1"} << QStringList{} << false;
        QTest::newRow("the note given last read") << QStringList{"given", "given", "wait", "read:1", "read:2"}
                                                  << QStringList{"arrived"} << true;
        QTest::newRow("another note given meanwhile") << QStringList{"given", "wait", "given", "wait", "read:2"}
                                                      << QStringList{"replaced", "arrived"} << true;
        QTest::newRow("the page ended") << QStringList{"given", "wait", "ends", "wait"} << QStringList{"pageGone", "arrived"} << true;
        // A page loaded anew counts the notes it is given from its start.
        QTest::newRow("a page loaded anew") << QStringList{"given", "given", "ends", "loads", "given", "wait", "read:1"}
                                            << QStringList{"arrived"} << true;
    }

    // What acts on the whole note (its end, a selection of all of it, an export) waits until
    // the page has read the note given last whole, the page naming the note it read.
    void whatActsOnTheWholeNoteWaitsForItsLastPart()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, outcomes);
        QFETCH(bool, whole);
        NoteArrival &arrival = m_bridge->noteArrival();
        QStringList ended;
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("given")) {
                arrival.given();
            } else if (step.startsWith(QLatin1String("read:"))) {
                arrival.read(step.mid(5).toULongLong());
            } else if (step == QLatin1String("wait")) {
                arrival.whenWhole([&](NoteArrival::Outcome outcome) {
                    static const char *const names[] = {"arrived", "replaced", "pageGone"};
                    ended << QString::fromLatin1(names[int(outcome)]);
                });
            } else if (step == QLatin1String("ends")) {
                m_host->life().pageEnded();
            } else if (step == QLatin1String("loads")) {
                m_host->life().loadStarted();
            }
        }
        QCOMPARE(ended, outcomes);
        QCOMPARE(arrival.isWhole(), whole);
    }

    // A read of what the page holds after the input handed to it goes once the page has taken
    // that input, as the page says when it takes the mark handed behind it; calls made
    // meanwhile wait behind the read, and the wait ends however the page goes on.
    void aReadAfterInputGoesOnceThePageTookIt_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("heard");
        const QStringList both{"getMarkdown", "focusEditor"};
        QTest::newRow("the page takes the mark") << "reached" << both << QStringList{"answered"};
        QTest::newRow("the page ends") << "ended" << QStringList{} << QStringList{"none"};
        QTest::newRow("the page loads anew") << "loading" << both << QStringList{"answered"};
    }

    void aReadAfterInputGoesOnceThePageTookIt()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, heard);
        const auto methodsSent = [&] {
            QStringList methods;
            for (const QString &script : std::as_const(m_host->scripts))
                methods << argumentOf(script, QStringLiteral("dispatch")).value(QStringLiteral("method")).toString();
            return methods;
        };
        QStringList answers;
        const auto read = [&] {
            m_bridge->callAsyncAfterInput(QStringLiteral("getMarkdown"), {}, [&](const QVariant &value) {
                answers << (value.isValid() ? QStringLiteral("answered") : QStringLiteral("none"));
            });
        };
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("listening")));
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("ready")));
        // Nothing handed yet: the read goes at once.
        read();
        QCOMPARE(methodsSent(), QStringList{"getMarkdown"});
        QCOMPARE(m_host->marksHanded, 0);
        QTRY_COMPARE(answers.size(), 1);
        m_host->scripts.clear();
        answers.clear();

        m_host->input = 3;
        m_host->outcomes = {ScriptHost::Outcome{QStringLiteral("text"), std::nullopt}};
        read();
        m_bridge->call(QStringLiteral("focusEditor"));
        QCOMPARE(m_host->marksHanded, 1);
        QVERIFY(m_host->scripts.isEmpty());
        // The word of a mark before it is not the page taking this one.
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("inputMarkReached"), QVariantMap{{"marks", 0}}));
        QVERIFY(m_host->scripts.isEmpty());
        if (end == QLatin1String("reached"))
            m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("inputMarkReached"), QVariantMap{{"marks", 1}}));
        else if (end == QLatin1String("ended"))
            m_host->life().pageEnded();
        else
            m_host->life().loadStarted();
        QCOMPARE(methodsSent(), sent);
        QTRY_COMPARE(answers, heard);
        QCOMPARE(m_host->life().isAnswering(), true);
        if (end != QLatin1String("reached"))
            return;
        // The input is known taken: a read with nothing handed since goes at once.
        read();
        QCOMPARE(m_host->marksHanded, 1);
        QCOMPARE(methodsSent(), (QStringList{"getMarkdown", "focusEditor", "getMarkdown"}));
    }

    // A read waits only for the input handed before it: the user typing on does not hold it
    // up, and the keys typed since go behind a mark of their own. Its answer holds the keys
    // the page was known to have taken as it went: a read that went at the bound, the keys
    // not taken yet, holds none of them.
    void aReadWaitsOnlyForTheInputBeforeIt()
    {
        PageLife &life = m_host->life();
        const auto restore = qScopeGuard([] { PageLife::setSilenceBound(PageLife::longestSilenceMs); });
        PageLife::setSilenceBound(20);
        QList<quint64> keysIn;
        const auto read = [&] {
            m_bridge->readAfterInput(QStringLiteral("getMarkdown"), {}, [&](const QVariant &, const WebViewBridge::InputRead &read) {
                keysIn << read.keys;
            });
        };
        const auto reach = [&](int marks) {
            m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("inputMarkReached"), QVariantMap{{"marks", marks}}));
        };
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("listening")));
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("ready")));
        m_host->type(3);
        read();
        QCOMPARE(m_host->marksHanded, 1);
        QVERIFY(m_host->scripts.isEmpty());
        m_host->type(2);
        reach(1);
        QCOMPARE(m_host->scripts.size(), 1);
        QCOMPARE(m_host->marksHanded, 2);
        QTRY_COMPARE(keysIn, (QList<quint64>{3}));

        m_host->type(1);
        read();
        QTRY_VERIFY_WITH_TIMEOUT(!life.isAnswering(), 600000);
        QTRY_COMPARE(keysIn, (QList<quint64>{3, 3}));
        // The mark reached late: the keys before it are taken, and a read holds them.
        reach(2);
        QCOMPARE(m_host->marksHanded, 3);
        reach(3);
        read();
        QTRY_COMPARE(keysIn, (QList<quint64>{3, 3, 6}));
        QVERIFY(life.isAnswering());
        QVERIFY(!life.awaitsAnswer());
    }

    // The page is not answering once something handed to it (a script, keys, with the mark
    // behind them) has gone unanswered for the bound, and answers again at its next answer,
    // which confirms everything handed before it: nothing is waited for then, so the page is
    // not said to be silent again with nothing handed since.
    void aPageIsNotAnsweringOnceWhatItWasHandedGoesUnanswered_data()
    {
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("asked") << "script" << "none";
        QTest::newRow("keys only") << "keys" << "none";
        QTest::newRow("mark after the bound") << "keys" << "mark";
        QTest::newRow("answered after the bound") << "script" << "script";
    }

    void aPageIsNotAnsweringOnceWhatItWasHandedGoesUnanswered()
    {
        QFETCH(QString, handed);
        QFETCH(QString, answer);
        PageLife &life = m_host->life();
        const auto restore = qScopeGuard([] { PageLife::setSilenceBound(PageLife::longestSilenceMs); });
        PageLife::setSilenceBound(20);
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("listening")));
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("ready")));
        QVERIFY(!life.awaitsAnswer());
        QSignalSpy told(&life, &PageLife::answeringChanged);
        m_host->holdsAnswers = true;
        if (handed == QLatin1String("script"))
            m_bridge->call(QStringLiteral("focusEditor"));
        else
            m_host->type(3);
        QTRY_VERIFY_WITH_TIMEOUT(!life.isAnswering(), 600000);
        QCOMPARE(m_host->marksHanded, handed == QLatin1String("keys") ? 1 : 0);
        if (answer == QLatin1String("none"))
            return;
        if (answer == QLatin1String("mark"))
            m_bridge->receiveMessage(QStringLiteral("tessaryn"), message(QStringLiteral("inputMarkReached"), QVariantMap{{"marks", 1}}));
        else
            m_host->goOn();
        QVERIFY(life.isAnswering());
        QVERIFY(!life.awaitsAnswer());
        QCOMPARE(told.count(), 2);
    }

    // A page that ends is loaded again by its restart, on a later turn, and at most three
    // times in a row without having held its content whole in between; then it stays ended
    // until the user tries again.
    void aPageIsRestartedThreeTimesInARowAtMost()
    {
        PageLife &life = m_host->life();
        int restarts = 0;
        life.setRestart([&] {
            ++restarts;
            life.loadStarted();
        });
        const auto endAndWait = [&](int expectedRestarts) {
            life.pageEnded();
            QCOMPARE(restarts, expectedRestarts - 1); // never while the end is being reported
            QTest::qWait(10);
            QCOMPARE(restarts, expectedRestarts);
        };
        endAndWait(1);
        endAndWait(2);
        life.contentHeld(); // held whole once: the ends count anew
        endAndWait(3);
        endAndWait(4);
        endAndWait(5);
        QVERIFY(!life.hasStopped());
        life.pageEnded();
        QVERIFY(life.hasStopped());
        QTest::qWait(10);
        QCOMPARE(restarts, 5);
        QCOMPARE(life.state(), PageLife::State::ended);
        life.tryAgain();
        QTest::qWait(10);
        QCOMPARE(restarts, 6);
        QCOMPARE(life.state(), PageLife::State::loading);
        QCOMPARE(life.endsInARow(), 0);
    }

    void focusFollowsTheHost()
    {
        QVERIFY(!m_bridge->isWebViewFirstResponder());
        m_host->focused = true;
        QVERIFY(m_bridge->isWebViewFirstResponder());
        m_bridge->makeWebViewFirstResponder();
        QCOMPARE(m_host->focusRequests, 1);
        delete m_host;
        QVERIFY(!m_bridge->isWebViewFirstResponder());
        m_bridge->makeWebViewFirstResponder();
    }

private:
    std::unique_ptr<WebViewBridge> m_bridge;
    FakeScriptHost *m_host = nullptr;
};

#include "WebViewBridgeTests.moc"
QObject *makeWebViewBridgeTests() { return new WebViewBridgeTests; }

#include "MarkloomTestSupport/FakeScriptHost.h"

#include "Markloom/InputJournal.h"
#include "Markloom/InputReplay.h"
#include "Markloom/WebViewBridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace Markloom;

namespace {

QKeyEvent press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at(40, 20);
    return QMouseEvent(type, at, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
}

// The journal's entries as words: a key press as its text (or its key code) with "↓", a
// release with "↑", a mouse button as "click" (or what it cannot be done again as), a call as
// its method, what is only told as what it was.
QStringList entriesOf(const InputJournal &journal)
{
    QStringList words;
    for (const InputJournal::Entry &entry : journal.entries()) {
        if (entry.pointer)
            words << (entry.cannot.isEmpty() ? QStringLiteral("pointer") : entry.cannot);
        else if (entry.event && entry.event->type() == QEvent::KeyPress) {
            const auto &key = static_cast<const QKeyEvent &>(*entry.event);
            words << (key.text().isEmpty() || !key.text().at(0).isPrint() ? QString::number(key.key()) : key.text()) + QStringLiteral("↓");
        } else if (entry.event && entry.event->type() == QEvent::KeyRelease)
            words << static_cast<const QKeyEvent &>(*entry.event).text() + QStringLiteral("↑");
        else if (entry.event && entry.event->type() == QEvent::InputMethod)
            words << QStringLiteral("composed ") + static_cast<const QInputMethodEvent &>(*entry.event).commitString();
        else if (!entry.method.isEmpty())
            words << entry.method;
        else
            words << entry.cannot;
    }
    return words;
}

QStringList methodsIn(const QStringList &scripts)
{
    QStringList methods;
    for (const QString &script : scripts) {
        const QString prefix = QStringLiteral("window.Markloom._bridge.dispatch(");
        if (script.startsWith(prefix))
            methods << QJsonDocument::fromJson(script.mid(prefix.size()).chopped(1).toUtf8()).object().value(QStringLiteral("method")).toString();
    }
    return methods;
}

} // namespace

// What the page was handed since its text was known (keys, calls, clicks), kept in the order
// it took them and handed again to a page that started after it ended, up to what cannot be
// done again.
class InputJournalTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_bridge = std::make_unique<WebViewBridge>(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"));
        m_host = new FakeScriptHost(m_bridge.get());
        m_bridge->setScriptHost(m_host);
        pageStarts();
    }

    void cleanup()
    {
        m_bridge.reset();
        m_host = nullptr;
    }

    // Keys, the text an input method composed and edit calls are kept in the order they went
    // to the page, reads and settings are not. A page that started again is handed the keys
    // as typed, a call once the page has taken the keys before it (its mark), the keys after it
    // once it ran. A page that ends during that leaves everything waiting again, in the same
    // order, for the next one.
    void whatThePageTookIsHandedAgainInOrder()
    {
        InputJournal &journal = m_host->journal();
        m_host->typeKeys(QStringLiteral("ab"));
        m_bridge->call(QStringLiteral("applyFormat"), {QStringLiteral("bold")});
        m_bridge->call(QStringLiteral("setReadOnly"), {false});
        m_host->typeKeys(QStringLiteral("c"));
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("é"));
        m_host->hand(composed);
        const QStringList handed{"a↓", "a↑", "b↓", "b↑", "applyFormat", "c↓", "c↑", "composed é"};
        QCOMPARE(entriesOf(journal), handed);
        QVERIFY(!journal.hasWaiting());

        for (const bool endsMidway : {true, false}) {
            m_host->life().pageEnded();
            pageStarts();
            QVERIFY(journal.hasWaiting());
            QCOMPARE(journal.waitingText(), QStringLiteral("abcé"));
            m_host->handedAgain.clear();
            m_host->scripts.clear();
            InputReplay replay(m_bridge.get());
            std::optional<InputReplay::Outcome> outcome;
            replay.start([&](const InputReplay::Outcome &done) { outcome = done; });
            QTRY_COMPARE(m_host->handedAgain.size(), size_t(4));
            // The call waits behind the keys before it.
            QCOMPARE(methodsIn(m_host->scripts), QStringList{QStringLiteral("focusEditor")});
            if (endsMidway) {
                m_host->life().pageEnded();
                QVERIFY(!replay.isRunning());
                QCOMPARE(entriesOf(journal), handed);
                QCOMPARE(journal.waitingText(), QStringLiteral("abcé"));
                continue;
            }
            reach(m_host->marksHanded);
            QTRY_VERIFY(outcome);
            QVERIFY(outcome->complete());
            QCOMPARE(methodsIn(m_host->scripts), (QStringList{QStringLiteral("focusEditor"), QStringLiteral("applyFormat")}));
            QCOMPARE(m_host->handedAgain.size(), size_t(7));
            QCOMPARE(static_cast<const QInputMethodEvent &>(*m_host->handedAgain.back()).commitString(), QStringLiteral("é"));
            // Handed to this page now, in the same order, and kept until its text is read.
            QCOMPARE(entriesOf(journal), handed);
            QVERIFY(!journal.hasWaiting());
            quint64 last = 0;
            for (const InputJournal::Entry &entry : journal.entries()) {
                QVERIFY(entry.position > last);
                last = entry.position;
            }
        }
    }

    void aReadAtAKnownPointLetsGoOfWhatItHolds_data()
    {
        QTest::addColumn<QVariant>("account"); // what the page says of its input as it read
        QTest::addColumn<QStringList>("kept");
        const QStringList typedAfter{"c↓", "c↑"};
        const QStringList all = QStringList{"a↓", "a↑", "b↓", "b↑", "applyFormat"} + typedAfter;
        QTest::newRow("nothing taken since its last mark") << QVariant(QVariantMap{{"marks", 1}, {"inputSince", false}}) << typedAfter;
        QTest::newRow("input taken since its last mark") << QVariant(QVariantMap{{"marks", 1}, {"inputSince", true}}) << all;
        QTest::newRow("a mark not handed") << QVariant(QVariantMap{{"marks", 9}, {"inputSince", false}}) << all;
        QTest::newRow("no account") << QVariant() << all;
    }

    // A read of the text covers the input up to the mark the page took last when it took none
    // since, and the calls that went before it: those go from the journal. Anything else is
    // not known to be in the text, and stays.
    void aReadAtAKnownPointLetsGoOfWhatItHolds()
    {
        QFETCH(QVariant, account);
        QFETCH(QStringList, kept);
        InputJournal &journal = m_host->journal();
        m_host->typeKeys(QStringLiteral("ab"));
        m_bridge->call(QStringLiteral("applyFormat"), {QStringLiteral("bold")});
        QVariantMap answer{{"markdown", "ab"}};
        if (account.isValid())
            answer.insert(QStringLiteral("input"), account);
        m_host->outcomes = {ScriptHost::Outcome{answer, std::nullopt}};
        std::optional<WebViewBridge::InputRead> read;
        m_bridge->readAfterInput(QStringLiteral("getMarkdownAndPlace"), {}, [&](const QVariant &, const WebViewBridge::InputRead &r) { read = r; });
        // The read waits for the keys before it: the page's first mark.
        QTRY_COMPARE(m_host->marksHanded, 1);
        reach(1);
        m_host->typeKeys(QStringLiteral("c"));
        QTRY_VERIFY(read);
        if (read->cut)
            journal.textRead(*read->cut);
        QCOMPARE(entriesOf(journal), kept);
    }

    void clicksAreKeptAsThePlaceTheyLedTo_data()
    {
        QTest::addColumn<QString>("input");      // "click", "L" (a caret key), a letter typed
        QTest::addColumn<bool>("marked");        // the page took the mark behind it, saying its place
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("a click") << QStringLiteral("click") << true << QStringList{"setPlace"};
        QTest::newRow("a click, then a caret key") << QStringLiteral("click L") << true << QStringList{"setPlace"};
        QTest::newRow("a click, then a letter") << QStringLiteral("click x") << true
                                                << QStringList{"a click", "a click", "x↓", "x↑"};
        QTest::newRow("a click its page never answered") << QStringLiteral("click") << false << QStringList{"a click", "a click"};
    }

    // A click lands on what the page laid out: what it did is kept as the place the page
    // said its caret went to, when nothing else in its run may have changed the text.
    void clicksAreKeptAsThePlaceTheyLedTo()
    {
        QFETCH(QString, input);
        QFETCH(bool, marked);
        QFETCH(QStringList, kept);
        QSignalSpy toldNotRepeatable(&m_host->journal(), &InputJournal::notRepeatableKept);
        for (const QString &step : input.split(QLatin1Char(' '))) {
            if (step == QLatin1String("click")) {
                m_host->hand(mouse(QEvent::MouseButtonPress));
                m_host->hand(mouse(QEvent::MouseButtonRelease));
            } else if (step == QLatin1String("L")) {
                m_host->hand(press(Qt::Key_Left, Qt::NoModifier));
            } else {
                m_host->typeKeys(step);
            }
        }
        QTRY_COMPARE(m_host->marksHanded, 1);
        const QVariantMap place{{"anchor", 4}, {"head", 4}, {"top", 0}};
        if (marked)
            reach(1, place);
        QCOMPARE(entriesOf(m_host->journal()), kept);
        // A click its mark leaves as it was is told, for the page's text to be read.
        QCOMPARE(!toldNotRepeatable.isEmpty(), marked && kept.contains(QStringLiteral("a click")));
        if (kept == QStringList{"setPlace"})
            QCOMPARE(m_host->journal().entries().front().args, (QVariantList{place, 0}));
    }

    void theReplayLeavesOutWhatCannotBeDoneAgain_data()
    {
        QTest::addColumn<QString>("between"); // what the page took between "a" and "bc"
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("text dropped on the page") << QStringLiteral("drop") << QStringLiteral("a drop");
        QTest::newRow("a picture dropped") << QStringLiteral("picture") << QStringLiteral("a drop");
        QTest::newRow("Undo") << QStringLiteral("undo") << QStringLiteral("Undo");
        QTest::newRow("a paste of what is no longer copied") << QStringLiteral("paste, copied anew")
                                                             << QStringLiteral("a paste (what was copied has changed since)");
        QTest::newRow("a click never answered") << QStringLiteral("click") << QStringLiteral("a click");
        QTest::newRow("a paste of what is still copied") << QStringLiteral("paste") << QString();
    }

    // What cannot be done again the same way is left out of the replay, and said: what came
    // before and after it is handed again all the same, and kept. A click's release and a
    // drop's picture are part of what was left out, not said again.
    void theReplayLeavesOutWhatCannotBeDoneAgain()
    {
        QFETCH(QString, between);
        QFETCH(QString, leftOut);
        InputJournal &journal = m_host->journal();
        QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
        InputJournal::clipboardChanges();
        m_host->typeKeys(QStringLiteral("a"));
        if (between == QLatin1String("drop"))
            journal.otherHanded(QStringLiteral("a drop"));
        else if (between == QLatin1String("picture")) {
            m_bridge->call(QStringLiteral("placeCaretAtPoint"), {40, 20});
            m_bridge->call(QStringLiteral("insertImageAtCursor"), {QStringLiteral("pic.png"), QStringLiteral("pic")});
        }
        else if (between == QLatin1String("undo"))
            m_host->hand(press(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")));
        else if (between.startsWith(QLatin1String("paste")))
            m_host->hand(press(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")));
        else if (between == QLatin1String("click")) {
            m_host->hand(mouse(QEvent::MouseButtonPress));
            m_host->hand(mouse(QEvent::MouseButtonRelease));
        }
        m_host->typeKeys(QStringLiteral("bc"));
        if (between.endsWith(QLatin1String("copied anew")))
            QGuiApplication::clipboard()->setText(QStringLiteral("copied anew"));

        m_host->life().pageEnded();
        pageStarts();
        InputReplay replay(m_bridge.get());
        std::optional<InputReplay::Outcome> outcome;
        replay.start([&](const InputReplay::Outcome &done) { outcome = done; });
        QTRY_VERIFY(outcome);
        QCOMPARE(outcome->notDone, leftOut.isEmpty() ? QStringList() : QStringList{leftOut});
        QString typedAgain;
        for (const std::shared_ptr<QEvent> &event : m_host->handedAgain)
            if (event->type() == QEvent::KeyPress)
                typedAgain += static_cast<const QKeyEvent &>(*event).text();
        QCOMPARE(typedAgain, leftOut.isEmpty() ? QStringLiteral("a\x16" "bc") : QStringLiteral("abc"));
        const QStringList typed{"a↓", "a↑", "b↓", "b↑", "c↓", "c↑"};
        QStringList kept = entriesOf(journal);
        kept.removeAll(QString::number(Qt::Key_V) + QStringLiteral("↓"));
        kept.removeAll(QString::number(Qt::Key_Z) + QStringLiteral("↓"));
        QCOMPARE(kept, typed);
        QVERIFY(!journal.hasWaiting());
    }

    // A page that has no input to hand keys to (its view lost its input widget) takes nothing
    // again: the replay tells what was typed instead of waiting for ever.
    void aViewWithoutInputTellsWhatWasTyped()
    {
        m_host->typeKeys(QStringLiteral("ab"));
        m_host->life().pageEnded();
        pageStarts();
        m_host->takesInputAgain = false;
        InputReplay replay(m_bridge.get());
        std::optional<InputReplay::Outcome> outcome;
        replay.start([&](const InputReplay::Outcome &done) { outcome = done; });
        QTRY_VERIFY(outcome);
        QCOMPARE(outcome->notDone, QStringList{QStringLiteral("what was typed (“ab”)")});
        QVERIFY(m_host->journal().isEmpty());
    }

private:
    // The page loads and says it is ready: it takes marks from then on.
    void pageStarts()
    {
        if (m_host->life().state() == PageLife::State::ended)
            m_host->life().loadStarted();
        for (const char *said : {"listening", "ready"})
            m_bridge->receiveMessage(QStringLiteral("tessaryn"), QVariantMap{{"type", QString::fromLatin1(said)}, {"payload", QVariantMap{}}});
    }

    void reach(int marks, const std::optional<QVariantMap> &place = std::nullopt)
    {
        QVariantMap payload{{"marks", marks}};
        if (place)
            payload.insert(QStringLiteral("place"), *place);
        m_bridge->receiveMessage(QStringLiteral("tessaryn"), QVariantMap{{"type", "inputMarkReached"}, {"payload", payload}});
    }

    std::unique_ptr<WebViewBridge> m_bridge;
    FakeScriptHost *m_host = nullptr;
};

#include "InputJournalTests.moc"
QObject *makeInputJournalTests() { return new InputJournalTests; }

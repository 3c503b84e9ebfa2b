/*
 * Checks which payloads can be built into the editor's message records, and what the records then
 * hold. Each table row names a record type, a payload and whether building it should succeed; the
 * test turns the type name into a template call and reduces the outcome to a bool. A second test
 * reads the members back.
 */
#include "Markloom/BridgeMessage.h"

#include <QTest>

using namespace Markloom;

namespace {
// Turns a thrown decoding error into false. The branch is chosen at compile time, so makeMessage
// is not instantiated for a type that does not meet BridgeMessage.
template <typename T>
bool builds(const QVariantMap &payload)
{
    try {
        if constexpr (BridgeMessage<T>)
            makeMessage<T>(payload);
        else
            DictionaryDecoder().decode<T>(payload); // Rect is a member, not a message
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
} // namespace

class BridgeMessageTests : public QObject {
    Q_OBJECT
private slots:
    void payloadsBuildTheirRecords_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<bool>("builds");

        // A key that is present with a null value, which is a different case from a missing key; a
        // required text refuses both.
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("ready empty") << "ready" << QVariantMap{} << true;
        QTest::newRow("focus unrelated") << "focus" << QVariantMap{{"x", 1}} << true;
        QTest::newRow("blur empty") << "blur" << QVariantMap{} << true;
        QTest::newRow("error text") << "error" << QVariantMap{{"message", "boom"}} << true;
        QTest::newRow("error empty") << "error" << QVariantMap{} << false;
        QTest::newRow("error null") << "error" << QVariantMap{{"message", null}} << false;
        QTest::newRow("error number") << "error" << QVariantMap{{"message", 5.0}} << false;
        QTest::newRow("console level only") << "console" << QVariantMap{{"level", "log"}} << false;
        QTest::newRow("console both, extra") << "console" << QVariantMap{{"level", "log"}, {"message", "m"}, {"x", 1}} << true;
        // The numbers come as int, double and long long on purpose: each kind has to convert to
        // the record's doubles, while the text "3" two rows down must not.
        QTest::newRow("rect whole numbers") << "rect" << QVariantMap{{"x", 10}, {"y", 2.5}, {"width", 3.0}, {"height", 4LL}} << true;
        QTest::newRow("rect no height") << "rect" << QVariantMap{{"x", 1}, {"y", 2}, {"width", 3}} << false;
        QTest::newRow("rect text width") << "rect" << QVariantMap{{"x", 1}, {"y", 2}, {"width", "3"}, {"height", 4}} << false;
    }

    void payloadsBuildTheirRecords()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, payload);
        QFETCH(bool, builds);
        // The leading :: below is needed because QFETCH has just declared a local bool named
        // builds, which hides the function. A type name without a branch of its own is built as a
        // Rect, so a new record needs its own branch.
        bool actual = false;
        if (type == u"ready") actual = ::builds<EditorReady>(payload);
        else if (type == u"focus") actual = ::builds<EditorFocus>(payload);
        else if (type == u"blur") actual = ::builds<EditorBlur>(payload);
        else if (type == u"error") actual = ::builds<EditorError>(payload);
        else if (type == u"console") actual = ::builds<ConsoleLog>(payload);
        else actual = ::builds<Rect>(payload);
        QCOMPARE(actual, builds);
    }

    void recordsHoldTheirMembers()
    {
        QCOMPARE(makeMessage<EditorError>({{"message", "boom"}}).message, u"boom");
        const ConsoleLog log = makeMessage<ConsoleLog>({{"level", "warn"}, {"message", "a b"}});
        QCOMPARE(log.level, u"warn");
        QCOMPARE(log.message, u"a b");
        // The whole numbers 10, 3 and 4 arrive as int and are compared as 10.0, 3.0 and 4.0.
        QCOMPARE(DictionaryDecoder().decode<Rect>(QVariantMap{{"x", 10}, {"y", 2.5}, {"width", 3}, {"height", 4}}), (Rect{10.0, 2.5, 3.0, 4.0}));
    }
};

#include "BridgeMessageTests.moc"
QObject *makeBridgeMessageTests() { return new BridgeMessageTests; }

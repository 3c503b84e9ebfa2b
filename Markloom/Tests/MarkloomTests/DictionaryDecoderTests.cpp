/*
 * Checks the strict rules by which variant values become C++ values and records. Scalars run
 * through a table in which a success and an error text are compared as the same kind of value.
 * Small records then show how keys, optionals, lists and nesting behave, and which kind, path and
 * text an error carries. The last tests use the keyed and unkeyed containers directly, to pin down
 * how they move, end and treat null.
 */
#include "Markloom/DictionaryDecoder.h"

#include <QTest>
#include <functional>

using namespace Markloom;

namespace {

struct Message {
    QString message;
    static Message decode(const Decoder &decoder)
    {
        return Message{decoder.container().decode<QString>(QStringLiteral("message"))};
    }
};

// Pairs an optional member with a required list. decodeIfPresent leaves count empty for a missing
// or null key, but still throws for a value of the wrong kind.
struct Fields {
    std::optional<long long> count;
    QList<long long> numbers;
    static Fields decode(const Decoder &decoder)
    {
        const KeyedContainer container = decoder.container();
        Fields fields;
        fields.count = container.decodeIfPresent<long long>(QStringLiteral("count"));
        fields.numbers = container.decode<QList<long long>>(QStringLiteral("numbers"));
        return fields;
    }
};

// Decodes a record inside a record, so that an error raised while reading the inner one shows the
// outer key in its path.
struct Nested {
    Message inner;
    static Nested decode(const Decoder &decoder)
    {
        return Nested{decoder.container().decode<Message>(QStringLiteral("inner"))};
    }
};

// Never asks the decoder for a container, so even a value that is not a map decodes.
struct Empty {
    static Empty decode(const Decoder &) { return {}; }
};

// Converts with the strict rules; the result, or the error's description.
template <typename T>
std::function<QVariant(const QVariant &)> as()
{
    // Both outcomes come back as a QVariant, the error with "error: " in front, so one comparison
    // serves the good and the bad rows.
    return [](const QVariant &value) -> QVariant {
        try {
            return QVariant::fromValue(DictionaryDecoder().decode<T>(value));
        } catch (const DecodingError &error) {
            return QStringLiteral("error: ") + error.description();
        }
    };
}

// Maps the type names of the table to C++ types, with Int as long long and Int8 as signed char.
// Any other name converts as int, so a row with a new type needs its line here first.
std::function<QVariant(const QVariant &)> converter(const QString &type)
{
    if (type == u"Bool") return as<bool>();
    if (type == u"String") return as<QString>();
    if (type == u"Double") return as<double>();
    if (type == u"Int") return as<long long>();
    if (type == u"Int8") return as<signed char>();
    if (type == u"UInt") return as<unsigned long long>();
    if (type == u"UInt8") return as<unsigned char>();
    return as<int>();
}

// The error a decoding raises (the test fails when it raises none).
template <typename T, typename Input>
DecodingError errorOf(const Input &input)
{
    try {
        DictionaryDecoder().decode<T>(input);
    } catch (const DecodingError &error) {
        return error;
    }
    return DecodingError(DecodingError::Kind::TypeMismatch, {}, {}, QStringLiteral("<no error>"));
}

} // namespace

class DictionaryDecoderTests : public QObject {
    Q_OBJECT
private slots:
    void scalarsConvertOnlyWhenExact_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected"); // a text starting "error: " for a failure

        const QVariant null = QVariant::fromValue(nullptr);
        // A double is taken as an integer only when nothing is lost: 3.0 gives 3, while 3.5 is
        // refused and not rounded.
        QTest::newRow("Int from integral double") << "Int" << QVariant(3.0) << QVariant(3LL);
        QTest::newRow("Int from fraction") << "Int" << QVariant(3.5) << QVariant("error: Expected Int, got double");
        QTest::newRow("Int from true") << "Int" << QVariant(true) << QVariant(1LL);
        QTest::newRow("Int from digits") << "Int" << QVariant("12") << QVariant("error: Expected Int, got QString");
        QTest::newRow("Int from null") << "Int" << null << QVariant("error: Expected Int, got null");
        // 2^63 is one more than the largest long long, yet a double holds it exactly. The limit
        // itself rounds up to 2^63 as a double, so a plain "not greater than the maximum" test on
        // doubles would let this value through.
        QTest::newRow("Int from 2^63") << "Int" << QVariant(9223372036854775808.0) << QVariant("error: Expected Int, got double");
        QTest::newRow("Int from infinity") << "Int" << QVariant(qInf()) << QVariant("error: Expected Int, got double");
        // The three Int8 rows stand on the edges of its range: 127 and -128 fit, 128 does not. The
        // error names the type of the value that came in, here int.
        QTest::newRow("Int8 127") << "Int8" << QVariant(127.0) << QVariant::fromValue<signed char>(127);
        QTest::newRow("Int8 128") << "Int8" << QVariant(128) << QVariant("error: Expected Int8, got int");
        QTest::newRow("Int8 -128") << "Int8" << QVariant(-128LL) << QVariant::fromValue<signed char>(-128);
        // A negative number is refused for an unsigned type instead of wrapping round to a huge
        // value.
        QTest::newRow("UInt -1") << "UInt" << QVariant(-1.0) << QVariant("error: Expected UInt, got double");
        QTest::newRow("UInt8 255") << "UInt8" << QVariant(255u) << QVariant::fromValue<unsigned char>(255);
        QTest::newRow("UInt8 256") << "UInt8" << QVariant(256.0) << QVariant("error: Expected UInt8, got double");
        // Only the numbers 1 and 0 count as a Bool. 2 is refused although C++ would call it true,
        // and so is the text "true".
        QTest::newRow("Bool from 1") << "Bool" << QVariant(1.0) << QVariant(true);
        QTest::newRow("Bool from 0") << "Bool" << QVariant(0) << QVariant(false);
        QTest::newRow("Bool from 2") << "Bool" << QVariant(2.0) << QVariant("error: Expected Bool, got double");
        QTest::newRow("Bool from text") << "Bool" << QVariant("true") << QVariant("error: Expected Bool, got QString");
        QTest::newRow("Double from 1.5") << "Double" << QVariant(1.5) << QVariant(1.5);
        QTest::newRow("Double from false") << "Double" << QVariant(false) << QVariant(0.0);
        QTest::newRow("Double from list") << "Double" << QVariant(QVariantList{}) << QVariant("error: Expected Double, got QVariantList");
        QTest::newRow("String from text") << "String" << QVariant("x") << QVariant("x");
        QTest::newRow("String from number") << "String" << QVariant(42.0) << QVariant("error: Expected String, got double");
        QTest::newRow("String from map") << "String" << QVariant(QVariantMap{}) << QVariant("error: Expected String, got QVariantMap");
    }

    void scalarsConvertOnlyWhenExact()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant actual = converter(type)(value);
        QCOMPARE(actual, expected);
    }

    void recordErrorsCarryKindPathAndText()
    {
        // For a missing key the path stays empty, as it leads to the map that lacks the key, and
        // concerns() names the key itself.
        const DecodingError missing = errorOf<Message>(QVariantMap{});
        QCOMPARE(missing.kind(), DecodingError::Kind::KeyNotFound);
        QCOMPARE(missing.concerns(), u"message");
        QCOMPARE(missing.description(), u"No value for key 'message'");
        QVERIFY(missing.codingPath().isEmpty());

        // A null value fails differently from a missing key: the key was found, so it is part of
        // the path.
        const DecodingError null = errorOf<Message>(QVariantMap{{"message", QVariant::fromValue(nullptr)}});
        QCOMPARE(null.kind(), DecodingError::Kind::ValueNotFound);
        QCOMPARE(null.description(), u"Value for key 'message' is null");
        QCOMPARE(null.pathText(), u"message");

        const DecodingError number = errorOf<Message>(QVariantMap{{"message", 42.0}});
        QCOMPARE(number.kind(), DecodingError::Kind::TypeMismatch);
        QVERIFY(number.description().startsWith(u"Expected String, got "));
        QCOMPARE(number.pathText(), u"message");

        // The text is refused when Message asks for its container, before any key is looked up, so
        // the path ends at "inner" and does not go on to "message".
        const DecodingError nested = errorOf<Nested>(QVariantMap{{"inner", "text"}});
        QVERIFY(nested.description().startsWith(u"Expected dictionary, got "));
        QCOMPARE(nested.pathText(), u"inner");
    }

    void listsAndOptionals()
    {
        // "count" is missing and stays empty, the doubles 1.0 and 2.0 become integers, and the
        // unknown key "extra" is passed over.
        const Fields fields = DictionaryDecoder().decode<Fields>(QVariantMap{{"numbers", QVariantList{1.0, 2.0}}, {"extra", "ignored"}});
        QVERIFY(!fields.count);
        QCOMPARE(fields.numbers, (QList<long long>{1, 2}));
        QVERIFY(!DictionaryDecoder().decode<Fields>(QVariantMap{{"count", QVariant::fromValue(nullptr)}, {"numbers", QVariantList{}}}).count);

        // Optional means that the value may be absent, not that it may be wrong: the text "3"
        // still throws.
        const DecodingError wrongKind = errorOf<Fields>(QVariantMap{{"count", "3"}, {"numbers", QVariantList{}}});
        QCOMPARE(wrongKind.kind(), DecodingError::Kind::TypeMismatch);

        // The failing element's own index, not the one before it.
        const DecodingError element = errorOf<Fields>(QVariantMap{{"numbers", QVariantList{1.0, "two"}}});
        QCOMPARE(element.pathText(), u"numbers.1");
        QCOMPARE(element.codingPath().last().intValue, 1);

        // With an optional element type a null keeps its place in the list as an empty entry, so
        // 1, null, 3 stays three entries long.
        const auto optionals = DictionaryDecoder().decode<QList<std::optional<long long>>>(
            QVariantList{1.0, QVariant::fromValue(nullptr), 3.0});
        QCOMPARE(optionals, (QList<std::optional<long long>>{1, std::nullopt, 3}));
    }

    void unkeyedContainerEnds()
    {
        // The decoder starts with a path of its own, so an error path begins with "field" and goes
        // on with the element's index.
        UnkeyedContainer container = Decoder(QVariantList{1.0, 2.0}, {CodingKey::member("field")}).unkeyedContainer();
        container.decode<long long>();
        container.decode<long long>();
        try {
            // Two values have been read, so this read stands at index 2, one past the last. It
            // must throw and leave the index where it was; QFAIL is reached only if it does not.
            container.decode<long long>();
            QFAIL("read past the end");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::ValueNotFound);
            QCOMPARE(error.description(), u"Unkeyed container is at end");
            QCOMPARE(error.pathText(), u"field.2");
        }
        QCOMPARE(container.currentIndex(), 2);
        QVERIFY(container.decodeNil()); // at the end: true without moving
        QCOMPARE(container.currentIndex(), 2);

        UnkeyedContainer withNull = Decoder(QVariantList{QVariant::fromValue(nullptr), 5.0}).unkeyedContainer();
        // decodeNil steps over a null and returns true, moving from index 0 to 1. On the 5.0 it
        // returns false and stays, so the value can still be read.
        QVERIFY(withNull.decodeNil());
        QCOMPARE(withNull.currentIndex(), 1);
        QVERIFY(!withNull.decodeNil());
        QCOMPARE(withNull.currentIndex(), 1);
    }

    void keyedContainerViews()
    {
        const QVariantMap map{{"a", 1.0}, {"zz", QVariant::fromValue(nullptr)}};
        const KeyedContainer container = Decoder(map, {CodingKey::member("top")}).container();
        // allKeys returns only those present keys that the caller names: "zz" is in the map but
        // not in the list, so it is left out.
        QCOMPARE(container.allKeys({QStringLiteral("a")}), QStringList{"a"});
        QVERIFY(container.contains(QStringLiteral("zz")));
        // decodeNil is true for a null value and for a missing key alike; contains is what tells
        // the two apart.
        QVERIFY(container.decodeNil(QStringLiteral("zz")));
        QVERIFY(container.decodeNil(QStringLiteral("missing")));
        QVERIFY(!container.decodeNil(QStringLiteral("a")));
        // The super decoder stands for the same map at the same path, and adds no key of its own.
        const Decoder again = container.superDecoder();
        QCOMPARE(again.value().toMap(), map);
        QCOMPARE(again.codingPath(), container.codingPath());
        // A record without fields reads nothing and never fails.
        DictionaryDecoder().decode<Empty>(QVariantMap{{"anything", 1}});
        DictionaryDecoder().decode<Empty>(QVariant("not even a map"));
    }
};

#include "DictionaryDecoderTests.moc"
QObject *makeDictionaryDecoderTests() { return new DictionaryDecoderTests; }

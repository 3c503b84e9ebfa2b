/*
 * Checks how settings travel from a JSON defaults file through a store to observers and on to a
 * web page. Each test runs against a fresh UserDefaults file with a SettingsStore built on it; a
 * second UserDefaults on the same path plays the part of a writer elsewhere. The sync tests add a
 * plugin between the store and a fake script host, then parse the recorded scripts back into
 * method and argument pairs. Changes from another instance arrive through the event loop, so those
 * checks poll or wait instead of comparing at once.
 */
#include "MarkloomTestSupport/FakeScriptHost.h"

#include "Markloom/Settings/Setting.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewContext.h"
#include "Platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Markloom;

namespace {

class FontProvider : public BasePlugin, public SettingsProvider {
public:
    Setting<qint64> size{QStringLiteral("editor.fontSize"), 16};
    // The function in fourth place shapes what the page is given, not what is stored: "serif" is
    // sent as "SERIF", while a read still gives "serif".
    Setting<QString> family{QStringLiteral("editor.fontFamily"), QStringLiteral("serif"), std::nullopt,
                            [](const QString &value) { return QVariant(value.toUpper()); }};
    // This order is also the order of the entries in the update sent to the page and of the keys
    // in the deactivation.
    QList<const AnySetting *> bridgedSettings() const override { return {&size, &family}; }
};

// A setting type of its own, stored as JSON data.
struct Margins {
    qint64 left = 0;
    qint64 right = 0;
    // "right" is named first on purpose of no effect: QJsonObject keeps its keys sorted, so the
    // serialised text begins with "left".
    QJsonValue toJson() const { return QJsonObject{{"right", right}, {"left", left}}; }
    static std::optional<Margins> fromJson(const QJsonValue &json)
    {
        // Anything but an object is refused, which lets the reader use the default. An object
        // lacking a key is accepted, with 0 for that side.
        if (!json.isObject())
            return std::nullopt;
        return Margins{json["left"].toInteger(), json["right"].toInteger()};
    }
    friend bool operator==(const Margins &, const Margins &) = default;
};

class NoSettingsProvider : public BasePlugin, public SettingsProvider {
public:
    // An empty list still counts as a provider: its activation sends an update with an empty
    // array.
    QList<const AnySetting *> bridgedSettings() const override { return {}; }
};

// The "args" of the page calls a fake page received: method → list of first args.
QList<QPair<QString, QJsonValue>> pageCalls(const FakeScriptHost &host)
{
    QList<QPair<QString, QJsonValue>> calls;
    const QString prefix = QStringLiteral("window.Markloom._bridge.dispatch(");
    for (const QString &script : host.scripts) {
        // Cuts off the prefix and the closing parenthesis, leaving the JSON object between them.
        // This relies on the script being a dispatch call; the prefix is not checked here.
        const QJsonObject call = QJsonDocument::fromJson(script.mid(prefix.size(), script.size() - prefix.size() - 1).toUtf8()).object();
        calls.append({call.value("method").toString(), call.value("args").toArray().at(0)});
    }
    return calls;
}

QJsonArray entries(std::initializer_list<QPair<QString, QJsonValue>> list)
{
    QJsonArray array;
    for (const auto &[key, value] : list)
        array.append(QJsonObject{{"key", key}, {"value", value}});
    return array;
}

} // namespace

class SettingsTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees a
    // value stored by another.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The directory is shared by the whole run, so the counter keeps the files apart:
        // defaults-1.json, then defaults-2.json and so on.
        m_path = m_dir.filePath(QStringLiteral("defaults-%1.json").arg(++m_counter));
        m_defaults = std::make_unique<Platform::UserDefaults>(m_path);
        m_store = std::make_unique<SettingsStore>(*m_defaults);
    }
    void cleanup()
    {
        // The store was built on a reference to the defaults, so it has to go first.
        m_store.reset();
        m_defaults.reset();
    }

    void readsFallBackToTheDefault_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");

        // An invalid QVariant in the "stored" column means that the key is left unset. The
        // fallbacks expected here (7, "dflt", false and 0.5) are those given to the settings in
        // the test body, so both places must change together.
        QTest::newRow("nothing stored") << "Int" << QVariant() << QVariant(qint64(7));
        QTest::newRow("int from whole double") << "Int" << QVariant(3.0) << QVariant(qint64(3));
        // A number is taken as an integer only when nothing is lost: 3.0 reads as 3, but 2.5 gives
        // the default 7 and is not rounded.
        QTest::newRow("int from fraction") << "Int" << QVariant(2.5) << QVariant(qint64(7));
        QTest::newRow("int from text") << "Int" << QVariant("3") << QVariant(qint64(7));
        QTest::newRow("text from number") << "String" << QVariant(3) << QVariant("dflt");
        QTest::newRow("text") << "String" << QVariant("x") << QVariant("x");
        QTest::newRow("bool from non-zero number") << "Bool" << QVariant(5) << QVariant(true);
        QTest::newRow("bool nothing") << "Bool" << QVariant() << QVariant(false);
        QTest::newRow("double from int") << "Double" << QVariant(2) << QVariant(2.0);
        // Text is not parsed as a number: "2" yields the default 0.5, not 2.0.
        QTest::newRow("double from text") << "Double" << QVariant("2") << QVariant(0.5);
    }

    void readsFallBackToTheDefault()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        if (stored.isValid())
            m_defaults->set(QStringLiteral("k"), stored);
        QVariant actual;
        if (type == u"Int") actual = m_store->read(Setting<qint64>(QStringLiteral("k"), 7));
        else if (type == u"String") actual = m_store->read(Setting<QString>(QStringLiteral("k"), QStringLiteral("dflt")));
        else if (type == u"Bool") actual = m_store->read(Setting<bool>(QStringLiteral("k"), false));
        else actual = m_store->read(Setting<double>(QStringLiteral("k"), 0.5));
        QCOMPARE(actual, expected);
    }

    void writesPersistAndNotifyOnce()
    {
        const Setting<qint64> size(QStringLiteral("size"), 16);
        // A second object with the same key reads what was written through the first, since the
        // key identifies the value.
        const Setting<qint64> sameKey(QStringLiteral("size"), 16);
        QList<qint64> typed;
        QVariantList byKey;
        // The returned subscription is dropped here, yet the callback goes on being called:
        // discarding the token does not unsubscribe.
        m_store->observe<qint64>(size, [&](qint64 v) { typed << v; });
        m_store->observe(QStringLiteral("size"), [&](const QVariant &v) { byKey << v; });

        m_store->write<qint64>(16, size); // the default, nothing stored: nothing happens
        QVERIFY(!m_defaults->hasStoredValue(QStringLiteral("size")));
        m_store->write<qint64>(20, size);
        QCOMPARE(m_store->read(sameKey), 20);
        QCoreApplication::processEvents(); // the store's own change notification finds nothing new
        QCOMPARE(typed, QList<qint64>{20});
        QCOMPARE(byKey.size(), 1);

        m_store->write<qint64>(16, size); // the default over another value is stored explicitly
        QVERIFY(m_defaults->hasStoredValue(QStringLiteral("size")));
        QCOMPARE(typed, (QList<qint64>{20, 16}));

        // A fresh store on the same file reads what was written.
        Platform::UserDefaults reopened(m_path);
        SettingsStore other(reopened);
        QCOMPARE(other.read(size), 16);
    }

    void writesFromElsewhereAreNoticed()
    {
        const Setting<qint64> size(QStringLiteral("size"), 16);
        QList<qint64> typed;
        QVariantList byKey;
        // This token is kept because the typed observer is unsubscribed later, while the one by
        // key stays.
        const EventSubscription typedToken = m_store->observe<qint64>(size, [&](qint64 v) { typed << v; });
        m_store->observe(QStringLiteral("size"), [&](const QVariant &v) { byKey << v; });
        ObservedSetting<qint64> *mirror = m_store->observedSetting(size);
        // Asking again for the same setting gives the same object, so its users share one value
        // and one change signal.
        QCOMPARE(m_store->observedSetting(size), mirror);
        QSignalSpy mirrorChanges(mirror, &ObservedSettingNotifier::valueChanged);

        Platform::UserDefaults another(m_path); // another instance on the same file
        another.set(QStringLiteral("size"), 18);
        QTRY_COMPARE(typed, QList<qint64>{18});
        QCOMPARE(mirror->value(), 18);
        QCOMPARE(mirrorChanges.size(), 1);

        another.set(QStringLiteral("size"), 18); // equal to the last known: nobody hears
        another.set(QStringLiteral("unregistered"), 1);
        // That nothing arrives cannot be polled for, so the test gives a late notification 20 ms
        // to show up before it counts.
        QTest::qWait(20);
        QCOMPARE(byKey.size(), 1);

        // Removed without a fallback: the null marker by key, the default when typed.
        another.remove(QStringLiteral("size"));
        QTRY_COMPARE(byKey.size(), 2);
        QCOMPARE(byKey.last(), SettingsStore::nullMarker());
        QCOMPARE(typed.last(), 16);
        QCOMPARE(mirror->value(), 16);

        // With a registered fallback the fallback is what arrives.
        m_defaults->registerDefaults({{QStringLiteral("size"), 12}});
        // Moves the value away from 16 first, so that the removal below is a real change, from 30
        // to the fallback 12.
        another.set(QStringLiteral("size"), 30);
        QTRY_COMPARE(typed.last(), 30);
        m_store->unsubscribe(typedToken);
        another.remove(QStringLiteral("size"));
        // Waiting for the observer by key proves that the removal was delivered; only then does
        // the typed list still ending in 30 show that the unsubscribed callback was passed over.
        QTRY_COMPARE(byKey.last(), QVariant(12));
        QCOMPARE(typed.last(), 30);
    }

    void codableValuesAreStoredAsSortedJson()
    {
        const Setting<Margins> margins(QStringLiteral("editor.margins"), Margins{1, 2});
        QCOMPARE(m_store->read(margins), (Margins{1, 2}));
        m_store->write(Margins{10, 20}, margins);
        // Compares the exact bytes, so both the key order and the compact form without spaces are
        // part of what is checked.
        QCOMPARE(m_defaults->data(QStringLiteral("editor.margins")), QByteArray(R"({"left":10,"right":20})"));
        QCOMPARE(m_store->read(margins), (Margins{10, 20}));
        // The untyped value is a map of the fields, not the JSON bytes held in the defaults.
        QCOMPARE(margins.currentValue(*m_store), QVariant(QVariantMap{{"left", 10}, {"right", 20}}));
        // Bytes that do not parse are treated like a missing value, so the read below returns the
        // default {1, 2}.
        m_defaults->set(QStringLiteral("editor.margins"), QByteArray("not json"));
        QCOMPARE(m_store->read(margins), (Margins{1, 2}));
        QCOMPARE(margins.typeName(), u"Codable");
        QCOMPARE(Setting<bool>(QStringLiteral("b"), false).typeName(), u"Bool");
        QVERIFY(!margins.descriptionText());
        QCOMPARE(Setting<bool>(QStringLiteral("b"), false, QStringLiteral("Shows b")).descriptionText(), QStringLiteral("Shows b"));
    }

    void ephemeralSettingsLiveInMemory()
    {
        const Setting<bool> flag(QStringLiteral("labs.flag"), false, std::nullopt, {}, SettingStorage::Ephemeral);
        QVariantList byKey;
        m_store->observe(QStringLiteral("labs.flag"), [&](const QVariant &v) { byKey << v; });
        m_store->write(true, flag);
        QCOMPARE(byKey, QVariantList{true});
        QVERIFY(m_store->read(flag));
        QVERIFY(!m_defaults->hasStoredValue(QStringLiteral("labs.flag")));
        // The same defaults under a new store give false again, so the written value belonged to
        // the first store alone.
        SettingsStore fresh(*m_defaults); // as after a relaunch
        QVERIFY(!fresh.read(flag));

        // Republishing sends the current value again without a change, which takes the list from
        // {true} to {true, true}. The key that was never stored adds nothing to it.
        m_store->republish(QStringLiteral("labs.flag"));
        m_store->republish(QStringLiteral("never.stored"));
        QCOMPARE(byKey, (QVariantList{true, true}));
    }

    void syncPluginMirrorsProvidersIntoThePage()
    {
        WebViewContext context;
        auto *host = new FakeScriptHost(&context);
        context.bridge()->setScriptHost(host);
        auto sync = std::make_shared<SettingsSyncPlugin>(*m_store);
        // The sync plugin goes in before the providers, because it mirrors those installed after
        // it.
        context.install(sync);
        auto fonts = std::make_shared<FontProvider>();
        context.install(fonts);
        context.install(std::make_shared<NoSettingsProvider>());

        // One update is sent per activated provider, carrying all its settings at once, with the
        // family already in upper case.
        QCOMPARE(pageCalls(*host), (QList<QPair<QString, QJsonValue>>{
            {"settings.update", entries({{"editor.fontSize", 16}, {"editor.fontFamily", "SERIF"}})},
            {"settings.update", QJsonArray{}}}));
        QCOMPARE(context.webViewJSConfig(),
                 (QVariantMap{{"settings", QVariantMap{{"editor.fontSize", qint64(16)}, {"editor.fontFamily", "SERIF"}}}}));

        host->scripts.clear();
        // The write sends one update and the republish another with the same content, so two equal
        // calls are expected. The page gets "MONO" although "mono" was written.
        m_store->write(QStringLiteral("mono"), fonts->family);
        m_store->republish(QStringLiteral("editor.fontFamily"));
        QCOMPARE(pageCalls(*host), (QList<QPair<QString, QJsonValue>>{
            {"settings.update", entries({{"editor.fontFamily", "MONO"}})},
            {"settings.update", entries({{"editor.fontFamily", "MONO"}})}}));

        // Re-activating a provider ends its earlier subscriptions: one update per change.
        sync->activate(fonts);
        // Drops the full update that the activation itself sent, so that only the write below is
        // counted. A subscription left from the first activation would make it two.
        host->scripts.clear();
        m_store->write<qint64>(18, fonts->size);
        QCOMPARE(pageCalls(*host).size(), 1);

        host->scripts.clear();
        context.uninstall(fonts);
        QCOMPARE(pageCalls(*host), (QList<QPair<QString, QJsonValue>>{
            {"settings.deactivate", QJsonArray{"editor.fontSize", "editor.fontFamily"}}}));
        host->scripts.clear();
        // The provider object is still alive and its setting can be written, but after the
        // uninstall the change no longer reaches the page.
        m_store->write<qint64>(20, fonts->size);
        sync->resync(); // the remaining provider has no settings: nothing is sent
        QVERIFY(host->scripts.isEmpty());
    }

    void providersInstalledBeforeTheSyncPluginAreNotMirrored()
    {
        WebViewContext context;
        auto *host = new FakeScriptHost(&context);
        context.bridge()->setScriptHost(host);
        context.install(std::make_shared<FontProvider>());
        context.install(std::make_shared<SettingsSyncPlugin>(*m_store));
        QVERIFY(host->scripts.isEmpty());
        // The "settings" entry is there even with nothing mirrored, as an empty map.
        QCOMPARE(context.webViewJSConfig(), (QVariantMap{{"settings", QVariantMap{}}}));
    }

    void destroyedSyncPluginLeavesTheStore()
    {
        // Shares its key with the provider's size setting, so writing it reaches what the plugin
        // subscribed to.
        const Setting<qint64> size(QStringLiteral("editor.fontSize"), 16);
        WebViewBridge bridge(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"));
        auto *host = new FakeScriptHost(&bridge);
        bridge.setScriptHost(host);
        auto fonts = std::make_shared<FontProvider>();
        {
            // This block holds the owning pointer, so the plugin is destroyed at its end while the
            // store, the bridge and the provider live on.
            auto sync = std::make_shared<SettingsSyncPlugin>(*m_store);
            sync->install(&bridge);
            sync->activate(fonts);
        }
        host->scripts.clear();
        m_store->write<qint64>(22, size); // before the scheduled unsubscribing: callbacks find no plugin
        // Lets the scheduled unsubscribing run, so the second write tests the state after it and
        // the first the gap before it.
        QCoreApplication::processEvents();
        m_store->write<qint64>(23, size);
        QVERIFY(host->scripts.isEmpty());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_counter = 0;
    std::unique_ptr<Platform::UserDefaults> m_defaults;
    // Declared after the defaults so that it is also destroyed before them when the test object
    // goes.
    std::unique_ptr<SettingsStore> m_store;
};

#include "SettingsTests.moc"
// The class is local to this source file, so callers create it through this function. The object
// has no parent, which leaves deleting it to the caller.
QObject *makeSettingsTests() { return new SettingsTests; }

/*
 * Checks how a BasePlugin attaches to a WebViewBridge and lets go of it again. A recording plugin
 * writes to its log from its hooks and message closures, so comparing the log after install, after
 * posted messages and after uninstall shows what ran and in which order. Messages go in through
 * receiveMessage under the name the bridge was built with, and replies come out as scripts on a
 * FakeScriptHost. The lifecycle plugin is driven the same way, with a signal spy counting its
 * state changes.
 */
#include "MarkloomTestSupport/FakeScriptHost.h"

#include "Markloom/BasePlugin.h"
#include "Markloom/Lifecycle/LifecyclePlugin.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Markloom;

namespace {

// The type text is what a posted message must carry to reach these closures. decode ignores its
// input, so a ping is heard whatever its payload holds.
struct Ping {
    static constexpr char type[] = "ping";
    static Ping decode(const Decoder &) { return {}; }
};

// Records the order of its hooks and of the page messages it hears.
class RecordingPlugin : public BasePlugin {
public:
    QStringList log;
    // Both flags are read inside the hooks, so a test has to set them before it calls install or
    // uninstall.
    bool subscribeInOnInstall = false;
    bool dispatchInOnUninstall = false;

    using BasePlugin::eventSubscriptionCount;
    using BasePlugin::handlerSubscriptionCount;
    using BasePlugin::onJSEvent;

protected:
    void onInstall(WebViewBridge *bridge) override
    {
        // The comparison is logged as 1 or 0: "onInstall:1" says that bridge() already returned
        // the handed bridge when this hook ran.
        log << QStringLiteral("onInstall:%1").arg(bridge == this->bridge());
        if (subscribeInOnInstall)
            onJSEvent<Ping>([this](const Ping &) { log << QStringLiteral("early ping"); });
    }
    void registerJSEventSubscriptions() override
    {
        log << QStringLiteral("events");
        onJSEvent<Ping>([this](const Ping &) { log << QStringLiteral("ping"); });
    }
    void registerJSHandlers() override
    {
        log << QStringLiteral("handlers");
        onJSHandler<Ping>([this](const Ping &, WebViewBridge::Reply reply) {
            log << QStringLiteral("request");
            reply(true);
        });
    }
    void onUninstall() override
    {
        log << QStringLiteral("onUninstall");
        // The plugin's own subscriptions hear this ping, which is how a test sees that they are
        // still registered while the hook runs.
        if (dispatchInOnUninstall && bridge())
            bridge()->dispatch(QStringLiteral("ping"));
    }
};

// Wraps a payload in the map that receiveMessage takes. A callbackId inside the payload makes the
// message a request: it then goes to the handler and not to the event subscriptions.
QVariantMap post(const QString &type, const QVariantMap &payload = {})
{
    return {{"type", type}, {"payload", payload}};
}

} // namespace

class BasePluginTests : public QObject {
    Q_OBJECT
private slots:
    void installRunsTheHooksInOrderAndUninstallRemovesEverything()
    {
        WebViewBridge bridge(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"));
        auto *host = new FakeScriptHost(&bridge);
        bridge.setScriptHost(host);
        RecordingPlugin plugin;
        plugin.subscribeInOnInstall = true;
        plugin.dispatchInOnUninstall = true;

        plugin.onJSEvent<Ping>([](const Ping &) {}); // before install: registers nothing
        QCOMPARE(plugin.eventSubscriptionCount(), 0);

        plugin.install(&bridge);
        QCOMPARE(plugin.log, (QStringList{"onInstall:1", "events", "handlers"}));
        // One subscription comes from onInstall and one from registerJSEventSubscriptions; the
        // attempt made before install is not among them.
        QCOMPARE(plugin.eventSubscriptionCount(), 2);
        QCOMPARE(plugin.handlerSubscriptionCount(), 1);

        plugin.log.clear();
        bridge.receiveMessage(QStringLiteral("tessaryn"), post(QStringLiteral("ping")));
        bridge.receiveMessage(QStringLiteral("tessaryn"), post(QStringLiteral("ping"), {{"callbackId", "c"}}));
        // The one script is the reply to the request, as the plain ping asks for none. The check
        // is retried while the event loop runs, so it also holds for a reply that comes a little
        // later.
        QTRY_COMPARE(host->scripts.size(), 1);
        QCOMPARE(plugin.log, (QStringList{"early ping", "ping", "request"}));

        // onUninstall still sees every registration.
        plugin.log.clear();
        plugin.uninstall();
        QCOMPARE(plugin.log, (QStringList{"onUninstall", "early ping", "ping"}));
        QCOMPARE(plugin.eventSubscriptionCount(), 0);
        QCOMPARE(plugin.handlerSubscriptionCount(), 0);
        // Uninstalling drops the registrations but not the plugin's pointer to its bridge.
        QCOMPARE(plugin.bridge(), &bridge);

        plugin.log.clear();
        bridge.receiveMessage(QStringLiteral("tessaryn"), post(QStringLiteral("ping")));
        bridge.receiveMessage(QStringLiteral("tessaryn"), post(QStringLiteral("ping"), {{"callbackId", "c"}}));
        // A script that must not come cannot be waited for, so the loop gets a short time to
        // deliver one before the count is compared with the earlier reply's 1.
        QTest::qWait(10);
        QVERIFY(plugin.log.isEmpty());
        QCOMPARE(host->scripts.size(), 1);
    }

    void uninstallWithoutTheBridgeStillRunsTheHook()
    {
        RecordingPlugin plugin;
        {
            // The inner scope destroys the bridge while the plugin is still installed, so the
            // uninstall below has no bridge to remove its registrations from.
            WebViewBridge bridge(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"));
            plugin.install(&bridge);
        }
        plugin.log.clear();
        plugin.uninstall();
        QCOMPARE(plugin.log, QStringList{"onUninstall"});
        QCOMPARE(plugin.eventSubscriptionCount(), 0);
    }

    void aReleasedPluginHearsNothing()
    {
        WebViewBridge bridge(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"));
        // Made on the heap so that it can be deleted while the bridge lives on. No comparison
        // follows the message: the test is that delivering it does not call into the deleted
        // plugin.
        auto *plugin = new LifecyclePlugin;
        plugin->install(&bridge);
        delete plugin;
        bridge.receiveMessage(QStringLiteral("tessaryn"), post(QStringLiteral("focus")));
    }

    void lifecyclePluginFollowsFocusAndLogsErrors()
    {
        WebViewBridge bridge(QStringLiteral("tessaryn"), QStringLiteral("window.Markloom"));
        LifecyclePlugin plugin;
        QVERIFY(!plugin.isEditing());
        QSignalSpy changes(&plugin, &LifecyclePlugin::isEditingChanged);
        plugin.install(&bridge);

        auto send = [&](const QString &type, const QVariantMap &payload = {}) {
            bridge.receiveMessage(QStringLiteral("tessaryn"), post(type, payload));
        };
        // The plugin starts out not editing, so a blur changes nothing and must not signal.
        send(QStringLiteral("blur"));
        QCOMPARE(changes.size(), 0);
        // Only the first focus is a change, and its unrelated key does no harm. The repeated focus
        // and the ready leave the count at 1.
        send(QStringLiteral("focus"), {{"unrelated", 1}});
        send(QStringLiteral("focus"));
        send(QStringLiteral("ready"));
        QCOMPARE(changes.size(), 1);
        QVERIFY(plugin.isEditing());
        send(QStringLiteral("blur"));
        QCOMPARE(changes.size(), 2);
        QVERIFY(!plugin.isEditing());

        // The warning is announced before the message that causes it; the test would also fail if
        // it never came.
        QTest::ignoreMessage(QtWarningMsg, "editor error: boom");
        send(QStringLiteral("error"), {{"message", "boom"}});
        send(QStringLiteral("error"), {{"message", 5}}); // does not decode: not logged

        plugin.uninstall();
        // From here on a matching warning fails the test, which proves that the error sent after
        // uninstall is not logged.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("editor error: after")));
        send(QStringLiteral("focus"));
        send(QStringLiteral("error"), {{"message", "after"}});
        QVERIFY(!plugin.isEditing());
        QCOMPARE(changes.size(), 2);
    }
};

#include "BasePluginTests.moc"
QObject *makeBasePluginTests() { return new BasePluginTests; }

/*
 * Runs the web view, its bridge and the prewarmer, for the most part against the real editor page
 * in Qt WebEngine. A typical test installs an EventCounter on a WebViewContext, makes a view bound
 * to that context, and waits for the page's ready event before it calls into the page or evaluates
 * scripts there. Answers cross from another process, so results are polled with a timeout rather
 * than read at once. A few tests load no page and check scripts, drops or the spare's life cycle
 * directly. The main function sets up URL schemes and a private settings file before it runs this
 * class and a second test object.
 */
#include "Markloom/BasePlugin.h"
#include "Markloom/BridgeTransport.h"
#include "Markloom/Lifecycle/LifecyclePlugin.h"
#include "Markloom/MarkloomSchemes.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/ContextMenuItems.h"
#include "MarkloomViews/EditorView/MarkloomView.h"
#include "MarkloomViews/MarkloomWebPage.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QMimeData>
#include <QTemporaryDir>
#include "Platform/UserDefaults.h"
#include <QTest>
#include <QWebEngineScriptCollection>

#include <signal.h>

using namespace Markloom;
using namespace MarkloomTestSupport;

namespace {

// A request made up for these tests: the page posts it under this type name with a text, and the
// handler in EventCounter answers it.
struct Probe {
    static constexpr char type[] = "probe";
    QString text;
    static Probe decode(const Decoder &decoder) { return Probe{decoder.container().decode<QString>(QStringLiteral("text"))}; }
};

// Only the arrival of the event matters here, so decoding ignores the payload.
struct DocChanged {
    static constexpr char type[] = "docChanged";
    static DocChanged decode(const Decoder &) { return {}; }
};

// Counts page events of the types a test cares about.
class EventCounter : public BasePlugin {
public:
    // Counts every ready event, so a page loaded a second time brings it to 2.
    int ready = 0;
    int docChanged = 0;
    // One entry per console message in the form level:message, for example "warn:a 2 [object
    // Object]".
    QStringList console;

protected:
    void registerJSEventSubscriptions() override
    {
        onJSEvent<EditorReady>([this](const EditorReady &) { ++ready; });
        onJSEvent<DocChanged>([this](const DocChanged &) { ++docChanged; });
        onJSEvent<ConsoleLog>([this](const ConsoleLog &log) { console << log.level + QLatin1Char(':') + log.message; });
    }
    void registerJSHandlers() override
    {
        // Answers in upper case so that a reply can be told from an echo of the request: "hi"
        // comes back as "HI".
        onJSHandler<Probe>([](const Probe &probe, WebViewBridge::Reply reply) { reply(probe.text.toUpper()); });
    }
};

// Keeps the context menu the web view is about to open.
class MenuRecorder : public BasePlugin, public ContextMenuProvider {
public:
    // Becomes null by itself when the menu is deleted, so a closed menu cannot leave a dangling
    // pointer.
    QPointer<QMenu> menu;
    void extendContextMenu(QMenu *opening) override { menu = opening; }

    // Needs a recorded menu that still exists; callers check the pointer first.
    QStringList identifiers() const
    {
        QStringList names;
        for (QAction *action : menu->actions())
            names << ContextMenuItems::identifierOf(action);
        return names;
    }
};

// A right click in the page, as the user makes it; answers the menu that opened.
QPointer<QMenu> rightClick(MarkloomWebView *view, MenuRecorder &recorder, const QPoint &at)
{
    // Forgets the menu of an earlier click, which would otherwise end the wait below at once.
    recorder.menu.clear();
    // The events go to the focus proxy because WebEngine takes its input in an inner child widget,
    // not in the view itself.
    QTest::mousePress(view->focusProxy(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view->focusProxy(), Qt::RightButton, {}, at);
    (void)QTest::qWaitFor([&] { return !recorder.menu.isNull(); }, pageTimeout);
    // Null when no menu opened in time; the wait's own result is dropped, so the caller has to
    // check this.
    return recorder.menu;
}

} // namespace

class WebEngineTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the remaining tests of the class, which could only
        // time out without the page.
        QVERIFY2(!MarkloomWebViewConfiguration::editorHTMLURL().isEmpty(), "the editor page was not built");
    }

    void bridgeRoundTripsThroughTheRealPage()
    {
        // Declared before the view's owner, so the view is destroyed while its context still
        // exists.
        WebViewContext context;
        auto counter = std::make_shared<EventCounter>();
        context.install(counter);
        MarkloomWebView *view = MarkloomView(&context, MarkloomWebViewConfiguration::Configuration(
                                                           QStringLiteral("tessaryn"), false, {{"probe", 1}}))
                                    .makeWidget();
        // Without a parent widget the view belongs to the caller.
        std::unique_ptr<MarkloomWebView> owner(view);
        view->resize(800, 600);
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 1, pageTimeout);

        // The configuration object and the console forwarder are in place.
        QCOMPARE(evaluate(view->page(), "window.__MARKLOOM_CONFIG__.probe"), QVariant(1));
        // The forwarder turns each argument into text and joins them with spaces. The closing 0
        // gives the script a plain value to return.
        evaluate(view->page(), "console.warn('a', 2, {}); 0");
        QTRY_VERIFY_WITH_TIMEOUT(counter->console.contains(QStringLiteral("warn:a 2 [object Object]")), pageTimeout);

        // A request from the page gets the handler's reply under its callback id.
        evaluate(view->page(),
                 "window.__replies = []; (function () { var b = window.Markloom._bridge, h = b.handleResponse;"
                 " b.handleResponse = function (r) { window.__replies.push(r); return h(r); }; })();"
                 " window.webkit.messageHandlers.tessaryn.postMessage({type: 'probe', payload: {callbackId: 'r1', text: 'hi'}}); 0");
        // The wrapper put around handleResponse keeps each reply and still passes it on. The reply
        // takes its own trip back to the page, so the list is read repeatedly until the entry with
        // id r1 appears.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->page(), "JSON.stringify(window.__replies)"),
                                  QVariant(R"([{"callbackId":"r1","result":"HI"}])"), pageTimeout);

        // An awaited call yields what the page's dispatch returns.
        const QString markdown = QStringLiteral("# Title with \"quotes\" and </script>\n\nBody *text*.\n");
        context.bridge()->call(QStringLiteral("setMarkdown"), {markdown});
        QCOMPARE(await(context.bridge(), QStringLiteral("getMarkdown")).toString(), markdown);
        // A method the page does not know still gets an answer, an invalid QVariant, so the
        // waiting caller is not left hanging.
        QVERIFY(!await(context.bridge(), QStringLiteral("noSuchMethod")).isValid());
    }

    // The page's process killed while calls wait for its answers: everyone hears that the
    // page ended first, then every waiting call gets its one answer (none), and the page
    // loaded again answers as before.
    void aPageWhoseProcessEndsAnswersEveryWaitingCall()
    {
        WebViewContext context;
        auto counter = std::make_shared<EventCounter>();
        context.install(counter);
        std::unique_ptr<MarkloomWebView> view(MarkloomView(&context, MarkloomWebViewConfiguration::Configuration()).makeWidget());
        view->resize(800, 600);
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 1, pageTimeout);
        context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("Kept.\n")});
        // Reading the text back shows that the page is answering calls before its process is
        // stopped.
        QCOMPARE(await(context.bridge(), QStringLiteral("getMarkdown")).toString(), QStringLiteral("Kept.\n"));

        // Collects both the page's end and the answers in one list, so that their order can be
        // compared and not just their presence.
        QStringList heard;
        QObject::connect(context.bridge(), &WebViewBridge::pageLifeChanged, [&](PageLife::State state) {
            if (state == PageLife::State::ended)
                heard << QStringLiteral("ended");
        });
        const pid_t page = pid_t(view->page()->renderProcessPid());
        QVERIFY(page > 0);
        // Stopped first, so that no call can have been answered before the process ends.
        QCOMPARE(::kill(page, SIGSTOP), 0);
        // Two calls are left waiting, to show that every one is answered and in the order they
        // were made.
        for (const QString &method : {QStringLiteral("getMarkdown"), QStringLiteral("focusEditor")}) {
            context.bridge()->callAsync(method, {}, [&heard, method](const QVariant &answer) {
                heard << method + (answer.isValid() ? QStringLiteral(": answered") : QStringLiteral(": none"));
            });
        }
        // SIGKILL also ends a process that is stopped, so it need not be continued first.
        QCOMPARE(::kill(page, SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(heard, (QStringList{"ended", "getMarkdown: none", "focusEditor: none"}), pageTimeout);

        view->reload();
        QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 2, pageTimeout);
        context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("Again.\n")});
        QCOMPARE(await(context.bridge(), QStringLiteral("getMarkdown")).toString(), QStringLiteral("Again.\n"));
        // Still three entries: the reload brought no second end and no late answer to the old
        // calls.
        QCOMPARE(heard.size(), 3);
    }

    // The shown row allows the full page timeout, which a real frame should beat; the hidden row
    // uses a short one because it has to run out.
    void nextFramePaintedFollowsTheEngine_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("shown: with the page's next frame") << true << pageTimeout;
        QTest::newRow("hidden: no frame comes, the timeout") << false << 300;
    }

    void nextFramePaintedFollowsTheEngine()
    {
        QFETCH(bool, shown);
        QFETCH(int, timeoutMs);
        WebViewContext context;
        auto counter = std::make_shared<EventCounter>();
        context.install(counter);
        std::unique_ptr<MarkloomWebView> view(MarkloomView(&context, MarkloomWebViewConfiguration::Configuration()).makeWidget());
        view->resize(800, 600);
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 1, pageTimeout);
        // Without this pause a frame left over from loading could satisfy the waiters before the
        // page is changed.
        QTest::qWait(200); // the page's first frames are over
        if (!shown)
            view->hide();

        int told = 0;
        QElapsedTimer clock;
        clock.start();
        view->whenNextFramePainted([&] { ++told; }, timeoutMs);
        // A second waiter for the same frame, as both have to be told and neither may replace the
        // other.
        view->whenNextFramePainted([&] { ++told; }, timeoutMs);
        QCOMPARE(told, 0); // never before the call returns
        // Changing the background gives the engine a reason to paint; an unchanged page might
        // produce no new frame.
        evaluate(view->page(), "document.body.style.background = 'rgb(10, 200, 30)'; 0");
        // Waits longer than the timeout under test, so a shown view that was told only by its
        // timeout gets as far as the elapsed check and fails there.
        QTRY_COMPARE_WITH_TIMEOUT(told, 2, 2 * pageTimeout);
        if (shown)
            QVERIFY(clock.elapsed() < timeoutMs);
        else
            QVERIFY(clock.elapsed() >= timeoutMs);
        // Leaves time for a wrong second notice: 600 ms for the hidden row, long past its own 300
        // ms timeout, and 100 ms for the shown row.
        QTest::qWait(timeoutMs < pageTimeout ? 2 * timeoutMs : 100);
        QCOMPARE(told, 2); // each waiter once
    }

    void subframesCannotReachTheBridge()
    {
        WebViewContext context;
        auto counter = std::make_shared<EventCounter>();
        context.install(counter);
        std::unique_ptr<MarkloomWebView> view(MarkloomView(&context, MarkloomWebViewConfiguration::Configuration()).makeWidget());
        QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 1, pageTimeout);
        // An iframe without a source shares its parent's origin, so the script can look into its
        // window. The result is returned as JSON text, which makes it a single string to compare.
        const QVariant reach = evaluate(view->page(),
            "new Promise(function () {}); (function () {"
            " var f = document.createElement('iframe'); document.body.appendChild(f);"
            " var w = f.contentWindow;"
            " return JSON.stringify({transport: !!(w.qt && w.qt.webChannelTransport), shim: !!(w.webkit && w.webkit.messageHandlers)});"
            "})()");
        QCOMPARE(reach.toString(), QStringLiteral(R"({"transport":false,"shim":false})"));
    }

    void configurationScriptsAreExact()
    {
        const QString console = MarkloomWebViewConfiguration::consoleForwarderScript(QStringLiteral("tessaryn"));
        const QStringList lines = console.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 16);
        // The handler name passed in is written into the script, here on its fifth line.
        QCOMPARE(lines.at(4), QStringLiteral("            window.webkit.messageHandlers.tessaryn.postMessage({"));
        QVERIFY(!console.endsWith(QLatin1Char('\n')));
        QCOMPARE(MarkloomWebViewConfiguration::pageConfigurationScript({}), QStringLiteral("window.__MARKLOOM_CONFIG__ = {};"));
        // JSON has no way to write NaN, so no script is produced at all, rather than a broken one.
        QVERIFY(!MarkloomWebViewConfiguration::pageConfigurationScript({{"x", qQNaN()}}));

        MarkloomWebView view(MarkloomWebViewConfiguration::Configuration(QStringLiteral("tessaryn"), false, {{"x", qInf()}}));
        QStringList names;
        for (const QWebEngineScript &script : view.page()->scripts().toList())
            names << script.name();
        // Infinity cannot be written either: the configuration script is left out, while the other
        // three are still installed, in this order.
        QCOMPARE(names, (QStringList{"markloom-webchannel", "markloom-transport", "markloom-console"}));
    }

    void focusFromCodeArmsThePagesSuppression()
    {
        WebViewContext context;
        auto counter = std::make_shared<EventCounter>();
        context.install(counter);
        QWidget window;
        auto *field = new QLineEdit(&window);
        MarkloomWebView *view = MarkloomView(&context, MarkloomWebViewConfiguration::Configuration()).makeWidget(&window);
        view->setGeometry(0, 40, 600, 400);
        window.resize(600, 440);
        window.show();
        window.activateWindow();
        // Keyboard focus takes effect only in an active window, so the checks below would mean
        // nothing without this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 1, pageTimeout);
        // Puts a counter in place of the page's own function, so only calls made from here on are
        // seen.
        evaluate(view->page(), "window.__armed = 0; window.__pmArmSuppression = function () { window.__armed++; }; 0");
        // Focus starts elsewhere, so that giving it to the view is a real change.
        field->setFocus(Qt::OtherFocusReason);
        QVERIFY(!context.bridge()->isWebViewFirstResponder());
        view->setFocus(Qt::OtherFocusReason); // from code, not a click
        QVERIFY(context.bridge()->isWebViewFirstResponder());
        // The bridge knows of the focus at once, but the call into the page has to reach another
        // process and is therefore polled.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->page(), "window.__armed").toInt(), 1, 5000);
    }

    void viewReportsBindingAndDropsToItsContext()
    {
        struct Provider : BasePlugin, WebViewLifecycleProvider, DropProvider {
            QStringList log;
            void webViewDidBindContext(bool isFirstBind) override { log << QStringLiteral("bind:%1").arg(isFirstBind); }
            // The size is tested first, so first() is never called on an empty list.
            bool canHandle(const QList<QUrl> &urls) override { return urls.size() == 1 && urls.first().fileName() == u"a.png"; }
            void handle(const QList<QUrl> &urls) override { log << QStringLiteral("drop:") + urls.first().fileName(); }
        };
        WebViewContext context;
        auto provider = std::make_shared<Provider>();
        context.install(provider);
        MarkloomWebView view{MarkloomWebViewConfiguration::Configuration()};
        // Binding the same context again is reported again, but no longer as the first time, hence
        // bind:1 and then bind:0.
        view.setWebViewContext(&context);
        view.setWebViewContext(&context);
        QCOMPARE(provider->log, (QStringList{"bind:1", "bind:0"}));

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
        // The drag offers both copy and move, and the view has to settle on copy.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &drop);
        QCOMPARE(provider->log.last(), QStringLiteral("drop:a.png"));
    }

    void spareLifeCycleWithoutLoading()
    {
        // The loader passed below only records the view, so no page ever runs and readiness is
        // entirely in the test's hands.
        int made = 0;
        QList<MarkloomWebView *> loaded;
        QWidget parking;
        parking.resize(500, 300);
        MarkloomWebViewPrewarmer prewarmer(
            [&] { ++made; return new MarkloomWebView(MarkloomWebViewConfiguration::Configuration()); },
            [&] { return &parking; }, nullptr, [] { return QUrl(QStringLiteral("markloom://editor/index.html")); },
            [&](MarkloomWebView *view, const QUrl &) { loaded << view; });

        // Two requests before the first one fires must lead to a single build; the wait after the
        // first build gives a second one time to show itself.
        prewarmer.scheduleEnsureSpare(0.01);
        prewarmer.scheduleEnsureSpare(0.01);
        QTRY_COMPARE(made, 1);
        QTest::qWait(30);
        QCOMPARE(made, 1);
        MarkloomWebView *first = prewarmer.spare();
        QVERIFY(first);
        // The parking widget is only 500 by 300, yet the spare gets 600 by 400, and it sits far to
        // the left, out of sight.
        QCOMPARE(first->geometry(), QRect(-100000, 0, 600, 400));
        QCOMPARE(first->parentWidget(), &parking);
        prewarmer.scheduleEnsureSpare(0); // a spare exists: nothing scheduled
        QVERIFY(!prewarmer.isEnsureScheduled());

        // Asking too early gives null but does not use up the spare: the same view is handed out
        // further down.
        QVERIFY(!prewarmer.dequeue()); // still loading
        WebViewBridge *warm = prewarmer.warmBridge();
        // Plays the part of the page: a ready message given straight to the spare's bridge marks
        // it as ready.
        warm->receiveMessage(QStringLiteral("tessaryn"), QVariantMap{{"type", "ready"}});
        QVERIFY(prewarmer.spareIsReady());
        // The caller owns the view from here on, and the prewarmer keeps neither it nor its
        // bridge.
        std::unique_ptr<MarkloomWebView> handedOut(prewarmer.dequeue());
        QCOMPARE(handedOut.get(), first);
        QVERIFY(!prewarmer.spare());
        QVERIFY(!prewarmer.warmBridge());

        // Retiring between scheduling and firing voids the build; scheduling again works.
        prewarmer.scheduleEnsureSpare(0.01);
        prewarmer.retire();
        QTest::qWait(40);
        QCOMPARE(made, 1);
        // Builds within the call, unlike the scheduled form, so the count can be checked at once.
        prewarmer.ensureSpare();
        QCOMPARE(made, 2);
        QVERIFY(prewarmer.spare());

        // Only the current spare's failures drop it.
        prewarmer.webViewContentProcessDidTerminate(handedOut.get());
        QVERIFY(prewarmer.spare());
        prewarmer.webViewDidFail(prewarmer.spare());
        QVERIFY(!prewarmer.spare());

        // A size above 600 by 400 is kept as it is.
        QCOMPARE(MarkloomWebViewPrewarmer::parkedFrame(QSize(1200, 800)), QRect(-100000, 0, 1200, 800));
    }

    void developerExtrasBringTheWebInspector_data()
    {
        QTest::addColumn<bool>("developerExtras");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void developerExtrasBringTheWebInspector()
    {
        QFETCH(bool, developerExtras);
        WebViewContext context;
        auto counter = std::make_shared<EventCounter>();
        context.install(counter);
        auto recorder = std::make_shared<MenuRecorder>();
        context.install(recorder);
        std::unique_ptr<MarkloomWebView> view(
            MarkloomView(&context, MarkloomWebViewConfiguration::Configuration(QStringLiteral("tessaryn"), developerExtras))
                .makeWidget());
        view->setWebViewContext(&context);
        view->resize(800, 600);
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 1, pageTimeout);
        QCOMPARE(view->page()->devToolsPage() != nullptr, developerExtras);
        QCOMPARE(view->webInspector() != nullptr, developerExtras);

        // The menu has to be checked before its identifiers are read, as the recorder follows the
        // pointer without a test of its own.
        const QPointer<QMenu> menu = rightClick(view.get(), *recorder, QPoint(200, 60));
        QVERIFY(menu);
        QCOMPARE(recorder->identifiers().contains(QStringLiteral("WKMenuItemIdentifierInspectElement")), developerExtras);
        QAction *inspect = view->page()->action(QWebEnginePage::InspectElement);
        menu->close();
        // The remaining steps need the inspector, which exists only with developer extras on.
        if (!developerExtras)
            return;
        QCOMPARE(inspect->text(), QStringLiteral("Inspect Element"));
        inspect->trigger();
        QTRY_VERIFY(view->webInspector()->isVisible());
        // A visible inspector could still be blank; the devtools scheme in its URL shows that the
        // tools were really opened for the page.
        QTRY_VERIFY_WITH_TIMEOUT(view->webInspector()->page()->url().scheme() == QLatin1String("devtools"), pageTimeout);
    }

    void adoptedSpareEditsThroughItsNewBridge()
    {
        QWidget parking;
        parking.resize(800, 600);
        parking.show();
        MarkloomWebViewPrewarmer prewarmer(
            [] { return new MarkloomWebView(MarkloomWebViewConfiguration::Configuration()); }, [&] { return &parking; });
        // No loader is passed this time, so the spare loads the real page and becomes ready by
        // itself.
        prewarmer.ensureSpare();
        QTRY_VERIFY_WITH_TIMEOUT(prewarmer.spareIsReady(), pageTimeout);
        std::unique_ptr<MarkloomWebView> view(prewarmer.dequeue());
        QVERIFY(view);

        // The plugins are installed before the adoption, so they are in place when ready is
        // replayed; the page itself sent that event while still parked.
        WebViewContext context;
        context.install(std::make_shared<SettingsSyncPlugin>());
        auto lifecycle = std::make_shared<LifecyclePlugin>();
        context.install(lifecycle);
        auto counter = std::make_shared<EventCounter>();
        context.install(counter);
        QWidget host;
        host.resize(800, 600);
        MarkloomWebViewPrewarmer::adopt(view.get(), context, &host);
        // Lets go of the pointer so that the view is not deleted twice, once here and once by its
        // parent.
        MarkloomWebView *adopted = view.release(); // owned by host now
        adopted->setGeometry(0, 0, 800, 600);
        host.show();
        QCOMPARE(counter->ready, 0); // replayed for the new plugins on the next turn,
        QTRY_COMPARE(counter->ready, 1); // once the adopter has placed the view
        QCOMPARE(adopted->webViewContext(), &context);

        // Sets a text and then replaces it, so that the page reports a change and the final read
        // shows the second text, all through the new context's bridge.
        context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("Start\n")});
        context.bridge()->call(QStringLiteral("replaceContent"), {QStringLiteral("## Start\n")});
        QTRY_VERIFY_WITH_TIMEOUT(counter->docChanged >= 1, pageTimeout);
        QCOMPARE(await(context.bridge(), QStringLiteral("getMarkdown")).toString(), QStringLiteral("## Start\n"));
    }
};

// Makes the second test object that main runs and owns.
QObject *makeEditorPluginPageTests();

int main(int argc, char **argv)
{
    // Qt WebEngine needs custom URL schemes registered before the application object exists, so
    // this has to stay first.
    registerSchemes();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir; // the shared settings store stays out of the user's files
    // Has to come before any test touches the settings; the temporary directory is removed when
    // main returns.
    Platform::UserDefaults::setStandardFilePath(settingsDir.filePath(QStringLiteral("defaults.json")));
    WebEngineTests tests;
    std::unique_ptr<QObject> pluginTests(makeEditorPluginPageTests());
    // A single | runs both test objects even when one fails, where || would skip the second, and
    // the exit code is nonzero if either had failures.
    return QTest::qExec(&tests, argc, argv) | QTest::qExec(pluginTests.get(), argc, argv);
}

#include "WebEngineTests.moc"

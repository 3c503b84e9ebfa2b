#include "EditorWebEngineTests.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Models/AppNotifications.h"
#include "Core/Models/DraftAddress.h"
#include "Markloom/BasePlugin.h"
#include "Markloom/EditorAssetSchemeHandler.h"
#include "Markloom/EditorModes/EditorModesPlugin.h"
#include "Markloom/EditorProfile.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "Panorel/Public/PanorelLeafCacheHandle.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"
#include "UI/Editor/EditorWebViewWarmerProviderPlugin.h"
#include "UI/Editor/MarkdownWebView.h"
#include "UI/TabContent/EditorPaneView.h"
#include "UI/TabContent/EditorViewWrapper.h"

#include <QHash>
#include <QPointer>
#include <QTest>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace Tessaryn;
using namespace MarkloomTestSupport;
using Markloom::MarkloomWebView;
using Markloom::WebViewContext;

namespace {

// Counts the page's "ready" and the overlays it was asked to close.
class Watcher : public Markloom::BasePlugin, public Markloom::OverlayProvider {
public:
    int ready = 0;
    int dismissed = 0;
    void dismissOverlay() override { ++dismissed; }

protected:
    void registerJSEventSubscriptions() override
    {
        onJSEvent<Markloom::EditorReady>([this](const Markloom::EditorReady &) { ++ready; });
    }
};

// An area's cache of per-tab views, as the split area keeps it.
class LeafCache : public Panorel::PanorelLeafCacheHandle {
public:
    QHash<QUuid, QPointer<QObject>> leaves;
    QObject *leaf(const QUuid &tabId) const override { return leaves.value(tabId); }
    void registerLeaf(QObject *view, const QUuid &tabId) override
    {
        if (!leaves.value(tabId))
            leaves.insert(tabId, view);
    }
};

struct Editor {
    WebViewContext context;
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();

    explicit Editor(std::shared_ptr<Markloom::BridgePlugin> provider = std::make_shared<EditorWebViewProviderPlugin>())
    {
        context.install(std::make_shared<Markloom::SettingsSyncPlugin>());
        context.install(watcher);
        context.install(std::move(provider));
    }
};

QWidget *build(Editor &editor, const std::optional<QString> &tabKey, LeafCache *cache, QWidget &pane)
{
    QWidget *widget = MarkdownWebView(&editor.context, tabKey, cache).makeWidget();
    widget->setParent(&pane);
    widget->setGeometry(pane.rect());
    widget->show();
    return widget;
}

} // namespace

void EditorHostTests::freshWebViewLoadsTheEditorForItsContext()
{
    Editor editor;
    QWidget pane;
    pane.resize(800, 600);
    pane.show();
    auto *view = qobject_cast<MarkloomWebView *>(build(editor, std::nullopt, nullptr, pane));
    QVERIFY(view);
    QCOMPARE(view->webViewContext(), &editor.context);
    QCOMPARE(editor.context.bridge()->webView(), view);
    QVERIFY(!view->webInspector()); // no developer extras in the application
    QVERIFY(view->page()->profile()->urlSchemeHandler("tessaryn-media"));
    QTRY_COMPARE_WITH_TIMEOUT(editor.watcher->ready, 1, pageTimeout);
    QCOMPARE(view->url().toString(), QStringLiteral("markloom://editor/index.html"));
}

void EditorHostTests::sameTabInOneAreaKeepsItsWebView()
{
    Editor editor;
    LeafCache cache;
    QWidget pane;
    pane.resize(800, 600);
    pane.show();
    const QString tab = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QWidget *first = build(editor, tab, &cache, pane);
    QTRY_COMPARE_WITH_TIMEOUT(editor.watcher->ready, 1, pageTimeout);
    QWidget *second = build(editor, tab, &cache, pane);
    QCOMPARE(second, first);
    QTest::qWait(200);
    QCOMPARE(editor.watcher->ready, 1); // not loaded again
    QCOMPARE(MarkdownWebView::coordinator(qobject_cast<MarkloomWebView *>(second))->webViewContext(), &editor.context);
    QCOMPARE(second->findChildren<MarkdownWebView::Coordinator *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Without a tab UUID nothing is cached: each build is a new web view.
    QWidget *unkeyed = build(editor, QStringLiteral("not a uuid"), &cache, pane);
    QWidget *again = build(editor, QStringLiteral("not a uuid"), &cache, pane);
    QVERIFY(unkeyed != again && unkeyed != first);
    QCOMPARE(cache.leaves.size(), 1);

    // A UUID whose cached view is no editor web view gets a new one, not cached.
    const QUuid taken = QUuid::createUuid();
    QObject other;
    cache.registerLeaf(&other, taken);
    QWidget *provided = build(editor, taken.toString(QUuid::WithoutBraces), &cache, pane);
    QVERIFY(qobject_cast<MarkloomWebView *>(provided));
    QCOMPARE(cache.leaf(taken), &other);

    // Without a provider: an empty widget.
    WebViewContext bare;
    QWidget *empty = MarkdownWebView(&bare, QUuid::createUuid().toString(QUuid::WithoutBraces), &cache).makeWidget();
    QVERIFY(!qobject_cast<MarkloomWebView *>(empty));
    delete empty;
}

void EditorHostTests::rebuiltEditorPaneKeepsItsWebView_data()
{
    QTest::addColumn<bool>("oldPaneGoesFirst");
    QTest::newRow("rebuilt in place") << true;
    // A tab dragged to another pane: the pane it lands in is built before the one it left goes.
    QTest::newRow("moved to another pane") << false;
}

void EditorHostTests::rebuiltEditorPaneKeepsItsWebView()
{
    QFETCH(bool, oldPaneGoesFirst);
    Editor editor;
    const auto cache = std::make_shared<LeafCache>();
    auto document = std::make_shared<DocumentManager>();
    document->newDocument(draftTabURL());
    const QString tab = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto first = std::make_unique<EditorPaneView>(tab, nullptr, &editor.context, document, nullptr, cache);
    first->resize(800, 600);
    first->show();
    QPointer<QWidget> view = first->wrapper()->webView();
    QVERIFY(qobject_cast<MarkloomWebView *>(view));
    QTRY_COMPARE_WITH_TIMEOUT(editor.watcher->ready, 1, pageTimeout);

    // The split layout builds the tab's pane again: the page comes back, not reloaded.
    if (oldPaneGoesFirst)
        first.reset();
    QVERIFY(view);
    EditorPaneView second(tab, nullptr, &editor.context, document, nullptr, cache);
    second.resize(800, 600);
    second.show();
    first.reset();
    QVERIFY(view);
    QCOMPARE(second.wrapper()->webView(), view.data());
    QCOMPARE(view->parentWidget(), second.wrapper());
    QVERIFY(view->isVisible());
    QTest::qWait(200);
    QCOMPARE(editor.watcher->ready, 1);
}

void EditorHostTests::overlaysCloseWhenAWindowOverlayShows()
{
    Editor first;
    Editor second;
    QWidget pane;
    std::unique_ptr<QWidget> a(MarkdownWebView(&first.context, std::nullopt, nullptr).makeWidget());
    std::unique_ptr<QWidget> b(MarkdownWebView(&second.context, std::nullopt, nullptr).makeWidget());
    AppNotifications::shared().postEditorOverlayDidShow();
    QCOMPARE(first.watcher->dismissed, 1);
    QCOMPARE(second.watcher->dismissed, 1);
    b.reset(); // its coordinator goes with it
    AppNotifications::shared().postEditorOverlayDidShow();
    QCOMPARE(first.watcher->dismissed, 2);
    QCOMPARE(second.watcher->dismissed, 1);
}

void EditorHostTests::endedPageProcessReloadsWithTheCurrentConfiguration()
{
    Editor editor;
    QWidget pane;
    pane.resize(800, 600);
    pane.show();
    auto *view = qobject_cast<MarkloomWebView *>(build(editor, std::nullopt, nullptr, pane));
    QTRY_COMPARE_WITH_TIMEOUT(editor.watcher->ready, 1, pageTimeout);
    evaluate(view->page(), QStringLiteral("window.__marker = 1"));

    view->page()->load(QUrl(QStringLiteral("chrome://kill")));
    QTRY_COMPARE_WITH_TIMEOUT(editor.watcher->ready, 2, pageTimeout);
    QCOMPARE(view->url().toString(), QStringLiteral("markloom://editor/index.html"));
    QVERIFY(!evaluate(view->page(), QStringLiteral("window.__marker")).isValid());
    QVERIFY(evaluate(view->page(), QStringLiteral("typeof window.__MARKLOOM_CONFIG__.settings")).toString() == QLatin1String("object"));
}

void EditorHostTests::warmProvisionAdoptsOnlyAReadySpare()
{
    QWidget parking;
    parking.resize(800, 600);
    parking.show();
    Markloom::MarkloomWebViewPrewarmer warmer(&EditorWebViewWarmerProviderPlugin::makeSpareWebView, [&] { return &parking; });

    // No spare yet: a fresh web view, and the next spare is asked for at once.
    auto base = std::make_shared<EditorWebViewProviderPlugin>();
    Editor first(std::make_shared<EditorWebViewWarmerProviderPlugin>(base, &warmer));
    std::unique_ptr<MarkloomWebView> fresh(first.context.webViewProvider()->makeWebView(first.context));
    QVERIFY(fresh);
    QTRY_VERIFY(warmer.spare());
    QVERIFY(warmer.spare()->page()->profile()->urlSchemeHandler("tessaryn-media"));
    // A page's process ended in the test before: the spare may start in the relaunched
    // process without its scripts, which the view then runs in it.
    QTRY_VERIFY_WITH_TIMEOUT(warmer.spareIsReady(), pageTimeout);
    QPointer<MarkloomWebView> spare = warmer.spare();

    // A ready spare is adopted: bound to the new context, whose plugins hear "ready" once.
    Editor second(std::make_shared<EditorWebViewWarmerProviderPlugin>(base, &warmer));
    MarkloomWebView *adopted = second.context.webViewProvider()->makeWebView(second.context);
    QCOMPARE(adopted, spare.data());
    QCOMPARE(adopted->webViewContext(), &second.context);
    QCOMPARE(second.context.bridge()->webView(), adopted);
    QCOMPARE(second.watcher->ready, 0);
    QTRY_COMPARE(second.watcher->ready, 1);
    QTest::qWait(100);
    QCOMPARE(second.watcher->ready, 1);
    QTRY_VERIFY(warmer.spare() && warmer.spare() != adopted); // the next one is on its way
    second.context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("# Adopted\n")});
    QTRY_COMPARE_WITH_TIMEOUT(await(second.context.bridge(), QStringLiteral("getMarkdown")).toString(), QStringLiteral("# Adopted\n"),
                              pageTimeout);
}

void EditorHostTests::firstEditorTakesTheLaunchPageWhileItLoads()
{
    // The pages of earlier tests are gone, and so are the page files they asked for
    // (a file of a page closed while loading counts as sent when its request ends).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *assets = qobject_cast<Markloom::EditorAssetSchemeHandler *>(const_cast<QWebEngineUrlSchemeHandler *>(
        Markloom::EditorProfile::shared()->urlSchemeHandler(Markloom::EditorAssetSchemeHandler::scheme)));
    QVERIFY(assets);
    QTRY_COMPARE_WITH_TIMEOUT(assets->filesInFlight(), 0, pageTimeout);
    // Without a page on its way, the launch's wait ends without a script. A page of an
    // earlier test that the engine was still tearing down may ask for a file first, so
    // the wait is asked again until one ends without a script. Each wait is asked once:
    // asked again to check it, it could meet such a late request of its own.
    bool endedWithoutScript = false;
    for (int wait = 0; wait < pageTimeout / 50 && !endedWithoutScript; ++wait)
        endedWithoutScript = !Markloom::EditorProfile::waitUntilScriptSent(50);
    QVERIFY2(endedWithoutScript, "pages of earlier tests kept asking for the page's script");

    Markloom::MarkloomWebViewPrewarmer launch(&EditorWebViewWarmerProviderPlugin::makeSpareWebView, {});
    launch.ensureSpare();
    const QPointer<MarkloomWebView> started = launch.spare();
    QVERIFY(started);
    QVERIFY(started->page()->isVisible()); // in view for the engine, which runs it at full priority
    // With one on its way, the wait ends once the page has its script.
    QVERIFY(Markloom::EditorProfile::waitUntilScriptSent(pageTimeout));
    QVERIFY(!launch.spareIsReady()); // the script is in the page, which runs it on its own

    // The first editor takes the page still loading; its plugins hear the page's own "ready".
    Editor first(std::make_shared<EditorWebViewProviderPlugin>(&launch));
    first.context.install(std::make_shared<Markloom::EditorModesPlugin>());
    std::unique_ptr<MarkloomWebView> view(first.context.webViewProvider()->makeWebView(first.context));
    QCOMPARE(view.get(), started.data());
    QVERIFY(!launch.spare());
    QCOMPARE(view->webViewContext(), &first.context);
    QCOMPARE(first.context.bridge()->webView(), view.get());
    QTRY_COMPARE_WITH_TIMEOUT(first.watcher->ready, 1, pageTimeout);
    QTest::qWait(100);
    QCOMPARE(first.watcher->ready, 1);
    // The page started with no configuration: the editor's settings were sent to it.
    QCOMPARE(evaluate(view->page(), QStringLiteral("Markloom.controller.settings.has('editor.typewriterMode')")).toBool(), true);
    first.context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("# Launched\n")});
    QTRY_COMPARE_WITH_TIMEOUT(await(first.context.bridge(), QStringLiteral("getMarkdown")).toString(), QStringLiteral("# Launched\n"),
                              pageTimeout);

    // Later editors make pages of their own.
    Editor second(std::make_shared<EditorWebViewProviderPlugin>(&launch));
    std::unique_ptr<MarkloomWebView> own(second.context.webViewProvider()->makeWebView(second.context));
    QVERIFY(own && own.get() != view.get());
}

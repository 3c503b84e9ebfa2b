/*
 * Drives the media resolver plugin from the page's side: a test posts a message on the bridge, the
 * handler runs as a queued job, and the reply is read back out of a recorded script. The fixture
 * hands the plugin closures for the document, the media roots, the name lookup and the wait for
 * the index, and notes what the plugin asks of them. Table tests compare these notes and the
 * decoded reply with each row. The later tests check that settings broadcasts reach an installed
 * plugin and that a workspace gives its tabs the expected plugins.
 */
#include "EditorTests.h"

#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Core/Editor/Media/MediaSettings.h"
#include "Core/Editor/Media/MediaURL.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"
#include "Platform/UserDefaults.h"
#include "MarkloomTestSupport/RecordingScriptHost.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Tessaryn::MediaResolverPlugin;
using Tessaryn::MediaSettings;

namespace {

using RecordingPage = RecordingScriptHost;

// A media root "n" with the document "n/a/doc.md" and a few media files, a plugin
// installed on a context whose page records every script.
struct Rig {
    QTemporaryDir dir;
    // Canonical, because the temporary directory itself may lie behind a symbolic link; addresses
    // built from an unresolved path could then differ from resolved ones.
    QString base = QFileInfo(dir.path()).canonicalFilePath();
    // Empty means an unsaved document. The plugin gets a closure that reads this field at each
    // call, so a test may change it after construction.
    std::optional<QUrl> document;
    QStringList waitedRoots;
    int waits = 0;
    QStringList lateFiles; // created while the index "builds"
    Markloom::WebViewContext context;
    RecordingPage *page = new RecordingPage;
    std::shared_ptr<MediaResolverPlugin> plugin;

    explicit Rig(bool withDocument = true)
    {
        for (const QString file : {"n/a/doc.md", "n/a/photo.png", "n/a/a.png", "n/other/far.png"})
            make(file);
        if (withDocument)
            document = url(u"n/a/doc.md"_s);
        // Hands the page to the context as a QObject child, so the context deletes it; nothing in
        // Rig does.
        page->setParent(&context);
        context.bridge()->setScriptHost(page);
        // Knows the files in n/other and nothing else, so photo.png beside the document is a miss
        // here. The answers run parallel to the names, with nullopt for a miss. Existence is
        // checked at each call, which lets a second pass find files that the wait created.
        const auto lookup = [this](const QStringList &names) {
            QList<std::optional<QUrl>> found;
            for (const QString &name : names) {
                const QString path = path_(u"n/other/"_s + name);
                found.append(QFileInfo::exists(path) ? std::optional(QUrl::fromLocalFile(path)) : std::nullopt);
            }
            return found;
        };
        // Plays the index build synchronously: it notes the call, creates the late files and calls
        // done before it returns. The files have to come before done, or the second pass would
        // look them up too early.
        const auto wait = [this](const QStringList &roots, std::chrono::milliseconds timeout, std::function<void()> done) {
            QCOMPARE(timeout, MediaResolverPlugin::indexTimeout);
            waitedRoots = roots;
            ++waits;
            for (const QString &file : std::as_const(lateFiles))
                make(file);
            done();
        };
        // The closures capture this, so a Rig has to stay where it was built for as long as the
        // plugin may call them.
        plugin = std::make_shared<MediaResolverPlugin>([this] { return document; },
                                                       [this] { return QList<QUrl>{url(u"n"_s)}; }, lookup, wait);
        context.install(plugin);
    }
    QString path_(const QString &relative) const { return base + u'/' + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path_(relative)); }
    void make(const QString &relative) const
    {
        QDir().mkpath(QFileInfo(path_(relative)).path());
        QFile file(path_(relative));
        // On failure QVERIFY leaves just this helper: the test is marked failed, but its body
        // carries on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QString address(const QString &relative) const
    {
        return Tessaryn::MediaURL::forFile(path_(relative)).toString(QUrl::FullyEncoded);
    }
    // Posts the request and answers the reply's result (invalid: no reply).
    QVariant request(const QVariantList &requests, const QString &callbackId = u"cb1"_s)
    {
        // Drops scripts from the installation or an earlier request, so that the search below
        // can't take an old reply for the new one.
        page->scripts.clear();
        context.bridge()->receiveMessage(
            u"tessaryn"_s, QVariantMap{{u"type"_s, u"resolveMediaSrcs"_s},
                                       {u"payload"_s, QVariantMap{{u"requests"_s, requests}, {u"callbackId"_s, callbackId}}}});
        QCoreApplication::processEvents(); // the bridge runs each handler as its own job
        for (const QString &script : std::as_const(page->scripts)) {
            const qsizetype open = script.indexOf(u"handleResponse("_s);
            if (open < 0)
                continue;
            // "handleResponse(" has 15 characters, so open + 15 is where the JSON starts, and
            // chopped(1) removes the closing parenthesis. This relies on the script ending with
            // that parenthesis, without a semicolon.
            const QString json = script.mid(open + 15).chopped(1);
            // The default text keeps a reply without a result distinct from no reply at all, which
            // is the invalid variant returned below.
            return QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap().value(u"result"_s, u"<no result>"_s);
        }
        return {};
    }
};

QVariantMap source(const QString &src, std::optional<bool> wiki = {})
{
    QVariantMap request{{u"src"_s, src}};
    // Without a value the key is left out instead of being sent as false, so the rows also cover
    // requests that don't mention it.
    if (wiki)
        request.insert(u"wiki"_s, *wiki);
    return request;
}

// Builds the expectation with the plugin's own response function, so the tests check which
// addresses come back and in what order, not the shape of the reply.
QVariant answers(const QStringList &urls) { return MediaResolverPlugin::response(urls); }

} // namespace

void MediaResolverPluginTests::answersEveryRequestInOrder_data()
{
    QTest::addColumn<QVariantList>("requests");
    QTest::addColumn<QStringList>("expected"); // tree-relative files with fragments; "" for none; "=" prefix: literal
    QTest::addColumn<int>("waits");

    QTest::newRow("empty") << QVariantList{} << QStringList{} << 0;
    QTest::newRow("fragment kept") << QVariantList{source(u"photo.png#section"_s)}
                                   << QStringList{u"n/a/photo.png#section"_s} << 0;
    // Everything after the first hash is the fragment: a.png#b#c means the file a.png and the
    // fragment b#c.
    QTest::newRow("first hash splits") << QVariantList{source(u"a.png#b#c"_s, false)}
                                       << QStringList{u"n/a/a.png#b#c"_s} << 0;
    QTest::newRow("web and data left alone")
        << QVariantList{source(u"https://x.org/p.png"_s), source(u"data:image/png;base64,AA"_s)}
        << QStringList{QString(), QString()} << 0;
    // The folder part makes the difference to the next row: this source is answered without
    // waiting, while a bare name that isn't found costs a wait.
    QTest::newRow("missing path answers at once") << QVariantList{source(u"images/missing.png"_s)}
                                                  << QStringList{QString()} << 0;
    // One unresolved name holds back the whole batch, and photo.png is still answered in its own
    // place.
    QTest::newRow("missing bare name waits once") << QVariantList{source(u"missing.png"_s), source(u"photo.png"_s)}
                                                  << QStringList{QString(), u"n/a/photo.png"_s} << 1;
    // far.png comes from the lookup in n/other. a.png is unknown to the lookup and is found beside
    // the document, so no wait is due.
    QTest::newRow("wiki and plain mixed")
        << QVariantList{source(u"far.png"_s, true), source(u"photo.png"_s), source(u"a.png"_s, true)}
        << QStringList{u"n/other/far.png"_s, u"n/a/photo.png"_s, u"n/a/a.png"_s} << 0;
    QTest::newRow("unknown wiki target waits") << QVariantList{source(u"nothing"_s, true)} << QStringList{QString()} << 1;
}

void MediaResolverPluginTests::answersEveryRequestInOrder()
{
    QFETCH(QVariantList, requests);
    QFETCH(QStringList, expected);
    QFETCH(int, waits);

    Rig rig;
    QStringList urls;
    for (const QString &file : expected) {
        const qsizetype hash = file.indexOf(u'#');
        // Takes the row apart at the first hash and encodes just the file part. For n/a/a.png#b#c
        // the hash is at 9, so the address of n/a/a.png is followed by #b#c unchanged.
        urls << (file.isEmpty() ? QString() : rig.address(hash < 0 ? file : file.left(hash)) + (hash < 0 ? QString() : file.mid(hash)));
    }
    QCOMPARE(rig.request(requests), answers(urls));
    QCOMPARE(rig.waits, waits);
    if (waits)
        QCOMPARE(rig.waitedRoots, QStringList{rig.path_(u"n"_s)});
}

void MediaResolverPluginTests::secondPassSeesTheBuiltIndex()
{
    Rig rig;
    // The file doesn't exist when the request arrives. The first pass misses it, the wait creates
    // it, and the second pass has to find it without waiting again.
    rig.lateFiles = {u"n/other/late.png"_s};
    QCOMPARE(rig.request({source(u"late.png"_s)}), answers({rig.address(u"n/other/late.png"_s)}));
    QCOMPARE(rig.waits, 1);
}

void MediaResolverPluginTests::unsavedDocumentAndBadPayloads()
{
    Rig unsaved(false);
    // Without a document the request still gets a reply, with one empty answer for each source,
    // and even the bare name causes no wait.
    QCOMPARE(unsaved.request({source(u"photo.png"_s), source(u"x"_s, true)}), answers({QString(), QString()}));
    QCOMPARE(unsaved.waits, 0);

    Rig rig;
    QVERIFY(!rig.request({QVariantMap{{u"wiki"_s, true}}}).isValid());          // no src
    // The flag has to be a boolean. One malformed request leaves the whole message without a
    // reply, not with an empty answer.
    QVERIFY(!rig.request({QVariantMap{{u"src"_s, u"a.png"_s}, {u"wiki"_s, u"yes"_s}}}).isValid());
}

void MediaResolverPluginTests::configurationWritesRefreshDocumentsBelow_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("refreshed");

    QTest::newRow("folder of the document") << u"notes/a/doc.md"_s << u"notes/a"_s << true;
    QTest::newRow("deeper document") << u"notes/a/b/doc.md"_s << u"notes/a"_s << true;
    // "notes/ab" starts with the text "notes/a", so a bare prefix comparison would refresh this
    // document; the match has to end at a folder boundary.
    QTest::newRow("sibling with a longer name") << u"notes/ab/doc.md"_s << u"notes/a"_s << false;
    QTest::newRow("outside") << u"other/doc.md"_s << u"notes"_s << false;
    QTest::newRow("no document") << QString() << u"notes"_s << false;
}

void MediaResolverPluginTests::configurationWritesRefreshDocumentsBelow()
{
    QFETCH(QString, document);
    QFETCH(QString, written);
    QFETCH(bool, refreshed);

    Rig rig(!document.isEmpty());
    // Set after the plugin was installed, which works because its closure reads the field anew.
    // The file needn't exist, as only its location counts.
    if (!document.isEmpty())
        rig.document = rig.url(document);
    rig.page->scripts.clear();
    // No events are processed before the check, so the refresh script has to be sent within the
    // broadcast itself.
    MediaSettings::writes().broadcast(rig.url(written));
    QCOMPARE(rig.page->scripts.filter(u"refreshMediaSources"_s).size(), refreshed ? 1 : 0);

    // Uninstalled: writes are no longer heard.
    rig.context.uninstall(rig.plugin);
    rig.page->scripts.clear();
    MediaSettings::writes().broadcast(rig.url(written));
    QVERIFY(rig.page->scripts.isEmpty());
}

void MediaResolverPluginTests::windowStateInstallsTheLinkAndDropPlugins()
{
    using Slot = Tessaryn::TabPluginCatalogue::Slot;
    const QList<Slot> order = Tessaryn::TabPluginCatalogue::order();
    const QList<Slot> expected{Slot::navigation, Slot::linkPopover, Slot::linkAutocomplete, Slot::mediaDrop,
                               Slot::mediaResolver};
    // Each slot has to follow its predecessor directly. Other slots may stand before or after the
    // run, but not inside it.
    for (qsizetype i = 1; i < expected.size(); ++i)
        QCOMPARE(order.indexOf(expected[i]), order.indexOf(expected[i - 1]) + 1);

    QTemporaryDir dir;
    // The workspace gets a pointer to the settings, which are built on these defaults. Declared in
    // this order, the state is destroyed first and the defaults last.
    Platform::UserDefaults defaults(dir.filePath(u"defaults.json"_s));
    Tessaryn::AppSettings settings(defaults);
    Tessaryn::WorkspaceState::Dependencies dependencies;
    dependencies.settings = &settings;
    dependencies.subscribeToFileIndex = false;
    Tessaryn::WorkspaceState state(dependencies);
    // Has to come before makeWebViewContext, after which the tab's plugins are already in place.
    state.plugins().setFactory(Tessaryn::TabPluginCatalogue::Slot::spellChecking, {});
    const Panorel::TabID tab;
    state.makeWebViewContext(tab);
    const Markloom::WebViewContext *context = state.webViewContext(tab);
    QVERIFY(context->plugin<Tessaryn::LinkPopoverPlugin>());
    QVERIFY(context->plugin<Tessaryn::LinkAutocompletePlugin>());
    QVERIFY(context->plugin<Tessaryn::MediaDropPlugin>());
    QVERIFY(context->plugin<MediaResolverPlugin>());
}

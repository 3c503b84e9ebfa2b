/*
 * Tests that a WebViewContext passes work to its installed plugins in install order, and that
 * EditorStylesheet inlines font files only into math pages. The recorders append to one shared
 * string list, so a single comparison checks both who was called and in what order. The steps of
 * the first test build on each other: plugins installed at its start serve the later checks, and
 * the list is cleared before each new group of calls.
 */
#include "Markloom/EditorStylesheet.h"
#include "Markloom/WebViewContext.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace Markloom;

namespace {

// One plugin class per role, each logging what the context asks of it.
class Recorder : public BasePlugin,
                 public EditorCommands,
                 public JSConfigProvider,
                 public DropProvider,
                 public WebViewLifecycleProvider,
                 public WebViewProvider {
public:
    Recorder(QString name, QStringList *log, QVariantMap config = {}, bool takesFiles = false)
        : m_name(std::move(name)), m_log(log), m_config(std::move(config)), m_takesFiles(takesFiles)
    {
    }
    void performEditorAction(const EditorAction &action) override
    {
        *m_log << m_name + QStringLiteral(":action:") + action.id;
    }
    QVariantMap jsConfigFragment() const override { return m_config; }
    // Logs before answering, so a provider that refuses still shows up as having been asked.
    bool canHandle(const QList<QUrl> &) override
    {
        *m_log << m_name + QStringLiteral(":canHandle");
        return m_takesFiles;
    }
    void handle(const QList<QUrl> &urls) override { *m_log << m_name + QStringLiteral(":handle:%1").arg(urls.size()); }
    void webViewDidBindContext(bool isFirstBind) override { *m_log << m_name + QStringLiteral(":bind:%1").arg(isFirstBind); }
    // Null is enough here, since the tests only compare which provider the context picks.
    MarkloomWebView *makeWebView(WebViewContext &) override { return nullptr; }

protected:
    void onInstall(WebViewBridge *) override { *m_log << m_name + QStringLiteral(":installed"); }

private:
    QString m_name;
    // Not owned: the list must outlive every recorder that writes to it.
    QStringList *m_log;
    QVariantMap m_config;
    bool m_takesFiles;
};

// Same behaviour under a distinct type, which gives it its own entry in the lookup by class.
class OtherRecorder : public Recorder {
public:
    using Recorder::Recorder;
};

} // namespace

class WebViewContextTests : public QObject {
    Q_OBJECT
private slots:
    void installFilesPluginsAndFansOutInOrder()
    {
        // Declared before the context and the plugins, so it is destroyed after them.
        QStringList log;
        WebViewContext context;
        auto first = std::make_shared<Recorder>("first", &log, QVariantMap{{"a", 1}, {"shared", "first"}});
        auto second = std::make_shared<OtherRecorder>("second", &log, QVariantMap{{"shared", "second"}}, true);
        auto third = std::make_shared<Recorder>("third", &log, QVariantMap{}, true);
        context.install(first);
        context.install(second);
        context.install(third); // same class as first: replaces the table entry only
        QCOMPARE(log, (QStringList{"first:installed", "second:installed", "third:installed"}));
        QCOMPARE(context.plugin<Recorder>(), third);
        QCOMPARE(context.plugin<OtherRecorder>(), second);
        // Lookup goes by the exact class: a shared base finds nothing, although all three plugins
        // derive from it.
        QVERIFY(!context.plugin<BasePlugin>());

        // Fragments merge in install order and a later key wins: "shared" goes from "first" to
        // "second", "a" stays, and the empty third fragment changes nothing.
        QCOMPARE(context.webViewJSConfig(), (QVariantMap{{"a", 1}, {"shared", "second"}}));
        // All three are web-view providers and the last installed wins. The cast picks the
        // WebViewProvider base, because the two pointers must be compared as the same type.
        QCOMPARE(context.webViewProvider().get(), static_cast<WebViewProvider *>(third.get()));

        log.clear();
        context.performEditorAction(EditorAction::inlineMarks().at(0));
        context.dispatchWebViewDidBindContext(true);
        QCOMPARE(log, (QStringList{"first:action:bold", "second:action:bold", "third:action:bold",
                                   "first:bind:1", "second:bind:1", "third:bind:1"}));

        // Drops: the first provider that can take the files gets them, no one else.
        log.clear();
        QMimeData data;
        // One local file and one web address: only the local file is passed on, hence "handle:1"
        // below.
        data.setUrls({QUrl::fromLocalFile("/tmp/a.png"), QUrl("https://example.org/b.png")});
        QCOMPARE(context.draggingOperation(&data), std::optional<Qt::DropAction>(Qt::CopyAction));
        QVERIFY(context.performDrop(&data));
        // The two calls make three passes over the providers. Each pass stops at second, so third
        // is never asked although it would accept.
        QCOMPARE(log, (QStringList{"first:canHandle", "second:canHandle",
                                   "first:canHandle", "second:canHandle",
                                   "first:canHandle", "second:canHandle", "second:handle:1"}));

        // Uninstalling the earlier web-view provider keeps the later one.
        context.uninstall(first);
        QCOMPARE(context.webViewProvider().get(), static_cast<WebViewProvider *>(third.get()));
        // The entry is keyed by class, so removing first also clears the one that held third, yet
        // third still receives actions below.
        QVERIFY(!context.plugin<Recorder>());
        log.clear();
        context.performEditorAction(EditorAction::inlineMarks().at(1));
        QCOMPARE(log, (QStringList{"second:action:italic", "third:action:italic"}));
    }

    void emptyContextAnswersNothing()
    {
        WebViewContext context;
        QMimeData data;
        QVERIFY(!context.draggingOperation(&data));
        QVERIFY(!context.performDrop(&data));
        QVERIFY(context.webViewJSConfig().isEmpty());
        QVERIFY(!context.webViewProvider());
        // The bridge and its names exist without any plugin installed.
        QCOMPARE(context.bridge()->messageHandlerName(), u"tessaryn");
        QCOMPARE(context.bridge()->jsGlobalName(), u"window.Markloom");
    }

    void stylesheetInlinesOnlyBundledFontsForMath()
    {
        QTemporaryDir dir;
        QFile font(dir.filePath("Math.woff2"));
        QVERIFY(font.open(QIODevice::WriteOnly));
        font.write("\x01\x02\x03");
        // Closing flushes the buffered bytes, so the font is complete on disk before it is
        // inlined. Bytes 01 02 03 are "AQID" in base64.
        font.close();
        const QString data = QStringLiteral("url(data:font/woff2;base64,AQID)");

        const QString plain = QStringLiteral("<p>url(./Math.woff2)</p>");
        // Without the "katex" class the text comes back unchanged, even though the font exists.
        QCOMPARE(EditorStylesheet::inliningFonts(plain, dir.path()), plain);

        // Both "./Math.woff2" references are replaced. The missing file and the name without "./"
        // stay as written.
        const QString math = QStringLiteral("<span class=\"katex\">x</span> url(./Math.woff2) url(./Math.woff2) "
                                            "url(./Missing.woff2) url(Math.woff2)");
        QCOMPARE(EditorStylesheet::inliningFonts(math, dir.path()),
                 QStringLiteral("<span class=\"katex\">x</span> ") + data + " " + data
                     + " url(./Missing.woff2) url(Math.woff2)");
        QCOMPARE(EditorStylesheet::inliningFonts(math, QString()), math);
    }
};

#include "WebViewContextTests.moc"
QObject *makeWebViewContextTests() { return new WebViewContextTests; }

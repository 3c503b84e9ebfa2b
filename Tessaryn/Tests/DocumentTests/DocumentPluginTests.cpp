#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Models/DraftAddress.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// The page side of the bridge: records each native call as "method json-args" and
// answers "getMarkdown" with `markdown` (or a non-text value).
class RecordingPage : public Markloom::ScriptHost {
public:
    QStringList calls;
    QVariant markdown = QStringLiteral("page text");
    bool focused = false;

    void evaluate(const QString &script, Completion completion) override
    {
        const qsizetype open = script.indexOf(QLatin1Char('('));
        const QJsonObject call = QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8()).object();
        const QString method = call.value(QStringLiteral("method")).toString();
        calls << method + QLatin1Char(' ')
                + QString::fromUtf8(QJsonDocument(call.value(QStringLiteral("args")).toArray()).toJson(QJsonDocument::Compact));
        if (completion)
            completion(Outcome{method == QLatin1String("getMarkdown") ? markdown : QVariant(), std::nullopt});
    }
    bool hasKeyboardFocus() const override { return focused; }
    void takeKeyboardFocus() override {}
};

struct PluginRig {
    DocumentFixture fixture;
    FakePage unused;
    std::shared_ptr<DocumentManager> manager;
    Markloom::WebViewContext context;
    RecordingPage *page = new RecordingPage;
    std::shared_ptr<DocumentPlugin> plugin;

    PluginRig()
    {
        auto made = fixture.makeManager(unused);
        manager = std::shared_ptr<DocumentManager>(made.release());
        page->setParent(&context);
        context.bridge()->setScriptHost(page);
        plugin = std::make_shared<DocumentPlugin>(manager);
        context.install(plugin);
    }
    void post(const QString &type, const QVariantMap &payload = {})
    {
        context.bridge()->receiveMessage(QStringLiteral("tessaryn"),
                                         QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}});
    }
};

QString jsonText(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

void DocumentPluginTests::fileOpenedBeforeReadyReachesThePageAtReady()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n");
    QUrl address = QUrl::fromLocalFile(path);
    address.setFragment(QStringLiteral("part"));
    bool done = false;
    rig.manager->openDocument(address, [&](std::optional<DocumentError>) { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(rig.page->calls.isEmpty()); // dropped before "ready", not queued

    rig.page->focused = true;
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, (QStringList{
        QStringLiteral("setReadOnly [false]"),
        QStringLiteral("setMarkdown [\"# A\\n\",%1,\"part\"]").arg(jsonText(path)),
        QStringLiteral("focusEditor []"),
    }));
    QCOMPARE(rig.plugin->currentFilePath(), path);

    // Edits count only for the path the page was given, and not when the host caused them.
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}, {QStringLiteral("fromHost"), true}});
    QVERIFY(!rig.manager->isModified());
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), QStringLiteral("/elsewhere.md")}});
    QVERIFY(!rig.manager->isModified());
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("fromHost"), false}}); // no path: dropped
    QVERIFY(!rig.manager->isModified());
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
    QVERIFY(rig.manager->isModified());
}

// What the page left out of the note because a block would have grown past what a note may
// hold is told at once, for the note the page was given only.
void DocumentPluginTests::textLeftOutIsToldAtOnce()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("long.md"), "# Long\n");
    bool done = false;
    rig.manager->openDocument(QUrl::fromLocalFile(path), [&](std::optional<DocumentError>) { done = true; });
    QTRY_VERIFY(done);
    rig.post(QStringLiteral("ready"));
    rig.fixture.toasts.clear();
    const QVariantMap elsewhere{{QStringLiteral("filePath"), QStringLiteral("/elsewhere.md")}, {QStringLiteral("limitBytes"), 8 << 20}};
    rig.post(QStringLiteral("blockTooLong"), elsewhere);
    QCOMPARE(rig.fixture.toasts, QStringList());
    rig.post(QStringLiteral("blockTooLong"), {{QStringLiteral("filePath"), path}, {QStringLiteral("limitBytes"), 8 << 20}});
    QCOMPARE(rig.fixture.toasts, QStringList{QStringLiteral("Can’t add the text to “long”|It would make a paragraph or code "
                                                            "block longer than 8 MB, and the note could not be opened again.")});
    QVERIFY(!rig.manager->isModified());
}

void DocumentPluginTests::documentGoesToAPageStillBeingBuilt()
{
    PluginRig rig;
    const QString a = rig.fixture.write(QStringLiteral("a.md"), "# A\n");
    const QString b = rig.fixture.write(QStringLiteral("b.md"), "# B\n");
    int shown = 0;
    QObject::connect(rig.plugin.get(), &DocumentPlugin::documentSent, [&] { ++shown; });
    const QStringList sendA{QStringLiteral("setReadOnly [false]"), QStringLiteral("setMarkdown [\"# A\\n\",%1,\"top\"]").arg(jsonText(a))};

    // No document yet: nothing goes early, and "ready" gives what there is then.
    rig.post(QStringLiteral("listening"));
    QVERIFY(rig.page->calls.isEmpty());
    QVERIFY(rig.fixture.open(*rig.manager, a));
    QVERIFY(rig.page->calls.isEmpty());
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, sendA);
    QCOMPARE(shown, 1);

    // The page loads again: the document goes at "listening", and "ready" only shows it.
    rig.page->calls.clear();
    rig.page->focused = true;
    rig.post(QStringLiteral("listening"));
    QCOMPARE(rig.page->calls, sendA);
    QCOMPARE(shown, 1);
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, sendA + QStringList{QStringLiteral("focusEditor []")});
    QCOMPARE(shown, 2);
    QCOMPARE(rig.plugin->currentFilePath(), a);

    // Another document came between the two: "ready" sends it.
    PluginRig fresh;
    QVERIFY(fresh.fixture.open(*fresh.manager, a));
    fresh.post(QStringLiteral("listening"));
    QVERIFY(fresh.fixture.open(*fresh.manager, b));
    fresh.page->calls.clear();
    fresh.post(QStringLiteral("ready"));
    QCOMPARE(fresh.page->calls, (QStringList{QStringLiteral("setReadOnly [false]"),
                                             QStringLiteral("setMarkdown [\"# B\\n\",%1,\"top\"]").arg(jsonText(b))}));
    QCOMPARE(fresh.plugin->currentFilePath(), b);
}

void DocumentPluginTests::draftsAndReadyWithoutDocument()
{
    PluginRig rig;
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, QStringList{QStringLiteral("setReadOnly [false]")});

    rig.page->calls.clear();
    rig.manager->newDocument(draftTabURL());
    QCOMPARE(rig.page->calls, (QStringList{QStringLiteral("setReadOnly [false]"), QStringLiteral("setMarkdown [\"# \\n\",\"\",null]")}));
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), QString()}});
    QVERIFY(rig.manager->isModified());

    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls.last(), QStringLiteral("setMarkdown [\"# \\n\",\"\",\"top\"]"));
}

void DocumentPluginTests::pullsThroughGetMarkdown()
{
    PluginRig rig;
    std::optional<QString> text;
    rig.manager->textProvider([&](std::optional<QString> answer) { text = answer; });
    QCOMPARE(text, std::optional<QString>(QStringLiteral("page text")));
    QCOMPARE(rig.page->calls.last(), QStringLiteral("getMarkdown []"));

    rig.page->markdown = 42; // not text: no text
    text = QStringLiteral("unset");
    rig.manager->textProvider([&](std::optional<QString> answer) { text = answer; });
    QVERIFY(!text);
}

void DocumentPluginTests::reloadedPageGetsTheTextLastSaved()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "as loaded");
    rig.post(QStringLiteral("ready"));
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
    rig.page->markdown = QStringLiteral("as typed and saved");
    QVERIFY(DocumentFixture::autosave(*rig.manager));
    QCOMPARE(DocumentFixture::read(path), QByteArray("as typed and saved"));

    // The page's process died and the page loaded again.
    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls.last(), QStringLiteral("setMarkdown [\"as typed and saved\",%1,\"top\"]").arg(jsonText(path)));
}

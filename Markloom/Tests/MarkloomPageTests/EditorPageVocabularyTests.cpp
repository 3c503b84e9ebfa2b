/*
 * Takes one document through a chain of commands on the real page: load, find, format and export.
 * The steps build on each other: the second match found is the one made bold, and the export is
 * checked for that bold text. Commands go out through the bridge, while find results come back as
 * events that a recorder plugin collects, so the test waits for the right event before it sends a
 * command that depends on the selection.
 */
#include "Markloom/BasePlugin.h"
#include "Markloom/MarkloomSchemes.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/EditorView/MarkloomView.h"
#include "MarkloomViews/MarkloomWebView.h"

#include <QApplication>
#include <QTest>

using namespace Markloom;
using namespace MarkloomTestSupport;

namespace {

struct FindResults {
    static constexpr char type[] = "findResults";
    int count = 0;
    // Counts from 1: the first of two matches is 1, the second 2.
    int current = 0;
    static FindResults decode(const Decoder &decoder)
    {
        return {decoder.container().decode<int>(QStringLiteral("count")),
                decoder.container().decode<int>(QStringLiteral("current"))};
    }
};

// Records the page events the vocabulary test looks at.
class PageRecorder : public BasePlugin {
public:
    int ready = 0;
    // Keeps the events in order of arrival, so the last one is the page's newest state.
    QList<FindResults> findResults;

protected:
    void registerJSEventSubscriptions() override
    {
        onJSEvent<EditorReady>([this](const EditorReady &) { ++ready; });
        onJSEvent<FindResults>([this](const FindResults &results) { findResults << results; });
    }
};

} // namespace

// Drives the page's formatting, find and export vocabulary through the real bridge.
class EditorPageVocabularyTests : public QObject {
    Q_OBJECT
private slots:
    void formattingFindAndExportThroughTheBridge()
    {
        WebViewContext context;
        auto recorder = std::make_shared<PageRecorder>();
        // Installed before the view exists, so that the subscriptions are there when the page
        // reports ready.
        context.install(recorder);
        std::unique_ptr<MarkloomWebView> view(
            MarkloomView(&context, MarkloomWebViewConfiguration::Configuration()).makeWidget());
        view->resize(900, 700);
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(recorder->ready, 1, pageTimeout);
        WebViewBridge *bridge = context.bridge();

        // The last paragraph has runs of three and two spaces. Writing the whole document out
        // afresh could tidy them, so they show whether untouched blocks keep their source text.
        const QString markdown = QStringLiteral(
            "# Report\n"
            "\n"
            "Alpha beta gamma, and beta again.\n"
            "\n"
            "Untouched *paragraph*   with  odd spacing.\n");
        bridge->call(QStringLiteral("setMarkdown"), {markdown, QStringLiteral("/tmp/report.md"), QVariant()});
        QCOMPARE(await(bridge, QStringLiteral("getMarkdown")).toString(), markdown);

        // Find selects the first match and reports the count.
        bridge->call(QStringLiteral("find"), {QStringLiteral("beta")});
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->findResults.isEmpty(), pageTimeout);
        // The word stands twice in the second block, before "gamma" and before "again".
        QCOMPARE(recorder->findResults.last().count, 2);
        QCOMPARE(recorder->findResults.last().current, 1);
        bridge->call(QStringLiteral("findNext"));
        // The bold command acts on the current match, so the move to the second one has to be
        // confirmed first; that is why the expected text has the stars around the later "beta".
        QTRY_COMPARE_WITH_TIMEOUT(recorder->findResults.last().current, 2, pageTimeout);

        // Bold on the selected match changes only that block; the others stay byte-identical.
        bridge->call(QStringLiteral("applyFormat"), {QStringLiteral("bold")});
        bridge->call(QStringLiteral("clearFind"));
        // The awaited answer comes after the two commands before it, so the text already holds
        // their effect.
        QCOMPARE(await(bridge, QStringLiteral("getMarkdown")).toString(),
                 QStringLiteral("# Report\n"
                                "\n"
                                "Alpha beta gamma, and **beta** again.\n"
                                "\n"
                                "Untouched *paragraph*   with  odd spacing.\n"));

        // Export: one whole document with the escaped title and the stylesheet.
        const QString html = await(bridge, QStringLiteral("getExportHTML"),
                                   {QStringLiteral("body{color:red}"), QStringLiteral("R&D <draft>"), false})
                                 .toString();
        QVERIFY2(html.contains(QStringLiteral("<title>R&amp;D &lt;draft&gt;</title>")), qPrintable(html.left(400)));
        QVERIFY(html.contains(QStringLiteral("body{color:red}")));
        // The bold made earlier is in the export, so it reflects the edited document and not the
        // text first loaded.
        QVERIFY(html.contains(QStringLiteral("<strong>beta</strong>")));
    }
};

int main(int argc, char **argv)
{
    // Has to come before QApplication, as custom schemes cannot be added once the web engine has
    // started.
    registerSchemes();
    QApplication app(argc, argv);
    EditorPageVocabularyTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "EditorPageVocabularyTests.moc"

/*
 * Opens the real editor page in a shown view, clicks a wiki link with Ctrl held, and checks that
 * the page asks to open it and leaves the Markdown as it was. What the page sends arrives in a
 * recorder plugin, installed in the context before the view is made so that the ready event finds
 * its subscriber. The page works in its own process, so the test polls the recorder instead of
 * expecting results at once.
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

struct OpenWikiLink {
    static constexpr char type[] = "openWikiLink";
    QString target;
    // Stays empty when the event carries no alias.
    std::optional<QString> alias;
    static OpenWikiLink decode(const Decoder &decoder)
    {
        const KeyedContainer c = decoder.container();
        return {c.decode<QString>(QStringLiteral("target")), c.decodeIfPresent<QString>(QStringLiteral("alias"))};
    }
};

// Records the page events the link test looks at.
class LinkRecorder : public BasePlugin {
public:
    // A count rather than a flag, so that the wait for exactly 1 can tell one ready event from
    // several.
    int ready = 0;
    QList<OpenWikiLink> opened;

protected:
    void registerJSEventSubscriptions() override
    {
        onJSEvent<EditorReady>([this](const EditorReady &) { ++ready; });
        onJSEvent<OpenWikiLink>([this](const OpenWikiLink &link) { opened << link; });
    }
};

} // namespace

// Follows a wiki link in the real page with a Ctrl-click.
class EditorPageLinkTests : public QObject {
    Q_OBJECT
private slots:
    void ctrlClickOnAWikiLinkAsksToOpenIt()
    {
        // Declared before the view, and so destroyed after it: the view is made with a pointer to
        // this context.
        WebViewContext context;
        auto recorder = std::make_shared<LinkRecorder>();
        context.install(recorder);
        std::unique_ptr<MarkloomWebView> view(
            MarkloomView(&context, MarkloomWebViewConfiguration::Configuration()).makeWidget());
        view->resize(900, 700);
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(recorder->ready, 1, pageTimeout);
        WebViewBridge *bridge = context.bridge();

        const QString markdown = QStringLiteral("# Trip\n\nSee [[Places/Lisbon#Food|Lisbon]] before booking.\n");
        bridge->call(QStringLiteral("setMarkdown"), {markdown, QStringLiteral("/tmp/trip.md"), QVariant()});
        // The awaited answer also shows that the page has taken the new text, so the link can be
        // looked up in the document next.
        QCOMPARE(await(bridge, QStringLiteral("getMarkdown")).toString(), markdown);

        // The middle of the link, in the page's coordinates (the view is not zoomed).
        const QVariantList centre = evaluate(view->page(), QStringLiteral(
            "(() => { const r = document.querySelector('[data-type=\"wiki_link\"]').getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")).toList();
        QCOMPARE(centre.size(), 2);
        const QPoint at(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
        // The web engine takes its input through the view's focus proxy; events sent to the view
        // itself would miss the page.
        QWidget *input = view->focusProxy() ? view->focusProxy() : view.get();
        QTest::mouseMove(input, at);
        QTest::mouseClick(input, Qt::LeftButton, Qt::ControlModifier, at);

        QTRY_COMPARE_WITH_TIMEOUT(recorder->opened.size(), 1, pageTimeout);
        // The target keeps the heading part after "#"; the text after "|" arrives apart from it,
        // as the alias.
        QCOMPARE(recorder->opened.first().target, QStringLiteral("Places/Lisbon#Food"));
        QCOMPARE(recorder->opened.first().alias.value_or(QString()), QStringLiteral("Lisbon"));
        // Following a link changes nothing in the document.
        QCOMPARE(await(bridge, QStringLiteral("getMarkdown")).toString(), markdown);
    }
};

int main(int argc, char **argv)
{
    // Qt WebEngine wants custom schemes registered before the application object is made.
    registerSchemes();
    QApplication app(argc, argv);
    EditorPageLinkTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "EditorPageLinkTests.moc"

// Times opening an editor up to the page's "ready", once with a freshly made web view
// and once by adopting the prepared spare, and loading a 1 MB Markdown document
// ("setMarkdown") up to the page answering that it is rendered. When cmark is
// installed it renders the same document to HTML for comparison.
#include "Markloom/BasePlugin.h"
#include "Markloom/MarkloomSchemes.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "MarkloomViews/WebEngineScriptHost.h"

#include "BenchEnvironment.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

using namespace Markloom;

namespace {

constexpr int timeoutMs = 60000;
constexpr int rounds = 5;

// Counts the "ready" events that reach the context it is installed in. The timing functions wait
// for the count to leave zero.
class ReadyCounter : public BasePlugin {
public:
    int ready = 0;

protected:
    void registerJSEventSubscriptions() override { onJSEvent<EditorReady>([this](const EditorReady &) { ++ready; }); }
};

// A Markdown document of about `bytes` bytes: headings, paragraphs, lists, code, tables.
QString syntheticMarkdown(qsizetype bytes)
{
    // Adds whole sections until the length is reached, so the result runs over by less than one
    // section. The text is all ASCII, so its character count equals its size in UTF-8. Section 3
    // ends with the table row "| 3 | 6 |".
    QString text;
    for (int section = 1; text.size() < bytes; ++section) {
        text += QStringLiteral("## Section %1\n\n").arg(section);
        text += QStringLiteral("Some *emphasis*, some **strong** text, `inline code` and a [link](https://example.org/%1). "
                               "The quick brown fox jumps over the lazy dog, again and again.\n\n").arg(section);
        text += QStringLiteral("- first item\n- second item with `code`\n  - nested item\n\n");
        text += QStringLiteral("```cpp\nint main() { return %1; }\n```\n\n").arg(section);
        text += QStringLiteral("| a | b |\n| --- | --- |\n| %1 | %2 |\n\n").arg(section).arg(section * 2);
    }
    return text;
}

struct Editor {
    std::unique_ptr<WebViewContext> context = std::make_unique<WebViewContext>();
    std::shared_ptr<ReadyCounter> counter = std::make_shared<ReadyCounter>();
    std::unique_ptr<MarkloomWebView> view;

    // The counter is installed before a view exists, so it is subscribed by the time a page can
    // report.
    Editor() { context->install(counter); }
    // The view goes first, while the context and bridge it was connected to still exist.
    ~Editor() { view.reset(); }
};

// The time covers making the context and the view, loading the page and waiting for its report. It
// is read before the Editor is destroyed, so teardown is not counted.
double freshOpen(QWidget &window)
{
    QElapsedTimer timer;
    timer.start();
    Editor editor;
    editor.view.reset(new MarkloomWebView(MarkloomWebViewConfiguration::Configuration(
        QStringLiteral("tessaryn"), false, editor.context->webViewJSConfig()), &window));
    // The bridge gets its transport and script host before the load starts, so the connection is
    // in place when the page begins to talk.
    editor.context->bridge()->configureController(editor.view->transport());
    editor.context->bridge()->setScriptHost(Markloom::WebEngineScriptHost::of(editor.view.get()));
    editor.view->setWebViewContext(editor.context.get());
    editor.view->setGeometry(window.rect());
    editor.view->show();
    editor.view->loadEditorPage();
    if (!Bench::waitFor([&] { return editor.counter->ready > 0; }, timeoutMs))
        qFatal("the fresh editor page never became ready");
    return timer.nsecsElapsed() / 1e6;
}

// Preparing the spare happens before the timer starts. The result is what a user would wait for
// when a spare is already at hand: taking it out, adopting it and hearing "ready".
double spareOpen(QWidget &window, MarkloomWebViewPrewarmer &prewarmer)
{
    prewarmer.ensureSpare();
    if (!Bench::waitFor([&] { return prewarmer.spareIsReady(); }, timeoutMs))
        qFatal("the spare editor page never became ready");
    QElapsedTimer timer;
    timer.start();
    Editor editor;
    // The Editor takes ownership of the dequeued view, so each round uses its spare up and the
    // next round has to ask for another.
    editor.view.reset(prewarmer.dequeue());
    MarkloomWebViewPrewarmer::adopt(editor.view.get(), *editor.context, &window);
    editor.view->setGeometry(window.rect());
    // The counter belongs to this new Editor and starts at 0, so the page having become ready
    // earlier as a spare is not enough; a report has to arrive through the adopted context.
    if (!Bench::waitFor([&] { return editor.counter->ready > 0; }, timeoutMs))
        qFatal("the adopted editor never reported ready");
    return timer.nsecsElapsed() / 1e6;
}

// Times one awaited call carrying the document; returns the time in ms.
double awaitedCall(WebViewBridge *bridge, const QString &method, const QString &markdown)
{
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    // The callback writes to a local variable. That holds because the function leaves only after
    // the answer has come, and on a timeout qFatal ends the program instead of returning.
    bridge->callAsync(method, {markdown}, [&](const QVariant &) { done = true; });
    if (!Bench::waitFor([&] { return done; }, timeoutMs))
        qFatal("%s never answered", qPrintable(method));
    return timer.nsecsElapsed() / 1e6;
}

// setMarkdown's time (ms) and, on the same page, the time of a call carrying the
// same argument to a method the page does not have: the bridge's own share.
std::pair<double, double> loadDocument(QWidget &window, const QString &markdown)
{
    // Each call opens a new editor, so no document from an earlier round is in the page.
    Editor editor;
    editor.view.reset(new MarkloomWebView(MarkloomWebViewConfiguration::Configuration(), &window));
    editor.context->bridge()->configureController(editor.view->transport());
    editor.context->bridge()->setScriptHost(Markloom::WebEngineScriptHost::of(editor.view.get()));
    editor.view->setGeometry(window.rect());
    editor.view->show();
    editor.view->loadEditorPage();
    if (!Bench::waitFor([&] { return editor.counter->ready > 0; }, timeoutMs))
        qFatal("the editor page never became ready");

    // Sent before setMarkdown, while the page is still empty. Even an unknown method has to be
    // answered, or awaitedCall ends the run.
    const double transport = awaitedCall(editor.context->bridge(), QStringLiteral("benchNoSuchMethod"), markdown);
    // The page's dispatch returns once the document is loaded; the awaited call's
    // answer is that report.
    const double elapsed = awaitedCall(editor.context->bridge(), QStringLiteral("setMarkdown"), markdown);
    QVariant length;
    bool measured = false;
    // Reads the document back, so that a fast answer from a page that dropped the text cannot pass
    // as a good time. Only half the length is required, which leaves room for the page writing the
    // Markdown differently: of 1,048,576 characters, 524,288 are enough.
    editor.context->bridge()->callAsync(QStringLiteral("getMarkdown"), {}, [&](const QVariant &value) {
        length = value.toString().size();
        measured = true;
    });
    if (!Bench::waitFor([&] { return measured; }, timeoutMs) || length.toInt() < markdown.size() / 2)
        qFatal("the page did not hold the document after setMarkdown");
    // Both values are plain doubles, so the order matters: main unpacks them as load first, then
    // transport.
    return {elapsed, transport};
}

// cmark's time for the same document, or a negative value when it is not installed.
double cmarkTime(const QString &markdown)
{
    const QString cmark = QStandardPaths::findExecutable(QStringLiteral("cmark"));
    if (cmark.isEmpty())
        return -1;
    QTemporaryFile file;
    if (!file.open())
        return -1;
    file.write(markdown.toUtf8());
    // cmark opens the file by name in another process, so the buffered bytes must be written out
    // first. The file object stays alive until the return, which keeps the file from being removed
    // too early.
    file.flush();
    QElapsedTimer timer;
    // The time includes starting the cmark process, not just its rendering.
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(cmark, {QStringLiteral("--to"), QStringLiteral("html"), file.fileName()});
    process.waitForFinished(timeoutMs);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // This and the scheme registration stay ahead of the QApplication, since Qt WebEngine ignores
    // custom URL schemes registered after it is created.
    Bench::prepareWebEngineRun(true);
    registerSchemes();
    QApplication app(argc, argv);
    if (MarkloomWebViewConfiguration::editorHTMLURL().isEmpty()) {
        std::fprintf(stderr, "editor-open: the editor page is not built (configure with TESSARYN_BUILD_PAGE=ON)\n");
        return 1;
    }

    QWidget window;
    window.resize(1000, 760);
    window.show();
    // The first function makes a spare view, the second names the window. The second holds a
    // reference to window, which is declared earlier and so outlives the prewarmer.
    MarkloomWebViewPrewarmer prewarmer(
        [] { return new MarkloomWebView(MarkloomWebViewConfiguration::Configuration()); }, [&] { return &window; });

    freshOpen(window); // warms the engine and its process up; not counted
    QList<double> fresh;
    QList<double> spare;
    // Taking the two kinds in turn spreads any drift in the machine's speed over both lists.
    for (int round = 0; round < rounds; ++round) {
        fresh << freshOpen(window);
        spare << spareOpen(window, prewarmer);
    }
    const double freshMs = Bench::median(fresh);
    const double spareMs = Bench::median(spare);
    Bench::printValue("editor-open.fresh_to_ready", freshMs, "ms");
    Bench::printValue("editor-open.spare_to_ready", spareMs, "ms");
    // Above 1 means the spare was faster: 400 ms fresh against 100 ms with the spare prints 4.
    Bench::printValue("editor-open.spare_speedup", spareMs > 0 ? freshMs / spareMs : 0, "x");

    const QString markdown = syntheticMarkdown(1024 * 1024);
    QList<double> loads;
    QList<double> transports;
    for (int round = 0; round < 3; ++round) {
        const auto [load, transport] = loadDocument(window, markdown);
        loads << load;
        transports << transport;
    }
    const double loadMs = Bench::median(loads);
    Bench::printValue("editor-open.set_markdown_1mb", loadMs, "ms");
    Bench::printValue("editor-open.bridge_call_1mb", Bench::median(transports), "ms");
    const double cmarkMs = cmarkTime(markdown);
    // A negative value means cmarkTime had nothing to measure, so no ratio is formed from it.
    if (cmarkMs >= 0) {
        Bench::printValue("editor-open.cmark_html_1mb", cmarkMs, "ms");
        Bench::printValue("editor-open.set_markdown_vs_cmark", loadMs / cmarkMs, "x");
    } else {
        std::printf("editor-open.cmark_html_1mb: skipped (cmark not installed)\n");
    }
    return 0;
}

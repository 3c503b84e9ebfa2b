/*
 * Exports documents to HTML and PDF through real pages and reads the results back. One test drives
 * a whole editor: it waits for the page, sends it Markdown, waits for the formula, then asks the
 * ExportPlugin for both formats. The others hand HTML straight to ExportService and check the
 * PDF's text. The exports answer through callbacks, so each test keeps the event loop running
 * until its answer is in or the time is up.
 */
#include "EditorWebEngineTests.h"

#include "Core/Editor/Export/ExportPlugin.h"
#include "Core/Editor/Export/ExportService.h"
#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"
#include "UI/Editor/MarkdownWebView.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QTest>

using namespace Tessaryn;
using namespace MarkloomTestSupport;

namespace {

// Tells a test when the page can take calls: the Markdown is sent only after the count has reached
// 1.
class ReadyCounter : public Markloom::BasePlugin {
public:
    int ready = 0;

protected:
    void registerJSEventSubscriptions() override
    {
        onJSEvent<Markloom::EditorReady>([this](const Markloom::EditorReady &) { ++ready; });
    }
};

struct PdfReading {
    int pages = 0;
    QSizeF firstPageSize;
    QString text;
};

// Reads the PDF from memory. The data goes into the buffer before open(), since an open QBuffer
// does not take new data, and the buffer is declared before the document so that it outlives it.
// With no pages the size stays invalid and the text empty, so the checks on them fail.
PdfReading read(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    PdfReading reading;
    reading.pages = document.pageCount();
    if (reading.pages > 0)
        reading.firstPageSize = document.pagePointSize(0);
    // The newline keeps the last word of one page apart from the first of the next.
    for (int page = 0; page < reading.pages; ++page)
        reading.text += document.getAllText(page).text() + QLatin1Char('\n');
    return reading;
}

// Turns the callback of exportToPDF into a return value. A null result means either that the
// export answered without a PDF or that no answer came within pageTimeout.
std::optional<QByteArray> pdfOf(const QString &html)
{
    std::optional<QByteArray> result;
    bool done = false;
    ExportService::exportToPDF(html, [&](std::optional<QByteArray> pdf) {
        result = std::move(pdf);
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, pageTimeout))
        return std::nullopt;
    return result;
}

} // namespace

void ExportEngineTests::documentWithMathAndPictureExports()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    QVERIFY(image.save(m_dir.filePath(QStringLiteral("pic.png"))));
    // The note is never written to disk; only its path is used. The angle brackets and the
    // ampersand in its name are there for the title check below, which expects them escaped and
    // the .md gone.
    const QString file = m_dir.filePath(QStringLiteral("Q<3> & report.md"));

    Markloom::WebViewContext context;
    auto counter = std::make_shared<ReadyCounter>();
    context.install(counter);
    auto exporter = std::make_shared<ExportPlugin>([file] { return std::optional<QUrl>(QUrl::fromLocalFile(file)); });
    context.install(exporter);
    context.install(std::make_shared<EditorWebViewProviderPlugin>());
    std::unique_ptr<QWidget> view(MarkdownWebView(&context, std::nullopt, nullptr).makeWidget());
    view->resize(800, 600);
    view->show();
    QTRY_COMPARE_WITH_TIMEOUT(counter->ready, 1, pageTimeout);
    context.bridge()->call(QStringLiteral("setMarkdown"),
                           {QStringLiteral("# Findings\n\nSome plain words.\n\n$$\nx^2 + y^2\n$$\n\n![pic](pic.png)\n"), file,
                            QStringLiteral("top")});
    // Asked again until the page has taken in the text, as setMarkdown is not waited for.
    QTRY_VERIFY_WITH_TIMEOUT(await(context.bridge(), QStringLiteral("getMarkdown")).toString().contains(QStringLiteral("Findings")),
                             pageTimeout);
    // Formulas are typeset once KaTeX, which the page loads after its first screen, is in.
    auto *webView = qobject_cast<Markloom::MarkloomWebView *>(view.get());
    if (!webView)
        webView = view->findChild<Markloom::MarkloomWebView *>();
    QVERIFY(webView);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(webView->page(), QStringLiteral("document.querySelectorAll('.katex').length")).toInt() > 0,
                             pageTimeout);

    // The flag is needed beside the optional: an empty one could mean "not answered yet" as well
    // as "answered with nothing".
    std::optional<QString> html;
    bool htmlDone = false;
    exporter->generateHTMLExport([&](std::optional<QString> answer) {
        html = std::move(answer);
        htmlDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(htmlDone, pageTimeout);
    QVERIFY(html);
    QVERIFY(html->contains(QStringLiteral("<title>Q&lt;3&gt; &amp; report</title>"))); // the title stays text
    QVERIFY(html->contains(QStringLiteral("class=\"katex")));
    // Picture and fonts have to be inside the HTML as data URLs. A tessaryn-media: address left in
    // it would load only where the application's scheme handler is installed.
    QVERIFY(html->contains(QStringLiteral("src=\"data:image/png;base64,")));
    QVERIFY(html->contains(QStringLiteral("url(data:font/woff2;base64,")));
    QVERIFY(!html->contains(QStringLiteral("tessaryn-media:")));

    std::optional<QByteArray> pdf;
    bool pdfDone = false;
    exporter->generatePDFExport([&](std::optional<QByteArray> answer) {
        pdf = std::move(answer);
        pdfDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(pdfDone, pageTimeout);
    QVERIFY(pdf);
    const PdfReading reading = read(*pdf);
    QVERIFY(reading.pages >= 1);
    // In points of 1/72 inch: 612 / 72 = 8.5 and 792 / 72 = 11 inches.
    QCOMPARE(reading.firstPageSize, QSizeF(612, 792));
    QVERIFY2(reading.text.contains(QStringLiteral("Findings")), qPrintable(reading.text));
    QVERIFY(reading.text.contains(QStringLiteral("Some plain words.")));
}

// The script would replace the paragraph's text, so a run shows twice: "static text" is gone and
// "scripted" is there.
void ExportEngineTests::exportPageRunsNoScriptOfItsOwn()
{
    const std::optional<QByteArray> pdf = pdfOf(QStringLiteral(
        "<!DOCTYPE html><html><head><title>t</title></head><body style=\"background: rgb(30, 30, 30); color: white\">"
        "<p id=\"x\">static text</p><script>document.getElementById('x').textContent = 'scripted text';</script></body></html>"));
    QVERIFY(pdf);
    const PdfReading reading = read(*pdf);
    QCOMPARE(reading.firstPageSize, QSizeF(612, 792));
    QVERIFY(reading.text.contains(QStringLiteral("static text")));
    QVERIFY(!reading.text.contains(QStringLiteral("scripted")));
}

void ExportEngineTests::largeDocumentsExport()
{
    // More than the 2 MB a page can be handed as a string.
    QString body;
    // Each comment is 13 + 120 + 4 = 137 characters, the number being padded with zeros to 120
    // digits. The loop ends after 21,898 of them, at 3,000,026 characters. Being comments, they
    // add nothing to the visible text.
    for (int line = 0; body.size() < 3'000'000; ++line)
        body += QStringLiteral("<!-- padding %1 -->").arg(line, 120, 10, QLatin1Char('0'));
    const std::optional<QByteArray> pdf = pdfOf(QStringLiteral("<html><body><p>after the padding</p>%1</body></html>").arg(body));
    QVERIFY(pdf);
    QVERIFY(read(*pdf).text.contains(QStringLiteral("after the padding")));
}

/*
 * Checks the export path from page HTML to finished output. The static helpers of ExportService
 * are tested directly with tables: inlining media, decoding entities, reading colours, waiting for
 * a stable height and laying a background under a PDF. The plugin tests install ExportPlugin on a
 * web view context whose script host is ExportPage, so a request travels through the bridge as a
 * script and the canned answer returns through the completion. The last test writes real files in
 * a temporary folder.
 */
#include "EditorTests.h"

#include "Core/Editor/Export/ExportFiles.h"
#include "Core/Editor/Export/ExportPlugin.h"
#include "Core/Editor/Export/ExportService.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"
#include "TestSupport/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Tessaryn;

namespace {

// Encodes a tiny blue picture in memory. The inlining test uses one result both as file content
// and as the expected Base64, so the two agree whatever the encoder writes.
QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

using TestSupport::writeFile;

// A one-page PDF of 612 × 792 pt saying "Hello export".
QByteArray letterPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: the painter is destroyed first and ends the drawing, then the
        // writer goes, and only then is the buffer read. Reading it inside the scope would give an
        // unfinished PDF.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
        // The 54 pt margins keep the page corner free of text, which lets the background test
        // sample a corner pixel.
        writer.setPageMargins(QMarginsF(54, 54, 54, 54), QPageLayout::Point);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Hello export"));
    }
    return buffer.data();
}

// The page side of the bridge: records each call and answers "getExportHTML" with `answer`.
class ExportPage : public Markloom::ScriptHost {
public:
    QStringList calls;
    QVariant answer;

    void evaluate(const QString &script, Completion completion) override
    {
        // Cuts the JSON out of a script shaped like name({...}): everything up to the first
        // parenthesis and the one last character are dropped. For "f({})" open is 1 and the size
        // 5, so mid(2, 2) gives "{}". Text after the closing parenthesis would break the parse and
        // leave an empty call.
        const qsizetype open = script.indexOf(QLatin1Char('('));
        const QJsonObject call = QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8()).object();
        const QJsonArray args = call.value(QStringLiteral("args")).toArray();
        // Builds one line per call, such as "getExportHTML|Untitled|typeset". Argument 0 is the
        // stylesheet, 1 the title and 2 the choice of math as source. An empty stylesheet adds
        // "|no css", so a comparison without that ending also proves that one was sent.
        calls << call.value(QStringLiteral("method")).toString() + QLatin1Char('|') + args.at(1).toString() + QLatin1Char('|')
                + (args.at(2).toBool() ? QStringLiteral("source") : QStringLiteral("typeset"))
                + (args.at(0).toString().isEmpty() ? QStringLiteral("|no css") : QString());
        // Answers before evaluate returns, and never with an error, so a test controls the outcome
        // through `answer` alone.
        if (completion)
            completion(Outcome{answer, std::nullopt});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
};

} // namespace

// The rows use placeholders because the temporary folder and the encoded picture exist only once
// the test body runs.
void ExportServiceTests::localMediaIsInlined_data()
{
    QTest::addColumn<QString>("html");     // %DIR%: the test folder
    QTest::addColumn<QString>("expected"); // %DIR%, and %PNG%: the picture's Base64

    QTest::newRow("picture") << R"(<img src="tessaryn-media://%DIR%/pic.png">)" << R"(<img src="data:image/png;base64,%PNG%">)";
    QTest::newRow("poster of a video")
        << R"(<video poster="tessaryn-media://%DIR%/pic.png" src="tessaryn-media://%DIR%/clip.mp4"></video>)"
        << R"(<video poster="data:image/png;base64,%PNG%" src="file://%DIR%/clip.mp4"></video>)";
    QTest::newRow("percent escapes decoded by the URL") << R"(<img src="tessaryn-media://%DIR%/my%20pic.png">)"
                                                        << R"(<img src="data:image/png;base64,%PNG%">)";
    // The attribute holds a&amp;b.png while the file on disk is a&b.png, so the picture is found
    // only if the entity is decoded before the lookup.
    QTest::newRow("entity decoded once") << R"(<img src="tessaryn-media://%DIR%/a&amp;b.png">)" << R"(<img src="data:image/png;base64,%PNG%">)";
    // The reverse step: the path is decoded for the lookup, and the ampersand has to be escaped
    // again when the file URL is written back.
    QTest::newRow("file URL with & stays inside its attribute") << R"(<video src="tessaryn-media://%DIR%/x&amp;y.mp4">)"
                                                                << R"(<video src="file://%DIR%/x&amp;y.mp4">)";
    QTest::newRow("missing picture") << R"(<img src="tessaryn-media://%DIR%/gone.png">)" << R"(<img src="file://%DIR%/gone.png">)";
    // This file exists and holds PNG bytes, yet it becomes a file URL: the type comes from the
    // extension, not from the content.
    QTest::newRow("extension without a type") << R"(<img src="tessaryn-media://%DIR%/blob.zzqx">)" << R"(<img src="file://%DIR%/blob.zzqx">)";
    // Opening a named pipe for reading can block until something writes to it, which would hang
    // the export. The row expects the plain file URL instead.
    QTest::newRow("a pipe named like a picture is not read") << R"(<img src="tessaryn-media://%DIR%/pipe.png">)"
                                                             << R"(<img src="file://%DIR%/pipe.png">)";
    QTest::newRow("empty path stays") << R"(<img src="tessaryn-media://">)" << R"(<img src="tessaryn-media://">)";
    // Two matches in one string, with replacements of different lengths and a non-ASCII letter
    // before them. A slip in the offsets would damage the text between or around them.
    QTest::newRow("several, other text kept byte for byte")
        << "<p>a\u00e9</p><img src=\"tessaryn-media://%DIR%/gone.png\"> <b>&amp;</b><img alt=\"x\" src=\"tessaryn-media://%DIR%/pic.png\">"
        << "<p>a\u00e9</p><img src=\"file://%DIR%/gone.png\"> <b>&amp;</b><img alt=\"x\" src=\"data:image/png;base64,%PNG%\">";
    // Only double-quoted src and poster values are rewritten in these rows; a link's href and a
    // single-quoted src come back unchanged.
    QTest::newRow("other attributes and schemes untouched") << R"(<a href="tessaryn-media://%DIR%/pic.png">x</a><img src='tessaryn-media://%DIR%/pic.png'>)"
                                                            << R"(<a href="tessaryn-media://%DIR%/pic.png">x</a><img src='tessaryn-media://%DIR%/pic.png'>)";
}

void ExportServiceTests::localMediaIsInlined()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QByteArray png = pngBytes();
    // Every name gets the same PNG bytes, the videos too, so only the name can explain why one
    // file is inlined and another is linked. gone.png is left out on purpose for the missing-file
    // rows.
    for (const char *name : {"pic.png", "my pic.png", "a&b.png", "blob.zzqx", "clip.mp4", "x&y.mp4"})
        writeFile(dir.filePath(QString::fromUtf8(name)), png);
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    // Fills input and expectation by the same rule. QString::replace changes the string in place,
    // which is why the text is taken by value.
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("%DIR%"), dir.path()).replace(QStringLiteral("%PNG%"), QString::fromLatin1(png.toBase64()));
    };
    QCOMPARE(ExportService::inliningLocalMedia(fill(html)), fill(expected));
}

void ExportServiceTests::entitiesAreDecodedOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "a/b c.png" << "a/b c.png";
    QTest::newRow("all five") << "&lt;&gt;&quot;&#39;&amp;" << "<>\"'&";
    // Guards against decoding twice: "&amp;lt;" must stop at "&lt;". Turning &amp; into & before
    // looking for &lt; would go on to "<".
    QTest::newRow("escaped entity") << "&amp;lt;" << "&lt;";
    QTest::newRow("unknown entity") << "&nbsp;" << "&nbsp;";
}

void ExportServiceTests::entitiesAreDecodedOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExportService::htmlUnescaped(text), expected);
}

void ExportServiceTests::cssColours_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QColor>("expected"); // invalid: none
    QTest::newRow("rgb") << "rgb(30, 30, 30)" << QColor(30, 30, 30);
    QTest::newRow("transparent") << "rgba(0, 0, 0, 0)" << QColor(0, 0, 0, 0);
    QTest::newRow("alpha taken as it is") << "rgba(255,0,0,0.5)" << QColor::fromRgbF(1, 0, 0, 0.5);
    QTest::newRow("numbers after the fourth ignored") << "rgba(0,0,255,1,7)" << QColor(0, 0, 255);
    // The piece "x" is skipped rather than read as zero, so 10, 20 and 30 move up to become red,
    // green and blue.
    QTest::newRow("a piece that is no number is dropped") << "rgb(10, x, 20, 30)" << QColor(10, 20, 30);
    QTest::newRow("no closing parenthesis") << "rgb(10,20,30" << QColor(10, 20, 30);
    QTest::newRow("keyword") << "red" << QColor();
    // Without commas there are no three separate numbers to find, so the result is no colour.
    QTest::newRow("spaces only") << "rgb(1 2 3)" << QColor();
    QTest::newRow("two numbers") << "rgb(1, 2)" << QColor();
}

void ExportServiceTests::cssColours()
{
    QFETCH(QString, css);
    QFETCH(QColor, expected);
    const std::optional<QColor> color = ExportService::colorFromCSS(css);
    // An invalid expected colour stands for "no result", so presence is compared first and the
    // value only when there is one. Comparing rgba() works on 8-bit channels, which keeps rounding
    // of the 0.5 alpha from mattering beyond that precision.
    QCOMPARE(color.has_value(), expected.isValid());
    if (color)
        QCOMPARE(color->rgba(), expected.rgba());
}

// Polling stops at the third ready reading of the same height, or at poll 100 if that never
// happens.
void ExportServiceTests::renderSettles_data()
{
    QTest::addColumn<QString>("readings"); // "h" a ready height, "-h" not ready, "?" no reading; one per poll
    QTest::addColumn<int>("stopsAfter");
    QTest::newRow("steady") << "100 100 100" << 3;
    // The ready readings are polls 1, 3 and 5, all 100. The unready ones between them, even the
    // differing 50, leave the count alone, so the third match comes at poll 5.
    QTest::newRow("unready readings neither count nor reset") << "100 -100 100 -50 100" << 5;
    // The 200 at poll 3 becomes the first of a new run, which is complete at poll 5.
    QTest::newRow("a change starts again") << "100 100 200 200 200" << 5;
    QTest::newRow("a failed reading changes nothing") << "100 ? 100 100" << 4;
    QTest::newRow("zero height never settles") << "0" << 100;
    QTest::newRow("never ready") << "-100" << 100;
    QTest::newRow("keeps growing") << "grow" << 100;
}

void ExportServiceTests::renderSettles()
{
    QFETCH(QString, readings);
    QFETCH(int, stopsAfter);
    ExportService::RenderSettle settle;
    const QStringList steps = readings.split(QLatin1Char(' '));
    // The loop runs well past the limit of 100, so a poll that never stops ends in a failure
    // instead of an endless test.
    for (int poll = 1; poll <= 200; ++poll) {
        // A single step is repeated for every poll, and a longer list goes on with its last step
        // once it is used up.
        const QString step = steps.size() == 1 ? steps.first() : steps.value(poll - 1, steps.last());
        bool ready = true;
        std::optional<double> height;
        if (step == QLatin1String("grow")) {
            // The height equals the poll number, so no two readings match and only the limit can
            // stop it.
            height = poll;
        } else if (step != QLatin1String("?")) {
            // The sign carries readiness only: "-50" is an unready reading of height 50. For "?"
            // ready stays true and the height stays empty.
            ready = !step.startsWith(QLatin1Char('-'));
            height = std::abs(step.toDouble());
        }
        if (settle.poll(ready, height)) {
            QCOMPARE(poll, stopsAfter);
            return;
        }
    }
    QFAIL("never stopped");
}

void ExportServiceTests::backgroundGoesUnderEveryPage_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("corner"); // the rendered margin afterwards
    QTest::newRow("dark") << QColor(30, 30, 30) << QColor(30, 30, 30);
    // A fully transparent background adds no visible colour, so the margin shows the white it is
    // laid over.
    QTest::newRow("transparent") << QColor(0, 0, 0, 0) << QColor(Qt::white);
}

void ExportServiceTests::backgroundGoesUnderEveryPage()
{
    QFETCH(QColor, color);
    QFETCH(QColor, corner);
    const std::optional<QByteArray> laid = ExportService::layingBackground(color, letterPdf());
    QVERIFY(laid);
    // QPdfDocument reads from this device while it is in use, so the buffer is declared before the
    // document and destroyed after it.
    QBuffer buffer;
    buffer.setData(*laid);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QCOMPARE(document.status(), QPdfDocument::Status::Ready);
    QCOMPARE(document.pageCount(), 1);
    QCOMPARE(document.pagePointSize(0), QSizeF(612, 792));
    QVERIFY(document.getAllText(0).text().contains(QStringLiteral("Hello export")));
    // 153 × 198 is a quarter of 612 × 792, so pixel (2, 2) covers roughly 8 to 12 pt from the
    // corner, well inside the 54 pt margin.
    QImage page = document.render(0, QSize(153, 198)).convertToFormat(QImage::Format_ARGB32);
    // Rendered over white, as a viewer shows it.
    QImage shown(page.size(), QImage::Format_ARGB32);
    shown.fill(Qt::white);
    // The temporary painter ends with this statement, so the image is finished before its pixel is
    // read.
    QPainter(&shown).drawImage(0, 0, page);
    QCOMPARE(QColor(shown.pixel(2, 2)), corner);

    // Input that can't be read as a PDF gives no result, for the transparent colour as well.
    QVERIFY(!ExportService::layingBackground(color, QByteArray("not a PDF")));
}

void ExportServiceTests::richTextCarriesHtmlAndPlainText()
{
    const std::optional<ExportService::RichText> text =
        ExportService::exportToRichText(QStringLiteral("<html><body><h1>Title</h1><p>a <b>bold</b> word</p></body></html>"));
    QVERIFY(text);
    QVERIFY(text->html.contains(QStringLiteral("<b>bold</b>")));
    // Each block becomes a line of its own and the inline bold tag leaves no trace in the plain
    // text.
    QCOMPARE(text->plainText, QStringLiteral("Title\na bold word"));
    QVERIFY(!ExportService::exportToRichText(QString()));
}

void ExportServiceTests::exportTitleAndRequests_data()
{
    QTest::addColumn<QString>("file"); // empty: a draft
    QTest::addColumn<QString>("title");
    QTest::newRow("draft") << "" << "Untitled";
    // Only the last extension goes: "notes.final.md" keeps "notes.final".
    QTest::newRow("one extension removed") << "/a/notes.final.md" << "notes.final";
    QTest::newRow("dated name") << "/a/Trip.2024.md" << "Trip.2024";
    QTest::newRow("no extension") << "/a/README" << "README";
}

void ExportServiceTests::exportTitleAndRequests()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    Markloom::WebViewContext context;
    auto *page = new ExportPage;
    // Parenting hands the page to the context, which deletes it; the test only borrows the
    // pointer.
    page->setParent(&context);
    page->answer = QStringLiteral("<html><body><p>x</p></body></html>");
    context.bridge()->setScriptHost(page);
    // An empty file name becomes no URL, which is how a draft looks to the plugin and leads to the
    // title "Untitled".
    auto plugin = std::make_shared<ExportPlugin>([file]() -> std::optional<QUrl> {
        return file.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl::fromLocalFile(file));
    });
    context.install(plugin);
    QCOMPARE(plugin->documentTitle(), title);

    std::optional<QString> html;
    plugin->generateHTMLExport([&](std::optional<QString> answer) { html = answer; });
    std::optional<ExportService::RichText> rich;
    plugin->generateRichTextExport([&](std::optional<ExportService::RichText> answer) { rich = answer; });
    // The answers may arrive later through the event loop, so this waits until both are set. The
    // callbacks write to locals by reference, which must still exist when they run.
    QTRY_VERIFY(html && rich);
    QCOMPARE(rich->plainText, QStringLiteral("x"));
    // The stylesheet goes with every request; only rich text asks for math as source.
    QCOMPARE(page->calls, (QStringList{QStringLiteral("getExportHTML|%1|typeset").arg(title),
                                       QStringLiteral("getExportHTML|%1|source").arg(title)}));
}

void ExportServiceTests::exportsWithoutAnAnswerGiveNothing()
{
    // Neither an empty answer nor a number is HTML text, so all three exports must report nothing.
    for (const QVariant &answer : {QVariant(), QVariant(42)}) {
        Markloom::WebViewContext context;
        auto *page = new ExportPage;
        page->setParent(&context);
        page->answer = answer;
        context.bridge()->setScriptHost(page);
        auto plugin = std::make_shared<ExportPlugin>([] { return std::nullopt; });
        context.install(plugin);
        int answered = 0;
        // An empty answer adds 1 and a real one 100. Three empty answers give 3, while a single
        // real one among them would give 102, so the total shows that nothing slipped through.
        plugin->generateHTMLExport([&](std::optional<QString> html) { answered += html ? 100 : 1; });
        plugin->generatePDFExport([&](std::optional<QByteArray> pdf) { answered += pdf ? 100 : 1; });
        plugin->generateRichTextExport([&](std::optional<ExportService::RichText> text) { answered += text ? 100 : 1; });
        QTRY_COMPARE(answered, 3);
    }
    // Not installed: no bridge, nothing is sent.
    ExportPlugin alone([] { return std::nullopt; });
    bool answered = false;
    alone.generateHTMLExport([&](std::optional<QString> html) { answered = !html; });
    // Checked without waiting, so a plugin that isn't installed has to call back before
    // generateHTMLExport returns.
    QVERIFY(answered);
}

void ExportServiceTests::failedExportWritesAreReported()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("export.pdf"));
    writeFile(existing, "older export");
    // write returns a failure or nothing, so the negation means success. The read below shows that
    // the older content was replaced and not appended to.
    QVERIFY(!ExportFiles::write(existing, "new export"));
    QFile written(existing);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("new export"));

    // The parent folder doesn't exist and isn't created, so the write fails and the message names
    // the file.
    const std::optional<ExportFiles::Failure> failure = ExportFiles::write(dir.filePath(QStringLiteral("missing/export.html")), "x");
    QVERIFY(failure);
    QVERIFY(failure->title.contains(QStringLiteral("export.html")));
    QVERIFY(failure->reason.contains(QStringLiteral("No such file or directory")));
}

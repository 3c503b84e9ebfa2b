/*
 * Holds the text work behind the exports and the rule for when a rendered page has settled. Media
 * references in the HTML are found by pattern, unescaped, resolved to a file and written back as
 * escaped attribute values; the fonts follow. Colour parsing and the settle counter serve the PDF
 * job, to which PDF export is handed over. The functions keep no state between calls apart from
 * the compiled pattern, while each RenderSettle object carries the readings of one page.
 */
#include "Core/Editor/Export/ExportService.h"

#include "Core/Editor/Export/PdfRenderJob.h"
#include "Core/Editor/Media/MediaURL.h"
#include "Platform/RegularFile.h"
#include "Markloom/EditorStylesheet.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>


namespace Tessaryn::ExportService {
namespace {

const QRegularExpression &mediaReference()
{
    // Group 1 is the attribute name, kept for the replacement, and group 2 is what follows the
    // scheme up to the closing quote, still HTML-escaped. Compiled once, on first use.
    static const QRegularExpression pattern(QStringLiteral(R"re((src|poster)="tessaryn-media://([^"]*)")re"));
    if (!pattern.isValid())
        qFatal("the media reference pattern does not compile");
    return pattern;
}

QString attributeEscaped(QString value)
{
    // The ampersand must go first: done last, it would turn the fresh &quot; into &amp;quot;.
    return value.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// The new value of one media reference, or none to leave it as it is.
std::optional<QString> inlinedValue(const QString &reference)
{
    // The attribute is unescaped before it is read as a URL: in the page's HTML a file called
    // a&b.png is written a&amp;b.png, and parsing that text as it stands would look for another
    // name.
    const QUrl url(QStringLiteral("tessaryn-media://") + htmlUnescaped(reference));
    if (!url.isValid())
        return std::nullopt;
    const QString path = MediaURL::filePath(url);
    if (path.isEmpty())
        return std::nullopt;
    const QUrl file = QUrl::fromLocalFile(path);
    // The type is judged by the file's extension, without opening the file.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isDefault() && type.name().startsWith(QLatin1String("image/"))) {
        // A picture that cannot be read falls through to the file URL below, just like a file that
        // is no picture.
        if (const std::optional<QByteArray> bytes = Platform::RegularFile::read(path))
            return QStringLiteral("data:") + type.name() + QStringLiteral(";base64,") + QString::fromLatin1(bytes->toBase64());
    }
    return file.toString(QUrl::FullyEncoded);
}

} // namespace

QString inliningResources(const QString &html)
{
    return Markloom::EditorStylesheet::inliningFonts(inliningLocalMedia(html));
}

QString inliningLocalMedia(const QString &html)
{
    // Matches are taken from the original text, and their offsets refer to it, so they are all
    // collected before anything is replaced.
    QList<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator it = mediaReference().globalMatch(html); it.hasNext();)
        matches.append(it.next());
    QString result = html;
    // From the last to the first, so that a replacement never moves an earlier match.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const std::optional<QString> value = inlinedValue(match->captured(2));
        if (!value)
            continue;
        result.replace(match->capturedStart(0), match->capturedLength(0),
                       match->captured(1) + QStringLiteral("=\"") + attributeEscaped(*value) + QLatin1Char('"'));
    }
    return result;
}

QString htmlUnescaped(const QString &text)
{
    QString result = text;
    // With &amp; last, the text &amp;lt; becomes &lt; and stays so. Decoded first, it would yield
    // a new &lt; that the next step would turn into <.
    result.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return result;
}

// Reads the numbers between the brackets: “rgba(255, 128, 0, 0.5)” gives red 255 / 255 = 1, green
// 128 / 255 ≈ 0.502, blue 0 and alpha 0.5. Values outside the range are clamped, and three numbers
// mean opaque. Pieces that are not numbers are skipped, so text without brackets, or with its
// numbers parted by spaces alone, gives none.
std::optional<QColor> colorFromCSS(const QString &css)
{
    const qsizetype open = css.indexOf(QLatin1Char('('));
    QString inner;
    if (open >= 0) {
        const qsizetype close = css.indexOf(QLatin1Char(')'), open + 1);
        // Without a closing bracket the length is -1, which takes the rest of the text.
        inner = css.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    QList<double> numbers;
    for (const QString &piece : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString trimmed = piece;
        while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
            trimmed.remove(0, 1);
        while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
            trimmed.chop(1);
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (ok)
            numbers.append(number);
    }
    if (numbers.size() < 3)
        return std::nullopt;
    const auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(numbers[0] / 255)), float(unit(numbers[1] / 255)), float(unit(numbers[2] / 255)),
                            float(numbers.size() == 3 ? 1.0 : unit(numbers[3])));
}

// With readings of 800, 800, 800 the first differs from the initial -1 and clears the count, the
// second sets it to 1, and the third ends the wait. With 800, 800, 900 the count is cleared again
// and two more readings of 900 are needed. A poll that is not ready, or has no positive height,
// leaves both the count and the last height as they were.
bool RenderSettle::poll(bool ready, std::optional<double> height)
{
    if (height && ready && *height > 0) {
        if (*height == m_lastHeight) {
            if (m_stableCount >= 1)
                return true;
            m_stableCount = 1;
        } else {
            m_stableCount = 0;
        }
        m_lastHeight = *height;
    }
    // The count starts at 0, so the 100th call finds 99 here and ends the wait whatever was read.
    // At 50 ms a poll that is about five seconds, plus the time the probes take.
    if (m_pollCount == pollLimit - 1)
        return true;
    ++m_pollCount;
    return false;
}

void exportToPDF(const QString &html, std::function<void(std::optional<QByteArray>)> done, int pollIntervalMs)
{
    PdfRenderJob::start(html, std::move(done), pollIntervalMs);
}

std::optional<RichText> exportToRichText(const QString &html)
{
    if (html.isEmpty())
        return std::nullopt;
    // The document is used just to derive the plain text; the HTML is returned as it came in, not
    // as QTextDocument would write it.
    QTextDocument reading;
    reading.setHtml(html);
    return RichText{html, reading.toPlainText()};
}

} // namespace Tessaryn::ExportService

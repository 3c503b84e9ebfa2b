#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace Tessaryn {

// Turns the export HTML the editor page produces into the export products:
// self-contained HTML (local pictures and math fonts embedded), the bytes of a PDF
// file, and rich text. The PDF is rendered without any window: the HTML is loaded
// into an export page (its own scripts off), printed once it has settled, with the
// page's background colour laid under every page. Failures give no product; nothing
// is shown or logged here. GUI thread only.
namespace ExportService {

// Rich text for the clipboard: the HTML and its plain-text reading.
struct RichText {
    QString html;
    QString plainText;
};

// inliningLocalMedia, then the math fonts (EditorStylesheet::inliningFonts).
QString inliningResources(const QString &html);

// Every src="tessaryn-media://…" or poster="tessaryn-media://…" becomes a data URL
// when it names a readable picture (a regular file of an image type), otherwise the
// file's "file://" URL; references whose path cannot be had stay as they are.
QString inliningLocalMedia(const QString &html);

// Decodes &lt; &gt; &quot; &#39; and, last, &amp; (each entity once).
QString htmlUnescaped(const QString &text);

// The colour of a CSS "rgb(r, g, b)" / "rgba(r, g, b, a)" text; none without three numbers.
std::optional<QColor> colorFromCSS(const QString &css);

// Waits for the export page to settle: polled every 50 ms, it has settled at the
// third reading of one positive height (when the page reports itself loaded) with
// no differing reading between; after 100 polls it is printed as it is.
class RenderSettle {
public:
    static constexpr int pollIntervalMs = 50;
    static constexpr int pollLimit = 100;

    // One poll's readings; true when waiting is over.
    bool poll(bool ready, std::optional<double> height);
    int polls() const { return m_pollCount; }

private:
    int m_pollCount = 0;
    double m_lastHeight = -1;
    int m_stableCount = 0;
};

// The PDF with `color` filled under every page's whole media box (margins too);
// none when the PDF cannot be read or has no pages.
std::optional<QByteArray> layingBackground(const QColor &color, const QByteArray &pdf);

// Renders the HTML as a PDF of 612 × 792 pt pages with 54 pt margins; `done` gets
// the bytes, or none. `pollIntervalMs` is for tests.
void exportToPDF(const QString &html, std::function<void(std::optional<QByteArray>)> done,
                 int pollIntervalMs = RenderSettle::pollIntervalMs);

// None for empty HTML.
std::optional<RichText> exportToRichText(const QString &html);

} // namespace ExportService
} // namespace Tessaryn

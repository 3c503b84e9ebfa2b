/*
 * Gets export HTML from the editor page and turns it into HTML, PDF or rich text. The three
 * generators share one request to the page, which waits for the note to arrive whole, and then
 * hand the reply to the export service. The PDF is built on the finished HTML export, so both
 * start from the same text. Results come through callbacks, and a failure at any step is passed on
 * as an empty optional.
 */
#include "Core/Editor/Export/ExportPlugin.h"

#include "Markloom/EditorStylesheet.h"
#include "Markloom/WebViewBridge.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QPointer>

namespace Tessaryn {

ExportPlugin::ExportPlugin(DocumentURL documentURL, QObject *parent)
    : BasePlugin(parent)
    , m_documentURL(std::move(documentURL))
{
}

QString ExportPlugin::documentTitle() const
{
    const std::optional<QUrl> url = m_documentURL ? m_documentURL() : std::nullopt;
    if (!url)
        return QCoreApplication::translate("ExportPlugin", "Untitled");
    const QString name = url->fileName(QUrl::FullyDecoded);
    return Zorvel::PathUtils::deletingPathExtension(name).toString();
}

void ExportPlugin::getExportHTML(const QString &stylesheet, const QString &title, bool mathAsSource,
                                 std::function<void(std::optional<QString>)> done)
{
    // Without a bridge the callback runs before this method returns, so callers must be ready for
    // an answer during the call itself.
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge) {
        done(std::nullopt);
        return;
    }
    // The whole note, once all of it is in the page; what was typed just before exporting is
    // exported too.
    const QPointer<Markloom::WebViewBridge> page(bridge);
    // The wait can outlast the bridge, so the callback holds a guarded pointer and copies of the
    // arguments, and checks both the pointer and the outcome before asking the page.
    bridge->noteArrival().whenWhole([page, stylesheet, title, mathAsSource, done](Markloom::NoteArrival::Outcome outcome) {
        if (!page || outcome != Markloom::NoteArrival::Outcome::arrived) {
            done(std::nullopt);
            return;
        }
        page->callAsyncAfterInput(QStringLiteral("getExportHTML"), {stylesheet, title, mathAsSource}, [done](const QVariant &reply) {
            // The type is checked first because toString() would turn a null or unsuitable reply
            // into an empty string, which would then pass for an export.
            if (reply.metaType().id() == QMetaType::QString)
                done(reply.toString());
            else
                done(std::nullopt);
        });
    });
}

void ExportPlugin::generateHTMLExport(std::function<void(std::optional<QString>)> done)
{
    getExportHTML(Markloom::EditorStylesheet::css(), documentTitle(), false, [done](std::optional<QString> html) {
        done(html ? std::optional<QString>(ExportService::inliningResources(*html)) : std::nullopt);
    });
}

void ExportPlugin::generatePDFExport(std::function<void(std::optional<QByteArray>)> done)
{
    generateHTMLExport([done](std::optional<QString> html) {
        if (!html) {
            done(std::nullopt);
            return;
        }
        // The HTML arrives here with its local pictures and fonts already inlined, as the HTML
        // export delivers it.
        ExportService::exportToPDF(*html, done);
    });
}

void ExportPlugin::generateRichTextExport(std::function<void(std::optional<ExportService::RichText>)> done)
{
    // Asks for math as source, unlike the HTML and PDF exports, and inlines the resources before
    // the plain-text reading is made.
    getExportHTML(Markloom::EditorStylesheet::css(), documentTitle(), true, [done](std::optional<QString> html) {
        done(html ? ExportService::exportToRichText(ExportService::inliningResources(*html)) : std::nullopt);
    });
}

} // namespace Tessaryn

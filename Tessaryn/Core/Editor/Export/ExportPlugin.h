#pragma once

#include "Core/Editor/Export/ExportService.h"
#include "Markloom/BasePlugin.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tessaryn {

// The editor plugin through which the window exports one editor's document: it asks
// the page for export HTML (with the editor stylesheet and the document's title)
// and hands it to the export service. Every failure answers nothing.
class ExportPlugin : public Markloom::BasePlugin {
    Q_OBJECT
public:
    // The file of the context's document, asked whenever a title is needed; none for
    // a draft or when the document is gone.
    using DocumentURL = std::function<std::optional<QUrl>()>;

    explicit ExportPlugin(DocumentURL documentURL, QObject *parent = nullptr);

    // The file's name without one extension; "Untitled" without a file.
    QString documentTitle() const;

    void generatePDFExport(std::function<void(std::optional<QByteArray>)> done);
    void generateHTMLExport(std::function<void(std::optional<QString>)> done);
    void generateRichTextExport(std::function<void(std::optional<ExportService::RichText>)> done);

private:
    // The page's export HTML; none when the bridge is gone or the answer is no text.
    void getExportHTML(const QString &stylesheet, const QString &title, bool mathAsSource,
                       std::function<void(std::optional<QString>)> done);

    DocumentURL m_documentURL;
};

} // namespace Tessaryn

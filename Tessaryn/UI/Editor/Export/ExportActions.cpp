/*
 * Runs an export in two steps: the plugin generates the product and calls back with an optional,
 * then the callback hands the result to the panels. The two file exports meet in saveProduct,
 * while rich text goes straight to the clipboard. All contact with the user passes through Panels,
 * so a caller can replace the dialogs.
 */
#include "UI/Editor/Export/ExportActions.h"

#include "Core/Editor/Export/ExportPlugin.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>

namespace Tessaryn {
namespace {

void saveProduct(ExportFiles::Kind kind, const QByteArray &bytes, QWidget *parent, const QString &folder,
                 const ExportActions::Panels &panels)
{
    const std::optional<QString> path = panels.chooseFile(kind, parent, folder);
    // No value and an empty path both count as a cancelled panel, so a replacement chooseFile may
    // return either.
    if (!path || path->isEmpty())
        return;
    if (const std::optional<ExportFiles::Failure> failure = ExportFiles::write(*path, bytes))
        panels.showFailure(*failure, parent);
}

} // namespace

ExportActions::Panels ExportActions::Panels::standard()
{
    Panels panels;
    panels.chooseFile = [](ExportFiles::Kind kind, QWidget *parent, const QString &folder) -> std::optional<QString> {
        const QString path = QFileDialog::getSaveFileName(parent, title(kind), QDir(folder).filePath(ExportFiles::proposedName(kind)),
                                                          ExportFiles::fileFilter(kind), nullptr,
                                                          // Qt's own panel, which the application's guard of
                                                          // its questions sees.
                                                          QFileDialog::DontUseNativeDialog);
        // Qt reports a cancelled dialog as an empty path; it becomes an empty optional here.
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    panels.showFailure = [](const ExportFiles::Failure &failure, QWidget *parent) {
        QMessageBox box(QMessageBox::Warning, failure.title, failure.title, QMessageBox::Ok, parent);
        box.setInformativeText(failure.reason);
        // Blocks in a nested event loop until the user dismisses the box.
        box.exec();
    };
    panels.setClipboard = [](QMimeData *data) { QApplication::clipboard()->setMimeData(data); };
    return panels;
}

// Anything other than html gets the PDF title.
QString ExportActions::title(ExportFiles::Kind kind)
{
    return kind == ExportFiles::Kind::html ? QCoreApplication::translate("ExportActions", "Export HTML")
                                           : QCoreApplication::translate("ExportActions", "Export PDF");
}

void ExportActions::exportHTML(ExportPlugin *plugin, QWidget *parent, const QString &folder, const Panels &panels)
{
    if (!plugin)
        return;
    // The product may arrive after the window has closed. The guarded pointer is then null, and
    // the save panel opens without a parent rather than with a dangling one. The folder and panels
    // are captured by copy for the same reason.
    QPointer<QWidget> window(parent);
    plugin->generateHTMLExport([window, folder, panels](std::optional<QString> html) {
        // The file's bytes are the UTF-8 form of the HTML string.
        if (html)
            saveProduct(ExportFiles::Kind::html, html->toUtf8(), window, folder, panels);
    });
}

void ExportActions::exportPDF(ExportPlugin *plugin, QWidget *parent, const QString &folder, const Panels &panels)
{
    if (!plugin)
        return;
    QPointer<QWidget> window(parent);
    plugin->generatePDFExport([window, folder, panels](std::optional<QByteArray> pdf) {
        // The PDF is bytes already and is written unchanged.
        if (pdf)
            saveProduct(ExportFiles::Kind::pdf, *pdf, window, folder, panels);
    });
}

void ExportActions::copyAsRichText(ExportPlugin *plugin, const Panels &panels)
{
    if (!plugin)
        return;
    plugin->generateRichTextExport([panels](std::optional<ExportService::RichText> text) {
        if (!text)
            return;
        // Created only once there is text to copy, because setClipboard takes ownership and
        // nothing here would delete it otherwise.
        auto *data = new QMimeData;
        data->setHtml(text->html);
        data->setText(text->plainText);
        panels.setClipboard(data);
    });
}

} // namespace Tessaryn

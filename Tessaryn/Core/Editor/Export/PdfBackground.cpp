// The page background laid under an exported PDF's pages, with qpdf. Kept apart
// from the rest of the export so that qpdf's headers meet only this file.
#include "Core/Editor/Export/ExportService.h"

#include <QColor>

// qpdf without its legacy smart pointer.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace Tessaryn::ExportService {
namespace {

// Fixed notation is needed because PDF numbers have no exponent form. 612 becomes 612.0000.
QByteArray pdfNumber(double value)
{
    return QByteArray::number(value, 'f', 4); // never the locale's decimal comma
}

} // namespace

// Puts a filled rectangle before each page's own content. The qpdf calls report damage by
// throwing, which ends here as none; the render job then delivers the PDF without the fill.
std::optional<QByteArray> layingBackground(const QColor &color, const QByteArray &pdf)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from the caller's bytes without copying them, so they must stay alive and
        // unchanged until the writer is done. The name is a label for its messages, not a file.
        document.processMemoryFile("export.pdf", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty())
            return std::nullopt;
        const QColor rgb = color.toRgb();
        const bool translucent = rgb.alphaF() < 1.0;
        for (QPDFPageObjectHelper &page : pages) {
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            // q and Q enclose the fill, so its colour and transparency do not carry over into the
            // page's own drawing.
            QByteArray fill = "q\n";
            if (translucent) {
                // Resources can be inherited or shared between pages. Passing true gives this page
                // its own copy when they are, so a key added to that dictionary does not appear in
                // another page's.
                QPDFObjectHandle resources = page.getAttribute("/Resources", true);
                if (!resources.isDictionary()) {
                    resources = QPDFObjectHandle::newDictionary();
                    page.getObjectHandle().replaceKey("/Resources", resources);
                }
                // An existing dictionary is kept, since the page's own content may refer to its
                // entries.
                if (!resources.getKey("/ExtGState").isDictionary())
                    resources.replaceKey("/ExtGState", QPDFObjectHandle::newDictionary());
                // /ca is the opacity for fills, which is enough here as nothing is stroked. An
                // opaque colour skips this whole step and leaves the resources alone.
                resources.getKey("/ExtGState").replaceKey(
                    "/TessarynBackground", QPDFObjectHandle::parse("<< /Type /ExtGState /ca " + pdfNumber(rgb.alphaF()).toStdString() + " >>"));
                fill += "/TessarynBackground gs\n";
            }
            fill += pdfNumber(rgb.redF()) + ' ' + pdfNumber(rgb.greenF()) + ' ' + pdfNumber(rgb.blueF()) + " rg\n";
            // The re operator takes a corner, a width and a height, not two corners. A box from
            // (10, 20) to (622, 812) therefore gives 10 20 612 792.
            fill += pdfNumber(box.llx) + ' ' + pdfNumber(box.lly) + ' ' + pdfNumber(box.urx - box.llx) + ' '
                + pdfNumber(box.ury - box.lly) + " re\nf\nQ\n";
            // Under the printed content: the page's own drawing follows.
            page.addPageContents(QPDFObjectHandle::newStream(&document, fill.toStdString()), true);
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The bytes are copied out, because the writer's buffer is released on return.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace Tessaryn::ExportService

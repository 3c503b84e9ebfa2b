// The export HTML the editor page hands back for an export (built from the
// document's Markdown), with its local media references, and the page colour it
// reports for the PDF's background.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/Export/ExportService.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Pictures the HTML may name: "%DIR%" in an input stands for their folder.
struct Pictures {
    QTemporaryDir folder;

    Pictures()
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(folder.filePath(QStringLiteral("pic.png")), "PNG");
        QFile text(folder.filePath(QStringLiteral("notes.txt")));
        if (text.open(QIODevice::WriteOnly))
            text.write("text");
        QDir().mkpath(folder.filePath(QStringLiteral("folder.png")));
    }
};

} // namespace

FUZZ_TARGET("export-html")
{
    namespace Export = Tessaryn::ExportService;
    static const Pictures pictures;
    QByteArray bytes = input;
    bytes.replace("%DIR%", QFile::encodeName(pictures.folder.path()));
    const QString html = QString::fromUtf8(bytes);

    const QString inlined = Export::inliningLocalMedia(html);
    // Only media references change.
    if (!html.contains(QLatin1String("tessaryn-media://")))
        FUZZ_CHECK(inlined == html);
    (void)Export::inliningResources(html);
    (void)Export::htmlUnescaped(html);
    if (const std::optional<QColor> color = Export::colorFromCSS(html))
        FUZZ_CHECK(color->isValid());
    // Rich text reads the whole HTML; larger inputs only make it slower.
    if (bytes.size() <= 4096)
        (void)Export::exportToRichText(inlined);
}

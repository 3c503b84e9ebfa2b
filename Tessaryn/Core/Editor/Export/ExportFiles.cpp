/*
 * Supplies the proposed file name and panel filter for an export kind, and writes the finished
 * bytes through the atomic writer, turning a failed result into a text the user can be shown.
 */
#include "Core/Editor/Export/ExportFiles.h"

#include "Platform/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Tessaryn::ExportFiles {

QString proposedName(Kind kind)
{
    return kind == Kind::html ? QStringLiteral("export.html") : QStringLiteral("export.pdf");
}

QString fileFilter(Kind kind)
{
    return kind == Kind::html ? QCoreApplication::translate("ExportFiles", "HTML (*.html *.htm)")
                              : QCoreApplication::translate("ExportFiles", "PDF (*.pdf)");
}

std::optional<Failure> write(const QString &path, const QByteArray &bytes)
{
    const Platform::AtomicFileWriter::Result result = Platform::AtomicFileWriter::write(path, bytes);
    if (result)
        return std::nullopt;
    // The title carries just the last part of the path: for /notes/a.pdf it names “a.pdf”. The
    // reason is the writer's own error text.
    return Failure{QCoreApplication::translate("ExportFiles", "Couldn’t save “%1”").arg(QFileInfo(path).fileName()), result.errorString};
}

} // namespace Tessaryn::ExportFiles

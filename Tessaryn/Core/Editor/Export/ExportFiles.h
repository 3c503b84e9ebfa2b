#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Tessaryn {

// Writing an export to the file the user chose, and what the user is told when that
// fails: the file is replaced whole (a failed write leaves any earlier file as it
// was), and a failure is never silent.
namespace ExportFiles {

enum class Kind { html, pdf };

// The name the save panel proposes, and the panel's file filter.
QString proposedName(Kind kind);
QString fileFilter(Kind kind);

struct Failure {
    QString title;   // names the file
    QString reason;  // why it could not be written
};

// None on success.
std::optional<Failure> write(const QString &path, const QByteArray &bytes);

} // namespace ExportFiles
} // namespace Tessaryn

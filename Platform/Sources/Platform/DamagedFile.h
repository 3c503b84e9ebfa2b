#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Platform::DamagedFile {

// Moves a file of the application's that cannot be read out of the way, so that a
// new one can take its place without the old one being lost: `path` becomes
// "<path>.damaged-<yyyy-MM-dd>" ("-2", "-3"… added when that name is taken), and each
// side file "<path><suffix>" that exists follows as "<kept path><suffix>". All move or
// none does. Answers the kept path; none, with the reason in `error`, when nothing
// could be moved.
std::optional<QString> keepAside(const QString &path, const QStringList &sideSuffixes = {},
                                 QString *error = nullptr);

} // namespace Platform::DamagedFile

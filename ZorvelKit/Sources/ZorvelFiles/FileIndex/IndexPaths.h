#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// Path text rules of the file index: paths are absolute, without a trailing
// "/", and a path lies below a folder when it begins with the folder's path
// followed by "/".
namespace Zorvel::IndexPaths {

bool isBelow(const QString &path, const QString &folder);
QString join(const QString &folder, const QString &name);
// (parent folder, last component); the parent of "/a" is "/".
std::pair<QString, QString> split(const QString &path);
// realpath of the path, or the path unchanged when that fails.
QString resolved(const QString &path);
// Ascending by Unicode scalar value of the NFC form, case-sensitive.
void sortByCodePoint(QStringList &paths);
bool codePointLess(const QString &a, const QString &b);

} // namespace Zorvel::IndexPaths

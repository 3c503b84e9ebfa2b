#pragma once

#include <QString>
#include <QStringView>

#include <utility>

// The text rules of absolute paths (no trailing "/", except the root "/"), shared
// by every layer that names files. Zorvel::PathUtils offers them with the rest of
// the system's path rules.
namespace Platform::PathText {

// `folder` + "/" + `name` in one allocation ("/" + name below the root folder).
QString joinedPath(const QString &folder, QStringView name);
// The folder holding `path` ("/" for a top-level item).
QString parentPath(const QString &path);
// (parent folder, last component); the parent of "/a" is "/", of "a" empty.
std::pair<QString, QString> splitPath(const QString &path);
// Whether `path` lies strictly below `folder`: it begins with the folder's path
// followed by "/".
bool isBelow(QStringView path, QStringView folder);
// Whether `path` is `folder` or lies below it.
bool isAtOrBelow(QStringView path, QStringView folder);

} // namespace Platform::PathText

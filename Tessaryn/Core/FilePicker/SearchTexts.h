#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

namespace Tessaryn::SearchTexts {

// The path of a file URL, decoded.
QString pathOf(const QUrl &url);

// The parent folder of a path ("/" for a file directly under "/").
QStringView parentOf(QStringView path);

// The last component of a path.
QStringView nameOf(QStringView path);

// The folder text of a candidate file: empty when the parent is the root, the part below
// the root when the parent lies inside it, else the parent path unchanged. Exact and
// case-sensitive.
QStringView relativeFolder(QStringView parent, QStringView rootPath);

// The folder text of a recent file: as above when a root is given and that text is not
// empty, else the parent path with the home folder shortened to "~".
QString recentFolder(QStringView parent, const QString *rootPath, const QString &homePath);

// The path with a leading home folder shortened to "~"; a path that does not lie in the
// home folder (or merely begins with its text) is returned unchanged.
QString abbreviatingHome(QStringView path, QStringView homePath);

} // namespace Tessaryn::SearchTexts

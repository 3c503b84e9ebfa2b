#pragma once

#include <QSet>
#include <QString>

namespace Tessaryn::MediaExtensions {

// The lower-case file extensions that count as images and as videos when media
// are dropped, pasted, embedded or listed.
const QSet<QString> &images();
const QSet<QString> &videos();
// Whether the lower-cased extension of `path` is in one of the sets.
bool isImage(const QString &path);
bool isVideo(const QString &path);

} // namespace Tessaryn::MediaExtensions

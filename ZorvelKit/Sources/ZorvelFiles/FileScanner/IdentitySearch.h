#pragma once

#include "ZorvelFiles/FileFilter.h"
#include "ZorvelFiles/FileScanner/RawEntry.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

// Finds files and folders by their identity on disk: items that were moved while
// nothing watched them. It lists folders, so it blocks: run it on a worker thread.
namespace Zorvel::IdentitySearch {

// The path of every wanted identity found below `roots`, whose folders are listed
// as the scanner lists them (same filter, symbolic links not followed). The walk
// ends as soon as every identity is found, or before the next folder once
// `stopRequested` answers true; what was found by then is returned.
QHash<FileDeviceINode, QString> find(const QStringList &roots, QSet<FileDeviceINode> wanted,
                                     const FileFilter *filter, const std::function<bool()> &stopRequested = {});

} // namespace Zorvel::IdentitySearch

#pragma once

#include "ZorvelFiles/FileFilter.h"
#include "ZorvelFiles/FileScanner/RawEntry.h"

#include <QCollator>
#include <QSet>

#include <optional>

// The synchronous listing functions behind FileScanner: safe on any thread,
// touching no scanner state.
namespace Zorvel::DirectoryListing {

// One level through readdir + fstatat; absent when the directory cannot be
// opened or read.
std::optional<QList<RawEntry>> listBulk(const QString &directory, const FileFilter *filter);
// One level through QDir and lstat; empty when the directory cannot be read.
QList<RawEntry> listWithFileManager(const QString &directory, const FileFilter *filter);
// The bulk listing, falling back to the QDir listing.
QList<RawEntry> listWithFallback(const QString &directory, const FileFilter *filter);

// The directory's entries; subdirectories whose paths are in `known` stay
// unlisted, every other subdirectory is listed to the bottom. Subtrees are
// listed on several threads when there are many.
QList<RawEntry> listDeep(const QString &directory, const QSet<QString> &known,
                         const FileFilter *filter);

// The collator of the file browser's name order (locale-aware, case-insensitive,
// digit runs by value); one per thread, as a QCollator is not thread-safe.
QCollator &nameCollator();

// Folders first, then names in the file browser's order (locale-aware, case-
// insensitive, digit runs by value), stable.
void sortEntries(QList<RawEntry> &entries);

} // namespace Zorvel::DirectoryListing

#pragma once

#include "Platform/FileURLs.h"
#include "Platform/PathText.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

// How the whole system names and compares files: the canonical form of a path
// or file URL, the text keys under which paths are stored, the key range of a
// folder's subtree, and the names shown, committed, copied and generated.
// A file URL marks a directory by a trailing "/" in its path.
namespace Zorvel::PathUtils {

// --- Name pieces (one definition for the whole system) ---------------------
// The text after the last "." of the name, empty when there is none, when the
// only dot is the first character (".gitignore") or when the dot is last.
QStringView pathExtension(QStringView name);
QStringView deletingPathExtension(QStringView name);
QStringView lastPathComponent(QStringView path);

// --- Path text (absolute paths without a trailing "/", except the root "/") --
// joinedPath: `folder` + "/" + `name` in one allocation ("/" + name below the root).
// parentPath: the folder holding a path ("/" for a top-level item).
// splitPath: (parent folder, last component); the parent of "/a" is "/".
// isBelow: the path begins with the folder's path followed by "/".
// isAtOrBelow: the path is the folder or lies below it (a path lies in a root).
using Platform::PathText::isAtOrBelow;
using Platform::PathText::isBelow;
using Platform::PathText::joinedPath;
using Platform::PathText::parentPath;
using Platform::PathText::splitPath;
// The path of a file URL without the folder mark ("/" stays "/").
using Platform::FileURLs::pathOf;
// realpath of the path, or the path unchanged when that fails.
QString resolvedPath(const QString &path);

// The most specific root holding `path`: the longest of `roots` that `path` is
// at or below; among roots of equal length the first one wins. `rootPath` maps
// an element of `roots` to its path. Null when no root holds the path.
template <typename Roots, typename RootPath = std::identity>
const auto *mostSpecificRoot(QStringView path, const Roots &roots, RootPath rootPath = {})
{
    const std::remove_reference_t<decltype(*std::begin(roots))> *best = nullptr;
    qsizetype bestLength = -1;
    for (const auto &root : roots) {
        const QString &candidate = std::invoke(rootPath, root);
        if (candidate.size() > bestLength && isAtOrBelow(path, candidate)) {
            best = &root;
            bestLength = candidate.size();
        }
    }
    return best;
}

// --- Orderings -------------------------------------------------------------
// The NFC form; text without characters from U+0300 on is returned as it is,
// since it already is in NFC.
QString composed(const QString &text);
// Whether `a` sorts before `b` by Unicode scalar value (not by UTF-16 unit).
bool codePointLess(const QString &a, const QString &b);
// Sorts ascending by Unicode scalar value of the NFC form, case-sensitive, stable.
void sortByCodePoint(QStringList &paths);

// --- Canonical form --------------------------------------------------------
struct CanonicalPath {
    QString path;          // absolute, no trailing "/" (except the root "/")
    bool isDirectory = false;
};

// Cleans "." and ".." away, then resolves every symbolic link with realpath;
// when the leaf does not exist yet, resolves its parent and appends the leaf.
// `isDirectory` is the directory mark carried in when nothing can be resolved.
CanonicalPath canonical(const QString &path, bool isDirectory = false);
// Just the canonical path text.
QString canonicalPath(const QString &path);

using Platform::FileURLs::fileURL;
using Platform::FileURLs::isDirectoryURL;
QUrl canonicalize(const QUrl &fileURL);
// Non-file URLs come back unchanged; file URLs are canonicalised and carry the
// given directory mark whether or not the item exists.
QUrl canonicalURL(const QUrl &url, bool isDirectory);

// --- Stored forms ----------------------------------------------------------
// "file://" + percent-encoded path, with a trailing "/" for a folder. The one
// producer of file-address text: byte-identical keys make subtree ranges work.
QString storedAddress(const QString &canonicalPath, bool isDirectory);

struct SubtreeBounds {
    QString folder; // the folder's key without its trailing "/"
    QString lower;  // folder + "/" (inclusive)
    QString upper;  // folder + "0" (exclusive; "0" follows "/")
};
// A folder and its subtree: key == folder, or lower <= key < upper.
SubtreeBounds subtreeBounds(const QString &canonicalFolderPath);

// --- Names -----------------------------------------------------------------
QString displayName(const QString &name, bool isDirectory, const QSet<QString> &hiddenExtensions);
// The name to rename to from the text typed into a rename field; none when the
// text gives no usable single path component.
std::optional<QString> committedName(const QString &typed, const QString &previous,
                                     bool isDirectory, const QSet<QString> &hiddenExtensions);
QString preservingExtension(const QString &name, const QString &previous, bool isDirectory);
QString stripExtension(const QString &name, const QStringList &lowerCaseExtensions);
// Whether a name is usable as one path component (not empty, ".", "..", and
// without "/" or NUL).
bool isSinglePathComponent(QStringView name);

QUrl uniqueCopyDestination(const QString &name, const QString &folderPath);
bool isGeneratedUntitled(QStringView name);
// A file stem from a document title, at most 200 UTF-8 bytes, cut on a
// character boundary; none when nothing usable is left.
std::optional<QString> stemFromTitle(const QString &title);
QString uniqueName(const QString &stem, const QString &ext, const QUrl &folder,
                   const std::optional<QUrl> &excluding = std::nullopt);

} // namespace Zorvel::PathUtils

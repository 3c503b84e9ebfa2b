#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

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
// `folder` + "/" + `name` in one allocation ("/" + name below the root folder).
QString joinedPath(const QString &folder, QStringView name);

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

QUrl fileURL(const QString &path, bool isDirectory);
bool isDirectoryURL(const QUrl &url);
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

/*
 * Turns paths into canonical form, stored keys and names. canonical() does the resolving for
 * canonicalPath(), canonicalize() and canonicalURL(), while storedAddress() and subtreeBounds()
 * expect a path that has already been through it. The naming functions share pathExtension() as
 * their one idea of an extension and work on text alone, except uniqueCopyDestination() and
 * uniqueName(), which probe the disk until a name is unused. Such a name is known to be unused
 * only at the moment of the check.
 */
#include "ZorvelFiles/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>
#include <sys/stat.h>

namespace Zorvel::PathUtils {

namespace {

// Fails when any component is missing, a link dangles or a folder may not be searched, so no value
// does not prove that the item is absent.
std::optional<QString> realPath(const QString &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return std::nullopt;
    return QFile::decodeName(resolved);
}

// stat follows links, so a link to a folder counts as a folder.
bool isExistingDirectory(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Any item at the path, a dangling symbolic link included.
bool itemExists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

// Unlike canonical(), this does not fall back to the parent: a missing file below a linked folder
// keeps the link in its path.
QString resolvedPath(const QString &path)
{
    return realPath(path).value_or(path);
}

namespace {

// Text without combining marks or other characters from U+0300 on is already
// in NFC; only the rest pays for normalising.
bool plainlyComposed(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
}

// Maps a UTF-16 unit so that unit order equals code-point order: surrogates
// (U+10000 and above) sort after every other BMP unit.
inline char16_t codePointOrder(char16_t unit)
{
    // The two ranges trade places without overlapping: D800-DFFF becomes F800-FFFF, and E000-FFFF
    // becomes D800-F7FF.
    if (unit >= 0xD800 && unit < 0xE000)
        return char16_t(unit + 0x2000);
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    return unit;
}

} // namespace

QString composed(const QString &text)
{
    return plainlyComposed(text) ? text : text.normalized(QString::NormalizationForm_C);
}

// Compares the text as given, so callers that want NFC order must normalise first. The first
// differing unit decides; if there is none, the shorter text comes first, as "ab" before "abc".
bool codePointLess(const QString &a, const QString &b)
{
    const qsizetype length = std::min(a.size(), b.size());
    const char16_t *left = reinterpret_cast<const char16_t *>(a.utf16());
    const char16_t *right = reinterpret_cast<const char16_t *>(b.utf16());
    for (qsizetype i = 0; i < length; ++i) {
        if (left[i] != right[i])
            return codePointOrder(left[i]) < codePointOrder(right[i]);
    }
    return a.size() < b.size();
}

void sortByCodePoint(QStringList &paths)
{
    // Each key is the NFC form with the index of its path, so the result holds the original
    // spellings and not the normalised ones.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(paths.size()));
    // One key with a surrogate switches the whole sort to codePointLess, since a sort needs the
    // same ordering for every pair. Plain keys hold only units below U+0300 and need no scan.
    bool surrogates = false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        const bool plain = plainlyComposed(path);
        keys.emplace_back(plain ? path : path.normalized(QString::NormalizationForm_C), i);
        if (!plain)
            surrogates = surrogates || std::any_of(keys.back().first.cbegin(), keys.back().first.cend(),
                                                   [](QChar c) { return c.isSurrogate(); });
    }
    // UTF-16 order is code-point order unless characters beyond U+FFFF occur.
    const auto less = [surrogates](const std::pair<QString, qsizetype> &a, const std::pair<QString, qsizetype> &b) {
        return surrogates ? codePointLess(a.first, b.first) : a.first < b.first;
    };
    // Two spellings of one name, such as a composed and a decomposed "é", have equal keys and keep
    // their input order.
    std::stable_sort(keys.begin(), keys.end(), less);
    QStringList sorted;
    sorted.reserve(paths.size());
    for (const auto &key : keys)
        sorted.append(paths[key.second]);
    paths = std::move(sorted);
}

QStringView pathExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // The first test covers both no dot (-1) and a leading dot (0). "a.tar.gz" gives "gz". The
    // result is a view into the name and must not outlive it.
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

QStringView deletingPathExtension(QStringView name)
{
    const QStringView extension = pathExtension(name);
    if (extension.isEmpty())
        return name;
    // The extra 1 removes the dot. A name like "note." has an empty extension and was returned
    // whole above.
    return name.left(name.size() - extension.size() - 1);
}

QStringView lastPathComponent(QStringView path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/" is its own last component; without the size test it would come out empty.
    if (slash < 0 || path.size() == 1)
        return path;
    return path.mid(slash + 1);
}

CanonicalPath canonical(const QString &path, bool isDirectory)
{
    // Cleaning is textual and comes before links are resolved, so "/link/../x" becomes "/x"
    // wherever the link points.
    const QString standardised = QDir::cleanPath(path);
    // For an item that exists, the disk decides the directory mark and the caller's value is
    // ignored.
    if (const auto resolved = realPath(standardised))
        return {*resolved, isExistingDirectory(*resolved)};

    const QString parent = parentPath(standardised);
    if (parent == standardised)
        return {standardised, isDirectory};
    // With "/link" pointing to "/real", a missing "/link/new.md" becomes "/real/new.md", the same
    // path it will have once created as a plain file. Only one missing level is handled: if the
    // parent is missing too, the cleaned text is returned with its links unresolved.
    if (const auto resolvedParent = realPath(parent))
        return {joinedPath(*resolvedParent, lastPathComponent(standardised)), isDirectory};
    return {standardised, isDirectory};
}

QString canonicalPath(const QString &path)
{
    return canonical(path).path;
}

QUrl canonicalize(const QUrl &url)
{
    const CanonicalPath result = canonical(url.toLocalFile(), isDirectoryURL(url));
    return fileURL(result.path, result.isDirectory);
}

QUrl canonicalURL(const QUrl &url, bool isDirectory)
{
    if (!url.isLocalFile())
        return url;
    // The caller's mark goes into the URL even if the disk disagrees; canonicalize() lets the disk
    // win.
    return fileURL(canonical(url.toLocalFile(), isDirectory).path, isDirectory);
}

QString storedAddress(const QString &canonicalPath, bool isDirectory)
{
    // Unreserved characters, "/" and the RFC 3986 path characters stay as they
    // are; everything else ("%", "#", "?", spaces, non-ASCII) is UTF-8 encoded.
    QByteArray text = "file://" + QUrl::toPercentEncoding(canonicalPath, "/!$&'()*+,;=:@");
    if (isDirectory && !text.endsWith('/'))
        text += '/';
    return QString::fromLatin1(text);
}

SubtreeBounds subtreeBounds(const QString &canonicalFolderPath)
{
    const QString lower = storedAddress(canonicalFolderPath, true);
    const QString folder = lower.chopped(1);
    return {folder, lower, folder + u'0'};
}

QString displayName(const QString &name, bool isDirectory, const QSet<QString> &hiddenExtensions)
{
    // The extension is lowered before the lookup, so the set must hold lower-case entries. A
    // folder keeps its full name even if it looks like "x.md".
    if (!isDirectory && hiddenExtensions.contains(pathExtension(name).toString().toLower()))
        return deletingPathExtension(name).toString();
    return name;
}

bool isSinglePathComponent(QStringView name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
        && !name.contains(QChar(0));
}

std::optional<QString> committedName(const QString &typed, const QString &previous,
                                     bool isDirectory, const QSet<QString> &hiddenExtensions)
{
    const QString previousExtension = pathExtension(previous).toString();
    const QString lowerPreviousExtension = previousExtension.toLower();
    // Used for the tests only; the result is built from the typed text, so its case is kept.
    const QString trimmed = typed.trimmed().toLower();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Typing only ".md" over "note.md" means the stem was cleared, which leaves no name.
    if (!previousExtension.isEmpty() && trimmed == u'.' + lowerPreviousExtension)
        return std::nullopt;
    // "." or ".." typed as a name is refused, not turned into "..md".
    if (!isSinglePathComponent(trimmed))
        return std::nullopt;

    QString result;
    // The old extension was not shown, so a typed one counts only if it is itself a hidden one.
    // With "md" and "txt" hidden and "note.md" before, "plan" gives "plan.md", "plan.txt" stays,
    // and "v1.2" gives "v1.2.md".
    if (!isDirectory && hiddenExtensions.contains(lowerPreviousExtension)) {
        if (hiddenExtensions.contains(pathExtension(typed).toString().toLower()))
            result = typed;
        else
            result = typed + u'.' + previousExtension;
    } else {
        result = preservingExtension(typed, previous, isDirectory);
    }
    // A name that is not one path component would turn the rename into a move.
    if (!isSinglePathComponent(result))
        return std::nullopt;
    return result;
}

QString preservingExtension(const QString &name, const QString &previous, bool isDirectory)
{
    if (isDirectory)
        return name;
    const QStringView previousExtension = pathExtension(previous);
    // Any typed extension wins here: after "a.png", "b" becomes "b.png" but "b.jpg" stays.
    if (pathExtension(name).isEmpty() && !previousExtension.isEmpty())
        return name + u'.' + previousExtension.toString();
    return name;
}

QString stripExtension(const QString &name, const QStringList &lowerCaseExtensions)
{
    const QString extension = pathExtension(name).toString().toLower();
    if (!extension.isEmpty() && lowerCaseExtensions.contains(extension))
        return deletingPathExtension(name).toString();
    return name;
}

QUrl uniqueCopyDestination(const QString &name, const QString &folderPath)
{
    const QString direct = joinedPath(folderPath, name);
    if (!itemExists(direct))
        return fileURL(direct, false);

    const QString extension = pathExtension(name).toString();
    QString base = deletingPathExtension(name).toString();
    // An earlier copy suffix is removed first, so copying "a copy 2.md" counts on from "a" and
    // does not produce "a copy 2 copy.md".
    static const QRegularExpression copySuffix(QStringLiteral(" copy( \\d+)?$"));
    const QRegularExpressionMatch match = copySuffix.match(base);
    if (match.hasMatch())
        base.truncate(match.capturedStart());

    // The first try has no number and the second is "copy 2". The numbers restart each time, so
    // gaps left by deleted copies are filled.
    for (int n = 1;; ++n) {
        QString candidate = n == 1 ? base + QStringLiteral(" copy")
                                   : base + QStringLiteral(" copy ") + QString::number(n);
        if (!extension.isEmpty())
            candidate += u'.' + extension;
        const QString path = joinedPath(folderPath, candidate);
        if (!itemExists(path))
            return fileURL(path, false);
    }
}

bool isGeneratedUntitled(QStringView name)
{
    const QStringView stem = deletingPathExtension(name);
    if (stem == u"untitled")
        return true;
    if (!stem.startsWith(u"untitled-"))
        return false;
    // 9 is the length of "untitled-". "untitled-2.md" matches, while "untitled-" and "untitled-2b"
    // do not.
    const QStringView number = stem.mid(9);
    if (number.isEmpty())
        return false;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<QString> stemFromTitle(const QString &title)
{
    QString text = title;
    // NUL cannot be in a file name either; left in, the name would end at it.
    text.replace(u'/', u'-').replace(u':', u'-').replace(QChar(0), u'-');
    text = text.trimmed();
    // Leading dots would make the file hidden. A title of dots alone ends up empty and gives no
    // stem.
    qsizetype dots = 0;
    while (dots < text.size() && text[dots] == u'.')
        ++dots;
    text.remove(0, dots);

    // Counted in UTF-8 bytes because file systems commonly limit a name in bytes, often to 255;
    // the rest leaves room for a number and an extension.
    constexpr qsizetype maximumBytes = 200;
    if (text.toUtf8().size() > maximumBytes) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        qsizetype kept = 0;
        qsizetype bytes = 0;
        qsizetype boundary = graphemes.toNextBoundary();
        // toNextBoundary() returns -1 at the end of the text. With 199 bytes kept, a two-byte "é"
        // would make 201, so the cut falls before it and never inside a character.
        while (boundary > 0) {
            const qsizetype characterBytes =
                QStringView(text).mid(kept, boundary - kept).toUtf8().size();
            if (bytes + characterBytes > maximumBytes)
                break;
            bytes += characterBytes;
            kept = boundary;
            boundary = graphemes.toNextBoundary();
        }
        text.truncate(kept);
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString uniqueName(const QString &stem, const QString &ext, const QUrl &folder,
                   const std::optional<QUrl> &excluding)
{
    const QString folderPath = folder.toLocalFile();
    const QString excludedName =
        excluding ? lastPathComponent(excluding->toLocalFile()).toString() : QString();
    QString candidate = stem + u'.' + ext;
    // The bare name counts as the first, so the numbered ones start at 2: "untitled.md", then
    // "untitled-2.md".
    for (int n = 1;;) {
        if (!itemExists(joinedPath(folderPath, candidate)))
            return candidate;
        // The excluded item does not block its own name. Case is ignored so that changing
        // "Note.md" to "note.md" is not pushed on to "note-2.md".
        if (excluding && excludedName.compare(candidate, Qt::CaseInsensitive) == 0)
            return candidate;
        ++n;
        candidate = stem + u'-' + QString::number(n) + u'.' + ext;
    }
}

} // namespace Zorvel::PathUtils

/*
 * Works in two directions: it stores a media file and answers the link text for it, and it turns
 * sources found in a page into addresses for display. RelativeDirectoryResolver leaves a file in
 * place or copies it, then builds an encoded path to it; Base64MediaResolver puts the bytes into
 * the link itself. For display, page sources are tried on disk first and leftover bare names go to
 * the lookup in one batch, while wiki targets go to the lookup first and to disk second. Result
 * lists keep the order of their input, with an empty entry where nothing was found.
 */
#include "Core/Editor/Media/MediaResolver.h"

#include "Core/Editor/Media/MediaExtensions.h"
#include "Core/Editor/Media/MediaURL.h"
#include "Core/Editor/Media/TessarynMediaSchemeHandler.h"
#include "Platform/AppIdentity.h"
#include "Platform/FolderCreation.h"
#include "Platform/Log.h"
#include "Platform/RegularFile.h"
#include "ZorvelFiles/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

using namespace Qt::StringLiterals;
namespace PathUtils = Zorvel::PathUtils;

namespace Tessaryn {

namespace {

const Platform::Logger &resolverLog()
{
    static const Platform::Logger log(QLatin1String(Platform::appIdentifier), u"media-resolver"_s);
    return log;
}

// Any file-system entry, a dangling symbolic link included.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, hence the second test. It makes
    // availableName treat such a name as taken.
    return info.exists() || info.isSymLink();
}

// Works on the text only: ".." removes the piece before it even where that piece is a symbolic
// link.
QString standardised(const QString &path) { return QDir::cleanPath(path); }

QString appended(const QString &base, const QString &relative)
{
    return PathUtils::joinedPath(base, relative);
}

// "/" followed by the path's pieces.
QStringList components(const QString &path)
{
    // The root counts as a piece: "/a/b" gives "/", "a", "b", so the list is never empty.
    QStringList parts{u"/"_s};
    parts += path.split(u'/', Qt::SkipEmptyParts);
    return parts;
}

// Joins the first count pieces, the root included: for "/", "a", "b" a count of 2 gives "/a" and a
// count of 1 gives "/".
QString pathOf(const QStringList &parts, qsizetype count)
{
    return u"/"_s + parts.mid(1, count - 1).join(u'/');
}

// The pieces of a path with "." skipped and ".." taking back the last piece.
QStringList lexicalComponents(const QString &path)
{
    QStringList parts{u"/"_s};
    for (const QString &piece : path.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u"."_s)
            continue;
        if (piece == u".."_s) {
            // The root piece is never removed, so "/../a" comes out as "/a".
            if (parts.size() > 1)
                parts.removeLast();
            continue;
        }
        parts.append(piece);
    }
    return parts;
}

// The percent-decoded text; none when an escape is malformed or the bytes are
// not UTF-8.
std::optional<QString> strictlyPercentDecoded(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    // Decoding works on bytes because one character may span several escapes: "%C3%A9" is a single
    // "é" only once both bytes are joined.
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        // A percent sign needs two hex digits after it, so "100%" and "50% off" have no decoded
        // form and callers use the text as it stands.
        if (i + 2 >= utf8.size() || !isxdigit(uchar(utf8[i + 1])) || !isxdigit(uchar(utf8[i + 2])))
            return std::nullopt;
        bytes.append(char(QByteArray::fromHex(utf8.mid(i + 1, 2)).at(0)));
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(bytes);
    // The conversion happens on assignment to the string above, so the error state means something
    // only after it.
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// The decoded form of a text to try before the text itself, when it differs.
QStringList formsOf(const QString &text)
{
    // "a%20b.png" gives "a b.png" and then itself, which still finds a file whose real name
    // contains "%20".
    const std::optional<QString> decoded = strictlyPercentDecoded(text);
    if (decoded && *decoded != text)
        return {*decoded, text};
    return {text};
}

// Empty when decoding fails or changes nothing, so indexedFiles does not ask for the same text
// twice.
std::optional<QString> decodedForm(const QString &text)
{
    const std::optional<QString> decoded = strictlyPercentDecoded(text);
    return decoded && *decoded != text ? decoded : std::nullopt;
}

} // namespace

RelativeDirectoryResolver::RelativeDirectoryResolver(QUrl root, MediaSettings settings, QString scheme, Lookup lookup)
    : m_root(std::move(root))
    , m_settings(std::move(settings))
    , m_scheme(std::move(scheme))
    , m_lookup(std::move(lookup))
{
}

// The setting is the document token, alone or followed by "/" and a subfolder, or an absolute
// path, or a path below the root. "assets" gives the root's assets folder. An empty setting
// becomes ".", which cleaning reduces to the root itself.
QString RelativeDirectoryResolver::destinationFolder(const QString &documentFolder, const QString &canonicalRoot) const
{
    const QString &d = m_settings.newMediaDestination;
    const QString &token = MediaSettings::documentDirToken;
    if (d == token)
        return documentFolder;
    if (d.startsWith(token + u'/')) {
        const QString rest = d.mid(token.size() + 1);
        return rest.isEmpty() ? documentFolder : appended(documentFolder, rest);
    }
    const QString folder = d.isEmpty() ? u"."_s : d;
    return standardised(folder.startsWith(u'/') ? folder : appended(canonicalRoot, folder));
}

// None when no web root is set, and link then writes paths relative to the document. A web root
// without a leading "/" is taken from rootPath.
std::optional<QString> RelativeDirectoryResolver::webRootFolder(const QString &rootPath) const
{
    if (!m_settings.webRoot)
        return std::nullopt;
    const QString &webRoot = *m_settings.webRoot;
    return standardised(webRoot.startsWith(u'/') ? webRoot : appended(rootPath, webRoot));
}

MediaStoreResult RelativeDirectoryResolver::store(const QUrl &fileURL, const QUrl &documentURL) const
{
    // Folders are made canonical so that paths reaching the same place through symbolic links
    // compare equal.
    const QString documentFolder = PathUtils::canonicalPath(QFileInfo(documentURL.toLocalFile()).path());
    const QString rootC = PathUtils::canonicalPath(m_root.toLocalFile());
    const QString destination = destinationFolder(documentFolder, rootC);

    const QString filePath = fileURL.toLocalFile();
    const QString p = PathUtils::canonicalPath(filePath);
    // The added "/" keeps a sibling from matching: "/media-old/a.png" is not below "/media".
    if (p.startsWith(PathUtils::canonicalPath(rootC) + u'/') || p.startsWith(PathUtils::canonicalPath(destination) + u'/'))
        return MediaStoreResult::success(link(filePath, documentFolder, rootC));

    // Only a regular file is copied, and before anything is made for it: a pipe or a
    // device with a picture's name would hold the window or never end.
    const Platform::RegularFile::Opened source = Platform::RegularFile::open(filePath);
    if (!source.file)
        return MediaStoreResult::failure(source.errorString());
    if (const auto created = Platform::FolderCreation::create(destination); !created)
        return MediaStoreResult::failure(created.errorString);
    // The link is later built from this path, not from the source's name, because the copy may be
    // called cat-1.png when cat.png is taken.
    const QString copyPath = appended(destination, availableName(fileURL, QUrl::fromLocalFile(destination)));
    if (const QString error = Platform::RegularFile::copy(source, copyPath); !error.isEmpty())
        return MediaStoreResult::failure(error);
    resolverLog().info(u"Copied media to %1"_s.arg(copyPath));
    return MediaStoreResult::success(link(copyPath, documentFolder, rootC));
}

QString RelativeDirectoryResolver::link(const QString &filePath, const QString &documentFolder,
                                        const QString &canonicalRoot) const
{
    // The web root wins over the document. With a web root of /site/public, /site/public/img/a.png
    // becomes "/img/a.png"; for a document in /site/posts, /site/img/a.png lies outside it and
    // becomes "../img/a.png".
    if (const std::optional<QString> web = webRootFolder(canonicalRoot)) {
        if (PathUtils::canonicalPath(filePath).startsWith(PathUtils::canonicalPath(*web) + u'/'))
            return linkDestination(u"/"_s + relativePath(QUrl::fromLocalFile(*web), QUrl::fromLocalFile(filePath)));
    }
    return linkDestination(relativePath(QUrl::fromLocalFile(documentFolder), QUrl::fromLocalFile(filePath)));
}

QString RelativeDirectoryResolver::availableName(const QUrl &fileURL, const QUrl &folder)
{
    const QString name = PathUtils::lastPathComponent(fileURL.toLocalFile()).toString();
    const QString stem = PathUtils::deletingPathExtension(name).toString();
    const QString ext = PathUtils::pathExtension(name).toString();
    const QString folderPath = folder.toLocalFile();
    for (qint64 n = 0;; ++n) {
        QString candidate = stem;
        if (n > 0)
            candidate += u'-' + QString::number(n);
        // A name without an extension gets no trailing dot: README is followed by README-1.
        if (!ext.isEmpty())
            candidate += u'.' + ext;
        if (!entryExists(appended(folderPath, candidate)))
            return candidate;
    }
}

QString RelativeDirectoryResolver::relativePath(const QUrl &from, const QUrl &to)
{
    const QStringList base = components(PathUtils::canonicalPath(from.toLocalFile()));
    // The target is cleaned only as text, so the link keeps the names of the target's own path,
    // even those of symbolic links, instead of the places they lead to.
    const QStringList target = lexicalComponents(to.toLocalFile());

    // Lengthens the target's prefix piece by piece while its canonical form still leads to the
    // base. matched counts target pieces and common holds the canonical pieces they stand for; the
    // two can differ in length. If /link points to /data/work, then from /data/work/notes to
    // /link/img/a.png matched is 2 and common has 3 pieces. One base piece is left, giving one
    // "..", and the result is "../img/a.png".
    qsizetype matched = 1;
    QStringList common{u"/"_s};
    for (qsizetype n = 1; n <= target.size(); ++n) {
        const QStringList prefix = components(PathUtils::canonicalPath(pathOf(target, n)));
        if (prefix.size() > base.size() || prefix != base.mid(0, prefix.size()))
            break;
        matched = n;
        common = prefix;
    }

    QStringList parts;
    for (qsizetype i = common.size(); i < base.size(); ++i)
        parts.append(u".."_s);
    parts += target.mid(matched);
    return parts.join(u'/');
}

QString RelativeDirectoryResolver::linkDestination(const QString &path)
{
    static const auto isPlain = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'.' || c == u'_' || c == u'~' || c == u'/';
    };
    QString result;
    result.reserve(path.size());
    for (const QChar ch : path) {
        const char16_t c = ch.unicode();
        // Padding matters for codes below 16: a tab becomes "%09", a space "%20". The percent sign
        // is encoded too, so a file really named "a%20b.png" is written "a%2520b.png" and decodes
        // back to its own name.
        if (c <= 127 && !isPlain(c))
            result += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
        else
            result += ch;
    }
    return result;
}

std::optional<QString> RelativeDirectoryResolver::fileOnDisk(const QString &source, const QUrl &documentURL) const
{
    // A rooted source is tried below the web root, then below the media root, and last as an
    // absolute path. Hence "/img/a.png" prefers the site's own file to one at the top of the file
    // system.
    if (source.startsWith(u'/')) {
        const QString rootPath = m_root.toLocalFile();
        QStringList bases;
        if (const std::optional<QString> web = webRootFolder(rootPath))
            bases.append(*web);
        bases.append(rootPath);
        qsizetype skip = 0;
        // The leading slashes are dropped so that the rest joins to each base as a relative path.
        while (skip < source.size() && source[skip] == u'/')
            ++skip;
        const QString rel = source.mid(skip);
        for (const QString &base : std::as_const(bases)) {
            const QString candidate = standardised(appended(base, rel));
            if (entryExists(candidate))
                return candidate;
        }
        const QFileInfo absolute(source);
        // As an absolute path a folder does not count, unlike in the tries below the bases.
        if (entryExists(source) && !absolute.isDir())
            return source;
        return std::nullopt;
    }
    // A source without a leading "/" is looked for only from the document's folder.
    const QString candidate = standardised(appended(QFileInfo(documentURL.toLocalFile()).path(), source));
    return entryExists(candidate) ? std::optional(candidate) : std::nullopt;
}

QList<std::optional<QString>> RelativeDirectoryResolver::indexedFiles(const QStringList &names) const
{
    // Both forms of each name go into a single lookup call, so there may be more queries than
    // names. Answers are therefore matched by text below, not by the position of the name.
    QStringList queries;
    for (const QString &name : names) {
        if (const std::optional<QString> decoded = decodedForm(name))
            queries.append(*decoded);
        queries.append(name);
    }
    const QList<std::optional<QUrl>> answers = m_lookup ? m_lookup(queries) : QList<std::optional<QUrl>>();

    QHash<QString, QString> found;
    // The smaller count guards against a lookup that answers fewer entries than asked, or no
    // lookup at all. For a repeated query the first answer that holds a file is kept.
    for (qsizetype i = 0; i < qMin(queries.size(), answers.size()); ++i) {
        if (!found.contains(queries[i]) && answers[i])
            found.insert(queries[i], answers[i]->toLocalFile());
    }
    const auto onDisk = [&found](const QString &text) -> std::optional<QString> {
        const auto it = found.constFind(text);
        // An answer that no longer exists on disk counts as not found.
        return it != found.cend() && entryExists(*it) ? std::optional(*it) : std::nullopt;
    };

    QList<std::optional<QString>> result;
    result.reserve(names.size());
    for (const QString &name : names) {
        std::optional<QString> path;
        if (const std::optional<QString> decoded = decodedForm(name))
            path = onDisk(*decoded);
        result.append(path ? path : onDisk(name));
    }
    return result;
}

std::optional<QUrl> RelativeDirectoryResolver::displayAddress(const QString &path) const
{
    const QUrl url = MediaURL::forFile(path, m_scheme);
    // An invalid address becomes an empty entry, the same as a file that was not found.
    return url.isValid() ? std::optional(url) : std::nullopt;
}

QList<std::optional<QUrl>> RelativeDirectoryResolver::resolveForDisplay(const QStringList &srcs,
                                                                       const QUrl &documentURL) const
{
    QList<std::optional<QUrl>> result(srcs.size());
    const QStringList leftAlone{u"data:"_s, u"http://"_s, u"https://"_s, m_scheme + u':'};
    // Holds positions rather than texts, so that each answer lands in the slot of its source.
    QList<qsizetype> candidates;
    for (qsizetype i = 0; i < srcs.size(); ++i) {
        if (std::none_of(leftAlone.cbegin(), leftAlone.cend(), [&](const QString &prefix) { return srcs[i].startsWith(prefix); }))
            candidates.append(i);
    }

    QList<qsizetype> bareNames;
    for (const qsizetype i : std::as_const(candidates)) {
        for (const QString &form : formsOf(srcs[i])) {
            if (const std::optional<QString> path = fileOnDisk(form, documentURL)) {
                result[i] = displayAddress(*path);
                break;
            }
        }
        // Only a source without any "/" goes to the lookup: "a.png" may be found elsewhere,
        // "img/a.png" may not.
        if (!result[i] && !srcs[i].contains(u'/'))
            bareNames.append(i);
    }

    if (!bareNames.isEmpty()) {
        QStringList names;
        for (const qsizetype i : std::as_const(bareNames))
            names.append(srcs[i]);
        const QList<std::optional<QString>> found = indexedFiles(names);
        for (qsizetype k = 0; k < bareNames.size(); ++k) {
            // k counts bare names, and bareNames[k] is the place of that name among the page's
            // sources.
            if (found[k])
                result[bareNames[k]] = displayAddress(*found[k]);
        }
    }

    // Sources that were left alone are empty too, but only candidates are logged as missing.
    for (const qsizetype i : std::as_const(candidates)) {
        if (!result[i])
            resolverLog().error(u"Media not found: %1"_s.arg(srcs[i]));
    }
    return result;
}

QList<std::optional<QUrl>> RelativeDirectoryResolver::resolveWikiForDisplay(const QStringList &targets,
                                                                           const QUrl &documentURL) const
{
    const QList<std::optional<QString>> found = indexedFiles(targets);
    QList<std::optional<QUrl>> result(targets.size());
    for (qsizetype i = 0; i < targets.size(); ++i) {
        std::optional<QString> path = found[i];
        if (!path) {
            for (const QString &form : formsOf(targets[i])) {
                // Rooted forms are skipped, so fileOnDisk searches just the document's folder for
                // wiki targets.
                if (form.startsWith(u'/'))
                    continue;
                if ((path = fileOnDisk(form, documentURL)))
                    break;
            }
        }
        if (!path) {
            resolverLog().error(u"Wiki target not found: %1"_s.arg(targets[i]));
            continue;
        }
        result[i] = displayAddress(*path);
    }
    return result;
}

MediaStoreResult Base64MediaResolver::store(const QUrl &fileURL, const QUrl &) const
{
    const QString path = fileURL.toLocalFile();
    const Platform::RegularFile::Opened opened = Platform::RegularFile::open(path);
    if (!opened.file)
        return MediaStoreResult::failure(opened.errorString());
    const QByteArray bytes = opened.file->readAll();
    // readAll has no failure value of its own, so the file's error state is what keeps a partly
    // read file from being embedded.
    if (opened.file->error() != QFileDevice::NoError)
        return MediaStoreResult::failure(opened.file->errorString());
    // Anything but an image gets the generic type: the two bytes "Hi" would give
    // "data:application/octet-stream;base64,SGk=".
    const QByteArray mime = MediaExtensions::isImage(path) ? TessarynMediaSchemeHandler::mimeType(path)
                                                           : QByteArrayLiteral("application/octet-stream");
    return MediaStoreResult::success(u"data:"_s + QString::fromLatin1(mime) + u";base64,"_s
                                     + QString::fromLatin1(bytes.toBase64()));
}

} // namespace Tessaryn

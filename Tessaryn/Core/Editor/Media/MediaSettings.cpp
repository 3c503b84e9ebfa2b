/*
 * Reads, writes and locates the configuration files that hold media settings. Writing merges the
 * settings into the JSON already on disk, replaces the file and then announces the root through
 * the process-wide writes() broadcast. MediaRoot::resolve() climbs from the document's folder and
 * tries fromJson() on each file it can read, falling back to workspace roots, a git work tree and
 * finally the folder itself. A file that cannot be parsed or decoded counts as no configuration,
 * not as an error.
 */
#include "Core/Editor/Media/MediaSettings.h"

#include "Markloom/DictionaryDecoder.h"
#include "Platform/FolderCreation.h"
#include "Platform/RegularFile.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace Tessaryn {

namespace {

// decode() and mergedInto() share these keys, so what is written can be read back.
const QString destinationKey = u"newMediaDestination"_s;
const QString thresholdKey = u"inlineImagesBelowNumberOfBytes"_s;
const QString webRootKey = u"webRoot"_s;

// The parent of a canonical folder path; none for the file-system root.
std::optional<QString> parentFolder(const QString &path)
{
    // Returning none for "/" is what ends the loops that climb with this function. "/a/b" gives
    // "/a"; in "/a" the last slash is at index 0, so the result is "/" and not an empty text.
    if (path == u"/"_s || path.isEmpty())
        return std::nullopt;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : path.left(slash);
}

QString documentFolder(const QUrl &documentURL)
{
    // The folder is taken before the path is made canonical, so a document that is itself a
    // symbolic link belongs to the folder holding the link, not to that of its target.
    const QString path = QFileInfo(documentURL.toLocalFile()).path();
    return Zorvel::PathUtils::canonicalPath(path);
}

} // namespace

MediaSettings::MediaSettings(QString newMediaDestination, std::optional<qint64> inlineImagesBelowNumberOfBytes,
                             std::optional<QString> webRoot)
    : newMediaDestination(std::move(newMediaDestination))
    , inlineImagesBelowNumberOfBytes(inlineImagesBelowNumberOfBytes)
    , webRoot(std::move(webRoot))
{
}

MediaSettings::MediaSettings(const Destination &destination, std::optional<qint64> inlineImagesBelowNumberOfBytes,
                             std::optional<QString> webRoot)
    : inlineImagesBelowNumberOfBytes(inlineImagesBelowNumberOfBytes)
    , webRoot(std::move(webRoot))
{
    // For the path "img", documentDir gives "${documentDir}/img" and folder gives "img". With an
    // empty path they give the bare token and ".", so no template ends in a stray slash.
    switch (destination.kind) {
    case Destination::Kind::documentDir:
        newMediaDestination = destination.path.isEmpty() ? documentDirToken : documentDirToken + u'/' + destination.path;
        break;
    case Destination::Kind::folder:
        newMediaDestination = destination.path.isEmpty() ? u"."_s : destination.path;
        break;
    }
}

MediaSettings MediaSettings::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer container = decoder.container();
    MediaSettings settings;
    settings.newMediaDestination = container.decodeIfPresent<QString>(destinationKey).value_or(documentDirToken);
    if (const auto threshold = container.decodeIfPresent<long long>(thresholdKey))
        settings.inlineImagesBelowNumberOfBytes = qint64(*threshold);
    // An empty text is treated like a missing key, and mergedInto() then drops the key at the next
    // write.
    if (const auto root = container.decodeIfPresent<QString>(webRootKey); root && !root->isEmpty())
        settings.webRoot = *root;
    return settings;
}

std::optional<MediaSettings> MediaSettings::fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // One value of the wrong type rejects the whole file; the settings are not filled in partly.
    try {
        return Markloom::DictionaryDecoder().decode<MediaSettings>(document.object().toVariantMap());
    } catch (const Markloom::DecodingError &) {
        return std::nullopt;
    }
}

QJsonObject MediaSettings::mergedInto(QJsonObject object) const
{
    // The destination is written even when it is the default. Unset optionals are removed, because
    // a value left over in `object` would otherwise switch the option on again.
    object.insert(destinationKey, newMediaDestination);
    if (inlineImagesBelowNumberOfBytes)
        object.insert(thresholdKey, *inlineImagesBelowNumberOfBytes);
    else
        object.remove(thresholdKey);
    if (webRoot)
        object.insert(webRootKey, *webRoot);
    else
        object.remove(webRootKey);
    return object;
}

QString MediaSettings::configFilePath(const QString &rootPath)
{
    return Zorvel::PathUtils::joinedPath(Zorvel::PathUtils::joinedPath(rootPath, configFolderName), configFileName);
}

Platform::AtomicFileWriter::Result MediaSettings::write(const QUrl &root) const
{
    const QString rootPath = root.toLocalFile();
    const QString folder = Zorvel::PathUtils::joinedPath(rootPath, configFolderName);
    // The folder must exist before the file can be written into it; on failure the configuration
    // file has not been touched.
    if (const auto created = Platform::FolderCreation::create(folder); !created)
        return Platform::AtomicFileWriter::Result::failure(created.errorNumber, u"create folder"_s);

    const QString path = configFilePath(rootPath);
    QJsonObject existing;
    // Keys already in the file are carried over. When nothing there reads as a JSON object, the
    // merge starts from an empty object.
    if (const std::optional<QByteArray> bytes = Platform::RegularFile::read(path)) {
        const QJsonDocument document = QJsonDocument::fromJson(*bytes);
        if (document.isObject())
            existing = document.object();
    }
    // QJsonObject keeps its keys sorted; slashes are written plain.
    const QByteArray bytes = QJsonDocument(mergedInto(existing)).toJson(QJsonDocument::Indented);
    // Replaced atomically so that a crash or a full disk never leaves a truncated file.
    const Platform::AtomicFileWriter::Result result = Platform::AtomicFileWriter::write(path, bytes);
    if (!result)
        return result;

    // Queued on the application object, so listeners run in its thread and after write() has
    // returned, even when write() is called from a worker thread. Without an application there is
    // no event loop to queue on, and they run at once.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [root] { writes().broadcast(root); }, Qt::QueuedConnection);
    else
        writes().broadcast(root);
    return result;
}

Zorvel::Broadcast<QUrl> &MediaSettings::writes()
{
    // Created on first use, so it does not depend on the order in which static objects are
    // initialised.
    static Zorvel::Broadcast<QUrl> broadcast;
    return broadcast;
}

namespace MediaRoot {

std::optional<Resolved> configurationAtOrAbove(const QString &canonicalFolder)
{
    // For "/a/b" this asks "/a/b", "/a" and "/". Parents are cut from the text alone, which is why
    // the path passed in must already be canonical.
    for (std::optional<QString> folder = canonicalFolder; folder; folder = parentFolder(*folder)) {
        // Every folder up to "/" is asked, also shared ones such as /tmp: only a regular
        // file is read there, never a pipe or a device somebody put in its place.
        const std::optional<QByteArray> bytes = Platform::RegularFile::read(MediaSettings::configFilePath(*folder));
        if (!bytes)
            continue;
        if (auto settings = MediaSettings::fromJson(*bytes))
            return Resolved{Zorvel::PathUtils::fileURL(*folder, true), std::move(settings)};
    }
    return std::nullopt;
}

Resolved resolve(const QUrl &documentURL, const QList<QUrl> &workspaceRoots)
{
    const QString dir = documentFolder(documentURL);

    // A configuration file wins even from above a workspace root: with one in "/a", a document in
    // "/a/work" gets "/a" although "/a/work" is a root.
    if (std::optional<Resolved> configured = configurationAtOrAbove(dir))
        return *configured;

    for (const QUrl &root : workspaceRoots) {
        const QString rootPath = Zorvel::PathUtils::canonicalPath(root.toLocalFile());
        // The added slash keeps root "/w" from claiming "/work". "/" is used as it is, since no
        // canonical path begins with "//". The first match in list order wins, not the deepest.
        if (dir == rootPath || dir.startsWith(rootPath == u"/"_s ? rootPath : rootPath + u'/'))
            return {Zorvel::PathUtils::fileURL(rootPath, true), std::nullopt};
    }

    if (auto git = nearestGitRoot(Zorvel::PathUtils::fileURL(dir, true)))
        return {*git, std::nullopt};
    return {Zorvel::PathUtils::fileURL(dir, true), std::nullopt};
}

std::optional<QUrl> nearestGitRoot(const QUrl &folder)
{
    for (std::optional<QString> path = Zorvel::PathUtils::canonicalPath(folder.toLocalFile());
         path && *path != u"/"_s; path = parentFolder(*path)) {
        // exists() follows links and is false for a broken one, so a ".git" link whose target is
        // missing is accepted by the second test.
        if (QFileInfo::exists(Zorvel::PathUtils::joinedPath(*path, u".git"_s))
            || QFileInfo(Zorvel::PathUtils::joinedPath(*path, u".git"_s)).isSymLink())
            return Zorvel::PathUtils::fileURL(*path, true);
    }
    return std::nullopt;
}

} // namespace MediaRoot
} // namespace Tessaryn

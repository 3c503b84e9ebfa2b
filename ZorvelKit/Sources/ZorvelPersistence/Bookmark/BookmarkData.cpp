/*
 * Turns a path into a small JSON record of where an item is and which device and inode it has, and
 * turns such a record back into a current file URL. The functions that read a record share
 * parse(), so malformed data fails alike in all of them, and every look at the disk goes through
 * status(). resolve() tries the recorded path, then the last known place, then the locator, and
 * takes the first that fits. The scope counters at the end stand apart: one process-wide table of
 * open accesses per URL, guarded by one mutex.
 */
#include "ZorvelPersistence/Bookmark/BookmarkData.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <sys/stat.h>

namespace Zorvel {
namespace BookmarkData {
namespace {

constexpr int currentVersion = 1;

struct Parsed {
    QString path;
    Identity identity;
};

std::optional<Parsed> parse(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing or non-numeric version reads as -1 and is refused like an unknown one.
    if (object.value(QStringLiteral("version")).toInt(-1) != currentVersion)
        return std::nullopt;
    const QString path = object.value(QStringLiteral("path")).toString();
    bool deviceOK = false;
    bool inodeOK = false;
    const std::uint64_t device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceOK);
    const std::uint64_t inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOK);
    // A missing path reads as empty text and a missing or non-text number fails its conversion, so
    // this test also refuses records with absent fields.
    if (!path.startsWith(QLatin1Char('/')) || !deviceOK || !inodeOK)
        return std::nullopt;
    return Parsed{path, Identity{device, inode}};
}

struct Status {
    Identity identity;
    bool isDirectory = false;
    bool isRegularFile = false;
};

std::optional<Status> status(const QString &path)
{
    struct stat info {};
    // Any failure of stat, a folder that may not be entered as well as a missing item, reads as no
    // item.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Status{Identity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)}, S_ISDIR(info.st_mode),
                  S_ISREG(info.st_mode)};
}

QUrl itemURL(const QString &path, bool isDirectory)
{
    QString text = path;
    // The trailing slash is what marks the URL as a folder: "/docs" becomes "/docs/", while "/"
    // already has its own.
    if (isDirectory && !text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return QUrl::fromLocalFile(text);
}

} // namespace

std::optional<QByteArray> make(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // The cleaned text is both examined and recorded, so path and identity belong together:
    // "/a/../b/" is kept as "/b". Links in the path are not replaced by their targets.
    QString clean = QDir::cleanPath(path);
    const std::optional<Status> found = status(clean);
    if (!found)
        return std::nullopt;
    QJsonObject object;
    object.insert(QStringLiteral("version"), currentVersion);
    object.insert(QStringLiteral("path"), clean);
    object.insert(QStringLiteral("device"), QString::number(found->identity.device));
    object.insert(QStringLiteral("inode"), QString::number(found->identity.inode));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Resolution> resolve(const QByteArray &data, const Locator &locator, const QString &knownPath)
{
    const std::optional<Parsed> parsed = parse(data);
    if (!parsed)
        return std::nullopt;
    if (const std::optional<Status> atPath = status(parsed->path); atPath && atPath->identity == parsed->identity)
        return Resolution{itemURL(parsed->path, atPath->isDirectory), false};
    // Without a known place the recorded path is looked at again under the looser rule below. Data
    // for inode 10 at /a/x, saved anew as inode 11, resolves to /a/x as stale; a folder with
    // another inode is not accepted.
    const QString lastPlace = knownPath.isEmpty() ? parsed->path : knownPath;
    if (const std::optional<Status> there = status(lastPlace);
        there && (there->identity == parsed->identity || there->isRegularFile)) {
        // Moved there by a move already reported, or saved there since: a save
        // renames a new file over the old one, whose identity may soon belong to
        // another file.
        return Resolution{itemURL(lastPlace, there->isDirectory), true};
    }
    if (!locator)
        return std::nullopt;
    const std::optional<QString> moved = locator(parsed->identity);
    if (!moved)
        return std::nullopt;
    // The locator's answer may be out of date; only a path that still carries the
    // identity counts.
    const std::optional<Status> atMoved = status(*moved);
    if (!atMoved || atMoved->identity != parsed->identity)
        return std::nullopt;
    return Resolution{itemURL(*moved, atMoved->isDirectory), true};
}

std::optional<QString> recordedPath(const QByteArray &data)
{
    const std::optional<Parsed> parsed = parse(data);
    if (!parsed)
        return std::nullopt;
    return parsed->path;
}

std::optional<Identity> recordedIdentity(const QByteArray &data)
{
    const std::optional<Parsed> parsed = parse(data);
    if (!parsed)
        return std::nullopt;
    return parsed->identity;
}

std::optional<Identity> identity(const QString &path)
{
    const std::optional<Status> found = status(path);
    if (!found)
        return std::nullopt;
    return found->identity;
}

} // namespace BookmarkData

namespace {

QMutex &scopeMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QUrl, int> &openScopes()
{
    static QHash<QUrl, int> counts;
    return counts;
}

} // namespace

bool SecurityScope::startAccessing(const QUrl &url)
{
    QMutexLocker lock(&scopeMutex());
    // A URL not in the table yet starts from zero, so its first start counts as one.
    ++openScopes()[url];
    return true;
}

void SecurityScope::stopAccessing(const QUrl &url)
{
    QMutexLocker lock(&scopeMutex());
    auto found = openScopes().find(url);
    if (found == openScopes().end())
        return;
    // Entries leave at zero, so the table holds just the open URLs, and a stop without a start
    // finds no entry and changes nothing.
    if (--found.value() <= 0)
        openScopes().erase(found);
}

int SecurityScope::openAccessCount(const QUrl &url)
{
    QMutexLocker lock(&scopeMutex());
    return openScopes().value(url);
}

} // namespace Zorvel

/*
 * Keeps earlier contents of files in one folder per file identity, each version as a copy of the
 * contents plus a small JSON record sharing a random ID. The folder is named by a token in the
 * file's extended attribute, or by a hash of its path when there is none; adding a version is what
 * writes the token. Listing goes by the records, so adding writes the copy first and the record
 * last, and removing takes them in the opposite order. Restoring checks that the version lies in
 * the file's own folder and has its recorded size before replacing the file.
 */
#include "Platform/FileVersionStore.h"

#include "Platform/AppIdentity.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/JsonNumbers.h"
#include "Platform/RegularFile.h"
#include "Platform/StandardFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <sys/xattr.h>

namespace Platform {
namespace {

const char identityAttribute[] = "user.org.tessaryn.Tessaryn.versions";

// Tokens read from attributes and records become parts of paths. A value such as "../x" fails here
// on its dots and slash, so it cannot lead out of the store's folder.
bool isSafeToken(const QString &token)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    return safe.match(token).hasMatch();
}

std::optional<QString> readIdentityAttribute(const QString &filePath)
{
    char value[128];
    const ssize_t size = ::getxattr(QFile::encodeName(filePath).constData(), identityAttribute, value, sizeof value);
    // A negative size covers a missing attribute, a file system without attributes and a value
    // over 128 bytes. Each reads as no token, and the callers then use the path's hash.
    if (size <= 0)
        return std::nullopt;
    const QString token = QString::fromLatin1(value, size);
    if (!isSafeToken(token))
        return std::nullopt;
    return token;
}

QString pathIdentity(const QString &filePath)
{
    // Links are not resolved, so two paths to one file hash differently. The result is "p" and 40
    // hex digits, 41 characters, which isSafeToken() accepts when it is read back from the
    // attribute.
    const QByteArray absolute = QFile::encodeName(QFileInfo(filePath).absoluteFilePath());
    return QStringLiteral("p") + QString::fromLatin1(QCryptographicHash::hash(absolute, QCryptographicHash::Sha1).toHex());
}

std::optional<FileVersion> readRecord(const QString &recordPath)
{
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that is not valid JSON gives an empty object, whose missing ID then fails the token
    // check, so a damaged record is skipped.
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const QString id = json.value(QStringLiteral("id")).toString();
    if (!isSafeToken(id))
        return std::nullopt;
    FileVersion version;
    version.id = id;
    // The copy's path is built from the record's own folder rather than stored in it, so the
    // records stay valid when the whole store is moved.
    version.storedPath = QFileInfo(recordPath).absolutePath() + QLatin1Char('/') + id + QStringLiteral(".version");
    // A number no date or size can be (a damaged record) reads as none.
    using Platform::JsonNumbers::truncatedInteger;
    if (json.contains(QStringLiteral("date"))) {
        if (const auto ms = truncatedInteger(json.value(QStringLiteral("date")).toDouble()))
            version.modificationDate = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    }
    if (json.contains(QStringLiteral("added"))) {
        if (const auto ms = truncatedInteger(json.value(QStringLiteral("added")).toDouble()))
            version.addedDate = QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    }
    version.name = json.value(QStringLiteral("name")).toString();
    // A missing or unusable size becomes 0, which replaceItem() takes as unknown: it then skips
    // the length comparison.
    version.size = truncatedInteger(json.value(QStringLiteral("size")).toDouble()).value_or(0);
    if (!QFileInfo::exists(version.storedPath))
        return std::nullopt;
    return version;
}

// Private copies are replaced whole, as documents are, so that a full disk never
// leaves a short copy that a later restore would write over the file.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const AtomicFileWriter::Result written =
        AtomicFileWriter::write(path, bytes, AtomicFileWriter::NewFileAccess::ownerOnly);
    if (!written && error)
        *error = written.errorString;
    return bool(written);
}

} // namespace

FileVersionStore::FileVersionStore(QString rootFolder, Clock now)
    : m_root(std::move(rootFolder))
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

QString FileVersionStore::defaultRoot()
{
    return StandardFolders::dataHome() + QLatin1Char('/') + QLatin1String(appName) + QStringLiteral("/Versions");
}

FileVersionStore &FileVersionStore::shared()
{
    static FileVersionStore store;
    return store;
}

// Looking up an identity does not write the attribute, so listing or removing versions leaves the
// file itself unchanged.
QString FileVersionStore::identity(const QString &filePath)
{
    return readIdentityAttribute(filePath).value_or(pathIdentity(filePath));
}

QString FileVersionStore::assignIdentity(const QString &filePath)
{
    if (auto existing = readIdentityAttribute(filePath))
        return *existing;
    // The path's own hash becomes the attribute, so the history is found the same
    // way whether or not a later program keeps the attribute.
    const QString token = pathIdentity(filePath);
    // When the attribute cannot be set, the token still equals what identity() derives from the
    // path, so the history is found while the path stays the same. When it is set, a renamed file
    // keeps the hash of its old path and with it its history.
    const QByteArray value = token.toLatin1();
    ::setxattr(QFile::encodeName(filePath).constData(), identityAttribute, value.constData(), size_t(value.size()), 0);
    return token;
}

QString FileVersionStore::folderFor(const QString &identity) const
{
    return m_root + QLatin1Char('/') + identity;
}

QList<FileVersion> FileVersionStore::otherVersions(const QString &filePath) const
{
    QList<FileVersion> versions;
    const QDir folder(folderFor(identity(filePath)));
    // Sorting by name means sorting by random ID, so the list is in no order of time; a caller
    // that needs one must sort by date.
    const QStringList records = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &record : records) {
        if (auto version = readRecord(folder.filePath(record)))
            versions.append(*version);
    }
    return versions;
}

std::optional<FileVersion> FileVersionStore::addVersion(const QString &filePath, QString *error) const
{
    const RegularFile::Opened opened = RegularFile::open(filePath);
    if (!opened.file) {
        if (error)
            *error = opened.errorString();
        return std::nullopt;
    }
    const QByteArray contents = opened.file->readAll();
    const QDateTime modified = QFileInfo(filePath).lastModified().toUTC();
    return addVersion(filePath, contents, modified, error);
}

std::optional<FileVersion> FileVersionStore::addVersion(const QString &filePath, const QByteArray &contents,
                                                        const QDateTime &modificationDate, QString *error) const
{
    const QString folderPath = folderFor(assignIdentity(filePath));
    if (!QDir().mkpath(folderPath)) {
        if (error)
            *error = QStringLiteral("Cannot create %1").arg(folderPath);
        return std::nullopt;
    }
    // mkpath() leaves existing folders as they are and creates new ones with the process's default
    // access, so both are narrowed to the owner on each add.
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(folderPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    FileVersion version;
    version.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    version.storedPath = folderPath + QLatin1Char('/') + version.id + QStringLiteral(".version");
    version.modificationDate = modificationDate.toUTC();
    version.addedDate = m_now().toUTC();
    version.name = QFileInfo(filePath).fileName();
    version.size = contents.size();

    if (!writePrivateFile(version.storedPath, contents, error))
        return std::nullopt;
    QJsonObject record;
    record.insert(QStringLiteral("id"), version.id);
    // JSON numbers are doubles, exact for whole numbers up to 2^53, about 9.0e15. Present dates in
    // milliseconds are near 1.8e12, so they survive the round trip.
    record.insert(QStringLiteral("date"), double(version.modificationDate.toMSecsSinceEpoch()));
    record.insert(QStringLiteral("added"), double(version.addedDate.toMSecsSinceEpoch()));
    record.insert(QStringLiteral("name"), version.name);
    record.insert(QStringLiteral("size"), double(version.size));
    const QString recordPath = folderPath + QLatin1Char('/') + version.id + QStringLiteral(".json");
    if (!writePrivateFile(recordPath, QJsonDocument(record).toJson(QJsonDocument::Compact), error)) {
        // A copy without a record would never be listed, so it is deleted instead of being left to
        // take up space.
        QFile::remove(version.storedPath);
        return std::nullopt;
    }
    return version;
}

bool FileVersionStore::remove(const FileVersion &version) const
{
    // The ID is checked again because it comes from the caller's struct and names the record to
    // delete.
    if (!isSafeToken(version.id))
        return false;
    const QString folder = QFileInfo(version.storedPath).absolutePath();
    // The record goes first: a version without its record is no longer listed.
    const bool removedRecord = QFile::remove(folder + QLatin1Char('/') + version.id + QStringLiteral(".json"));
    QFile::remove(version.storedPath);
    // The result speaks for the record alone: a copy that could not be deleted does not turn it
    // into a failure.
    return removedRecord;
}

bool FileVersionStore::removeOtherVersions(const QString &filePath) const
{
    // A file with no history counts as success. The file keeps its attribute, so a version added
    // later goes into a folder of the same name.
    QDir folder(folderFor(identity(filePath)));
    if (!folder.exists())
        return true;
    return folder.removeRecursively();
}

bool FileVersionStore::replaceItem(const QString &filePath, const FileVersion &version, QString *error,
                                   const AtomicFileWriter::Expected *expected, QByteArray *writtenBytes) const
{
    // Only the file's own history is written over it: a version kept for another
    // file would replace this one's text with that file's.
    const QString versionFolder = QFileInfo(version.storedPath).absolutePath();
    // Both sides are made absolute before they are compared as text, so a relative root still
    // matches.
    if (versionFolder != QFileInfo(folderFor(identity(filePath))).absoluteFilePath()) {
        if (error)
            *error = QStringLiteral("The version belongs to another file");
        return false;
    }
    QFile copy(version.storedPath);
    if (!copy.open(QIODevice::ReadOnly)) {
        if (error)
            *error = copy.errorString();
        return false;
    }
    const QByteArray contents = copy.readAll();
    // A copy shorter or longer than the version it records was damaged: written over
    // the file it would cut the user's text.
    if (copy.error() != QFileDevice::NoError || (version.size > 0 && contents.size() != version.size)) {
        if (error)
            *error = QStringLiteral("The stored copy of the version is damaged");
        return false;
    }
    const AtomicFileWriter::Result written =
        expected ? AtomicFileWriter::write(filePath, contents, *expected) : AtomicFileWriter::write(filePath, contents);
    if (!written) {
        if (error)
            *error = written.errorString;
        return false;
    }
    // The write leaves the file with the current time, so the version's own date is put back
    // afterwards. A record without a usable date leaves the time of the write.
    if (version.modificationDate.isValid())
        AtomicFileWriter::setModificationTime(filePath, version.modificationDate);
    // The caller's buffer is filled only after the write succeeded; on each failure above it keeps
    // its old value.
    if (writtenBytes)
        *writtenBytes = contents;
    return true;
}

} // namespace Platform

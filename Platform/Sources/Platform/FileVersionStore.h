#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "Platform/AtomicFileWriter.h"

#include <functional>
#include <optional>

namespace Platform {

// One stored version of a file: a private copy of the bytes the file held, with
// the content's date and the moment the copy entered the store.
struct FileVersion {
    QString id;                  // upper-case UUID text
    QString storedPath;          // the private copy
    QDateTime modificationDate;  // the file's content date when the copy was taken
    QDateTime addedDate;         // when the copy entered the store (invalid when unknown)
    QString name;                // the file's name at that time
    qint64 size = 0;

    friend bool operator==(const FileVersion &a, const FileVersion &b) { return a.id == b.id && a.storedPath == b.storedPath; }
};

// The per-file version store: versions of a file kept as copies beside a JSON
// record ({"id", "date", "added", "name", "size"}) in a folder per file under
// the root (by default <data home>/Tessaryn/Versions).
//
// A file's folder is named by its identity: a token kept in the file's extended
// attribute "user.org.tessaryn.Tessaryn.versions", so that the history follows a
// rename or move of the file (atomic saves keep "user." attributes). Files without
// the attribute (or on file systems without extended attributes) are known by a
// hash of their absolute path, which also survives other programs' atomic saves.
//
// Stateless apart from its root, so every operation may run on any thread.
class FileVersionStore {
public:
    using Clock = std::function<QDateTime()>;

    explicit FileVersionStore(QString rootFolder = defaultRoot(), Clock now = {});

    static QString defaultRoot();
    static FileVersionStore &shared();

    const QString &rootFolder() const { return m_root; }

    // All stored versions of the file, in the order their records are found.
    QList<FileVersion> otherVersions(const QString &filePath) const;
    // Copies the file's current bytes into the store; none (with a reason) on failure.
    std::optional<FileVersion> addVersion(const QString &filePath, QString *error = nullptr) const;
    // Stores given bytes as a version of the file, dated `modificationDate`.
    std::optional<FileVersion> addVersion(const QString &filePath, const QByteArray &contents,
                                          const QDateTime &modificationDate, QString *error = nullptr) const;
    bool remove(const FileVersion &version) const;
    bool removeOtherVersions(const QString &filePath) const;
    // Writes the version's bytes over the file (atomically) and gives the file the
    // version's modification date. A version of another file is refused. With `expected`,
    // only over what a note's save expects there (AtomicFileWriter); `written` receives the
    // bytes written.
    bool replaceItem(const QString &filePath, const FileVersion &version, QString *error = nullptr,
                     const AtomicFileWriter::Expected *expected = nullptr, QByteArray *written = nullptr) const;

    // The identity under which the file's versions are kept (exposed for tests).
    static QString identity(const QString &filePath);

private:
    QString folderFor(const QString &identity) const;
    static QString assignIdentity(const QString &filePath);

    QString m_root;
    Clock m_now;
};

} // namespace Platform

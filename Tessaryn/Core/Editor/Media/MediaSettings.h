#pragma once

#include "Platform/AtomicFileWriter.h"
#include "ZorvelKitCore/Broadcast.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Markloom {
class Decoder;
}

namespace Tessaryn {

// A media root's configuration, stored as ".tessaryn/config.json" below the root:
// where new media files go, below which size images are embedded as data URLs,
// and the folder "/"-rooted links start from.
struct MediaSettings {
    // The destination template that names the document's own folder.
    static inline const QString documentDirToken = QStringLiteral("${documentDir}");
    // The configuration file, relative to the media root.
    static inline const QString configFolderName = QStringLiteral(".tessaryn");
    static inline const QString configFileName = QStringLiteral("config.json");

    // Exactly the token: the document's folder; token + "/" + path: a subfolder of
    // it; any other text: a folder, absolute when it begins with "/", else relative
    // to the media root (empty: the root itself).
    QString newMediaDestination = documentDirToken;
    std::optional<qint64> inlineImagesBelowNumberOfBytes;
    std::optional<QString> webRoot;

    // The two kinds of destination a user chooses between.
    struct Destination {
        enum class Kind { documentDir, folder };
        Kind kind = Kind::documentDir;
        QString path; // subfolder of the document's folder, or a folder path; empty: that folder itself

        static Destination documentDir(const QString &path = {}) { return {Kind::documentDir, path}; }
        static Destination folder(const QString &path = {}) { return {Kind::folder, path}; }
        friend bool operator==(const Destination &, const Destination &) = default;
    };

    MediaSettings() = default;
    MediaSettings(QString newMediaDestination, std::optional<qint64> inlineImagesBelowNumberOfBytes,
                  std::optional<QString> webRoot);
    // Builds the destination template; the texts are taken as they are.
    MediaSettings(const Destination &destination, std::optional<qint64> inlineImagesBelowNumberOfBytes,
                  std::optional<QString> webRoot);

    // Reads the three keys, ignoring any other; a key of the wrong type raises.
    static MediaSettings decode(const Markloom::Decoder &decoder);
    // The settings in a configuration file's bytes; none when they are not a JSON
    // object or a key holds a value of the wrong type.
    static std::optional<MediaSettings> fromJson(const QByteArray &bytes);
    // The settings' keys set into `object` (absent optionals removed), every other
    // key kept as it was.
    QJsonObject mergedInto(QJsonObject object) const;
    QJsonObject toJson() const { return mergedInto({}); }

    // The configuration file of a media root folder.
    static QString configFilePath(const QString &rootPath);

    // Merges the settings into the configuration file of `root` (creating
    // ".tessaryn" when missing) and replaces the file atomically. After a
    // successful write, `root` is announced on writes() from the event loop.
    Platform::AtomicFileWriter::Result write(const QUrl &root) const;

    // Announces every successful write with the root folder as passed to write().
    static Zorvel::Broadcast<QUrl> &writes();

    friend bool operator==(const MediaSettings &, const MediaSettings &) = default;
};

// The media root of a document: the nearest folder at or above the document that
// holds a readable configuration file, else the first workspace root holding the
// document, else the nearest git work tree, else the document's own folder.
namespace MediaRoot {

struct Resolved {
    QUrl url; // canonical folder URL
    std::optional<MediaSettings> settings; // none when no configuration file chose the root

    friend bool operator==(const Resolved &, const Resolved &) = default;
};

Resolved resolve(const QUrl &documentURL, const QList<QUrl> &workspaceRoots);
// The nearest folder at or above `canonicalFolder` (the file-system root included)
// whose configuration file reads; files that do not read are passed over.
std::optional<Resolved> configurationAtOrAbove(const QString &canonicalFolder);
// The nearest folder at or above `folder`, below the file-system root, that holds
// an entry ".git" (a folder, or the file of a linked work tree).
std::optional<QUrl> nearestGitRoot(const QUrl &folder);

} // namespace MediaRoot
} // namespace Tessaryn

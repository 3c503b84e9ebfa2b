#pragma once

#include "Core/Editor/Media/MediaSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tessaryn {

// The text a stored media file is inserted as, or why it could not be stored.
struct MediaStoreResult {
    std::optional<QString> link;
    QString error;

    explicit operator bool() const { return link.has_value(); }
    static MediaStoreResult success(QString link) { return {std::move(link), {}}; }
    static MediaStoreResult failure(QString error) { return {std::nullopt, std::move(error)}; }
};

// Stores a dropped or pasted media file for a document and answers the source text
// the page inserts for it.
class MediaResolver {
public:
    virtual ~MediaResolver() = default;
    virtual MediaStoreResult store(const QUrl &fileURL, const QUrl &documentURL) const = 0;
};

// Stores media in the folder the media root's settings name and links to it
// relative to the document (or "/"-rooted from the web root); resolves the
// sources found in a page to display addresses under `scheme`.
class RelativeDirectoryResolver final : public MediaResolver {
public:
    // Finds files for bare names: one optional file URL per name, in order.
    using Lookup = std::function<QList<std::optional<QUrl>>(const QStringList &names)>;

    RelativeDirectoryResolver(QUrl root, MediaSettings settings, QString scheme, Lookup lookup = {});

    // Uses a file already below the media root or the destination folder where it
    // lies; otherwise copies it into the destination folder under a free name.
    MediaStoreResult store(const QUrl &fileURL, const QUrl &documentURL) const override;

    // One display address per page source (without fragment); none for web, data
    // and display addresses, and for sources that name no existing file.
    QList<std::optional<QUrl>> resolveForDisplay(const QStringList &srcs, const QUrl &documentURL) const;
    // The same for wiki-embed targets.
    QList<std::optional<QUrl>> resolveWikiForDisplay(const QStringList &targets, const QUrl &documentURL) const;

    // The first name "stem", "stem-1", "stem-2"… (extension kept) free in `folder`.
    static QString availableName(const QUrl &fileURL, const QUrl &folder);
    // The relative path from a folder to a target, compared after resolving links.
    static QString relativePath(const QUrl &from, const QUrl &to);
    // ASCII other than letters, digits and "-._~/" percent-encoded; the rest kept.
    static QString linkDestination(const QString &path);

private:
    QString destinationFolder(const QString &documentFolder, const QString &canonicalRoot) const;
    std::optional<QString> webRootFolder(const QString &rootPath) const;
    QString link(const QString &filePath, const QString &documentFolder, const QString &canonicalRoot) const;
    std::optional<QString> fileOnDisk(const QString &source, const QUrl &documentURL) const;
    QList<std::optional<QString>> indexedFiles(const QStringList &names) const;
    std::optional<QUrl> displayAddress(const QString &path) const;

    QUrl m_root;
    MediaSettings m_settings;
    QString m_scheme;
    Lookup m_lookup;
};

// Embeds the file's bytes in a data URL. Checks no size: the caller decides.
class Base64MediaResolver final : public MediaResolver {
public:
    MediaStoreResult store(const QUrl &fileURL, const QUrl &documentURL) const override;
};

} // namespace Tessaryn

#pragma once

#include "Core/Editor/Media/MediaSettings.h"

#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include <optional>

namespace Tessaryn {

// The editable form of the media settings sheet: the three destination choices, the
// inline-image option and the web root, with what the sheet derives from them (whether
// the form may be saved, the settings it saves, where a new file would land, the web
// root's caption). Paths are relative to the media root with "/" separators unless they
// begin with "/"; the empty text is the root itself. Touches the disk only through
// path canonicalisation.
struct MediaSettingsDraft {
    enum class Mode { beside, subfolder, folder };
    static constexpr Mode allModes[] = {Mode::beside, Mode::subfolder, Mode::folder};

    Mode mode = Mode::beside;
    QString subfolder;          // as typed, used in mode subfolder
    QString folderPath;         // as typed or chosen, used in mode folder
    bool inlinesSmallImages = false;
    qint64 inlineKilobytes = 32; // 1 KB = 1024 bytes
    QString webRoot;            // as typed; empty for none

    MediaSettingsDraft() = default;
    // The form for settings stored in the root's own configuration file.
    explicit MediaSettingsDraft(const MediaSettings &settings);
    // The form for settings inherited from the configuration file of the ancestor
    // folder `anchor`: relative folders are re-expressed relative to `root`.
    MediaSettingsDraft(const MediaSettings &settings, const QUrl &anchor, const QUrl &root);

    // Whether the form may be saved: no folder climbs out of the root with "..", and
    // the inline size in bytes is representable.
    bool isComplete() const;
    // The form as settings; none while it is incomplete.
    std::optional<MediaSettings> settings() const;
    // The cleaned web root; none for none. "." is the root itself.
    std::optional<QString> webRootValue() const;
    // Where a file named `fileName` would be stored for a document in `documentFolder`
    // (root-relative, as documentFolder() gives it); absolute for an absolute folder.
    QString landingPath(const QString &documentFolder, const QString &fileName) const;
    // The caption under the web-root field; `rootName` is the root folder's name.
    QString webRootCaption(const QString &rootName, const QString &documentFolder) const;

    // The document's folder relative to the root; empty for the root itself or no document.
    static QString documentFolder(const QUrl &root, const std::optional<QUrl> &documentURL);
    // A chosen folder as the form stores it: relative inside the root (empty for the
    // root itself), its absolute path outside it.
    static QString folderPathFor(const QUrl &folder, const QUrl &root);

    friend bool operator==(const MediaSettingsDraft &, const MediaSettingsDraft &) = default;

    Q_DECLARE_TR_FUNCTIONS(MediaSettingsDraft)
};

} // namespace Tessaryn

#pragma once

#include "Core/Editor/Media/MediaSettings.h"
#include "Core/Editor/Media/MediaSettingsDraft.h"
#include "Core/Editor/Media/MediaSettingsTree.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace Tessaryn {

// What the media settings sheet shows and decides, apart from drawing: the
// configuration that already applies to the root, the form, the preview rows (with
// the folder listings and free names cached for the sheet's life, so typing never
// reads the disk twice for the same folder), the texts, and the settings the
// confirming button delivers. GUI thread only.
class MediaSettingsSheetModel : public QObject {
    Q_OBJECT
public:
    // The caption under the form, with the part that links to a configuration file.
    struct Caption {
        QString text;
        QString linkedText;     // empty: no link
        QUrl linkTarget;
        friend bool operator==(const Caption &, const Caption &) = default;
    };

    // Finds the configuration that applies to `root` and prepares the form from it.
    MediaSettingsSheetModel(QUrl root, std::optional<QUrl> documentURL, QList<QUrl> files, QObject *parent = nullptr);

    const QUrl &root() const { return m_root; }
    const QList<QUrl> &files() const { return m_files; }
    const std::optional<QUrl> &inheritedFrom() const { return m_inheritedFrom; }
    bool hasOwnAnswer() const { return m_hasOwnAnswer; }
    const std::optional<QString> &documentPath() const { return m_documentPath; }
    const QString &documentFolder() const { return m_documentFolder; }
    const QList<MediaSettingsTree::Entry> &documentNeighbours() const { return m_documentNeighbours; }
    const std::optional<QString> &heldFilePath() const { return m_heldFilePath; }
    QString rootName() const;

    const MediaSettingsDraft &draft() const { return m_draft; }
    bool moreOptions() const { return m_moreOptions; }
    void setMoreOptions(bool expanded);

    // The destination choice: choosing the subfolder mode with a blank subfolder fills
    // in "attachments".
    void setMode(MediaSettingsDraft::Mode mode);
    void setSubfolder(const QString &text);
    void setFolderPath(const QString &text);
    void setInlinesSmallImages(bool on);
    void setInlineKilobytes(qint64 kilobytes);
    void setWebRoot(const QString &text);
    // A folder picked in the folder chooser, stored as the form stores paths; a
    // chosen web root that is the root itself becomes ".".
    void chooseMediaFolder(const QUrl &folder);
    void chooseWebRoot(const QUrl &folder);

    QString title() const;
    QString confirmTitle() const; // "Continue" with media waiting, else "Save"
    // The settings the confirming button delivers; none while the form is incomplete.
    std::optional<MediaSettings> settings() const { return m_draft.settings(); }
    QString webRootCaption() const;
    Caption whereItIsSaved() const;

    // The preview.
    QString landingPath();
    QUrl landingFolderURL();
    QList<MediaTreeRow> rows();
    QString symbol(const MediaTreeRow &row) const;
    static QString label(MediaTreeRow::Role role);

signals:
    void changed();

private:
    std::optional<QList<MediaSettingsTree::Entry>> entries(const QUrl &folder);
    QString availableName(const QUrl &file, const QUrl &folder);

    QUrl m_root;
    std::optional<QUrl> m_documentURL;
    QList<QUrl> m_files;
    std::optional<QUrl> m_inheritedFrom;
    bool m_hasOwnAnswer = false;
    MediaSettingsDraft m_draft;
    bool m_moreOptions = false;
    std::optional<QString> m_documentPath;
    QString m_documentFolder;
    QList<MediaSettingsTree::Entry> m_documentNeighbours;
    std::optional<QString> m_heldFilePath;

    // Listings and free names looked up once per sheet.
    QHash<QString, std::optional<QList<MediaSettingsTree::Entry>>> m_listings;
    QHash<QString, QString> m_names;
};

} // namespace Tessaryn

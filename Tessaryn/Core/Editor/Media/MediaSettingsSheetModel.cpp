/*
 * Keeps the state behind the media settings sheet. The constructor looks up the configuration in
 * force for the root and fills a draft from it, the setters edit that draft and emit changed(),
 * and the getters derive texts and preview rows from it. The preview runs from the draft's landing
 * path through the lookup of a free file name and a folder listing into MediaSettingsTree::rows().
 * Both lookups are kept in hashes that are not cleared here, so later changes on disk do not alter
 * answers already given.
 */
#include "Core/Editor/Media/MediaSettingsSheetModel.h"

#include "Core/Editor/Media/MediaExtensions.h"
#include "Core/Editor/Media/MediaResolver.h"
#include "Core/FilePicker/SearchTexts.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Tessaryn {

using namespace Qt::StringLiterals;
namespace PathUtils = Zorvel::PathUtils;
using Mode = MediaSettingsDraft::Mode;

namespace {

QUrl folderURL(const QString &path)
{
    return PathUtils::fileURL(path, true);
}

// The root with a relative folder appended, marked as a folder.
QUrl appendingFolder(const QUrl &root, const QString &relative)
{
    return folderURL(PathUtils::joinedPath(PathUtils::pathOf(root), relative));
}

} // namespace

MediaSettingsSheetModel::MediaSettingsSheetModel(QUrl root, std::optional<QUrl> documentURL, QList<QUrl> files,
                                                 QObject *parent)
    : QObject(parent), m_root(std::move(root)), m_documentURL(std::move(documentURL)), m_files(std::move(files))
{
    const QString rootC = PathUtils::canonicalPath(PathUtils::pathOf(m_root));
    const std::optional<MediaRoot::Resolved> found = MediaRoot::configurationAtOrAbove(rootC);
    // Both sides are canonical paths, so a root reached through a symbolic link still matches its
    // own configuration and is not taken for an inheriting one.
    if (found && PathUtils::canonicalPath(PathUtils::pathOf(found->url)) != rootC)
        m_inheritedFrom = found->url;
    m_hasOwnAnswer = found && !m_inheritedFrom;
    if (found) {
        m_draft = m_inheritedFrom ? MediaSettingsDraft(*found->settings, *m_inheritedFrom, m_root)
                                  : MediaSettingsDraft(*found->settings);
        m_moreOptions = found->settings->webRoot.has_value() || found->settings->inlineImagesBelowNumberOfBytes;
    }

    if (m_documentURL) {
        // With the root /a/notes, the document /a/notes/x/y.md gives x/y.md, while /a/z.md gives
        // ../z.md and leaves m_documentPath empty, so the tree treats the document as absent.
        const QString relative = RelativeDirectoryResolver::relativePath(
            folderURL(rootC), QUrl::fromLocalFile(PathUtils::canonicalPath(PathUtils::pathOf(*m_documentURL))));
        if (!relative.startsWith(u".."_s))
            m_documentPath = relative;
    }
    m_documentFolder = MediaSettingsDraft::documentFolder(m_root, m_documentURL);
    const QUrl listed = m_documentURL ? folderURL(PathUtils::splitPath(PathUtils::pathOf(*m_documentURL)).first) : m_root;
    m_documentNeighbours = MediaSettingsTree::neighbours(listed, 4);

    if (!m_files.isEmpty()) {
        // Just the first file counts, as in landingPath() and symbol(). If it already lies below
        // the root, the tree marks it as linked where it is and adds no new file.
        const QString first = PathUtils::canonicalPath(PathUtils::pathOf(m_files.first()));
        if (PathUtils::isBelow(first, rootC))
            m_heldFilePath =
                RelativeDirectoryResolver::relativePath(folderURL(rootC), QUrl::fromLocalFile(first));
    }
}

QString MediaSettingsSheetModel::rootName() const
{
    return PathUtils::lastPathComponent(PathUtils::pathOf(m_root)).toString();
}

void MediaSettingsSheetModel::setMoreOptions(bool expanded)
{
    if (expanded == m_moreOptions)
        return;
    m_moreOptions = expanded;
    emit changed();
}

void MediaSettingsSheetModel::setMode(Mode mode)
{
    // Only horizontal white space counts as blank here.
    const auto isBlank = [](const QString &text) {
        for (const QChar ch : text) {
            if (ch != u'\t' && ch.category() != QChar::Separator_Space)
                return false;
        }
        return true;
    };
    // Filled in before changed() goes out, so listeners see the mode and the folder name together.
    // An empty text is blank too, since the loop then has nothing to reject; a name already typed
    // is kept.
    if (mode == Mode::subfolder && isBlank(m_draft.subfolder))
        m_draft.subfolder = u"attachments"_s;
    m_draft.mode = mode;
    emit changed();
}

void MediaSettingsSheetModel::setSubfolder(const QString &text)
{
    m_draft.subfolder = text;
    emit changed();
}

void MediaSettingsSheetModel::setFolderPath(const QString &text)
{
    m_draft.folderPath = text;
    emit changed();
}

void MediaSettingsSheetModel::setInlinesSmallImages(bool on)
{
    m_draft.inlinesSmallImages = on;
    emit changed();
}

void MediaSettingsSheetModel::setInlineKilobytes(qint64 kilobytes)
{
    m_draft.inlineKilobytes = kilobytes;
    emit changed();
}

void MediaSettingsSheetModel::setWebRoot(const QString &text)
{
    m_draft.webRoot = text;
    emit changed();
}

void MediaSettingsSheetModel::chooseMediaFolder(const QUrl &folder)
{
    setFolderPath(MediaSettingsDraft::folderPathFor(folder, m_root));
}

void MediaSettingsSheetModel::chooseWebRoot(const QUrl &folder)
{
    const QString path = MediaSettingsDraft::folderPathFor(folder, m_root);
    // An empty path stands for the root itself. It is stored as ".", which the tree recognises and
    // gives no row of its own.
    setWebRoot(path.isEmpty() ? u"."_s : path);
}

QString MediaSettingsSheetModel::title() const
{
    return tr("Where should new media added to “%1” go?").arg(rootName());
}

QString MediaSettingsSheetModel::confirmTitle() const
{
    return m_files.isEmpty() ? tr("Save") : tr("Continue");
}

QString MediaSettingsSheetModel::webRootCaption() const
{
    return m_draft.webRootCaption(rootName(), m_documentFolder);
}

// The cases are tested in order of precedence: an inherited configuration wins even with media
// waiting, then come waiting media, the root's own configuration and the plain announcement. Only
// the inherited and own cases carry a link, because there a configuration was found.
MediaSettingsSheetModel::Caption MediaSettingsSheetModel::whereItIsSaved() const
{
    const QString configFile = MediaSettings::configFolderName + u'/' + MediaSettings::configFileName;
    const QString rootPath = PathUtils::pathOf(m_root);
    const QString r = SearchTexts::abbreviatingHome(rootPath, QDir::homePath());
    const QString o = tr("%1 in %2").arg(configFile, r);
    if (m_inheritedFrom) {
        const QString file = MediaSettings::configFilePath(PathUtils::pathOf(*m_inheritedFrom));
        const QString p = SearchTexts::abbreviatingHome(file, QDir::homePath());
        // The link text p is the same string that goes into the sentence, so it can be found
        // there. Passing both values in one arg() call keeps a "%2" inside a path from being
        // replaced.
        return {tr("Inherited from %1. Saving writes %2 and overrides it.").arg(p, o), p, QUrl::fromLocalFile(file)};
    }
    if (!m_files.isEmpty())
        return {tr("Will be saved as %1. Change it later from the root’s menu in the sidebar.").arg(o), {}, {}};
    if (m_hasOwnAnswer)
        return {tr("Saved as %1 in %2.").arg(configFile, r), configFile,
                QUrl::fromLocalFile(MediaSettings::configFilePath(rootPath))};
    return {tr("Will be saved as %1.").arg(o), {}, {}};
}

// An empty list means a folder with nothing to show; no value means there is no such folder, which
// the tree marks as new. The absent result is cached as well, so the lookup tests the iterator and
// not the value.
std::optional<QList<MediaSettingsTree::Entry>> MediaSettingsSheetModel::entries(const QUrl &folder)
{
    const QString path = PathUtils::pathOf(folder);
    const auto cached = m_listings.constFind(path);
    if (cached != m_listings.constEnd())
        return *cached;
    std::optional<QList<MediaSettingsTree::Entry>> listing;
    if (QFileInfo(path).isDir())
        listing = MediaSettingsTree::neighbours(folder, 3);
    m_listings.insert(path, listing);
    return listing;
}

QString MediaSettingsSheetModel::availableName(const QUrl &file, const QUrl &folder)
{
    // A zero character cannot occur in a path, so it keeps the two parts apart. Without it, folder
    // /a/b with file cd and folder /a/bc with file d would share the key /a/bcd.
    const QString key = PathUtils::pathOf(folder) + QChar(0) + PathUtils::lastPathComponent(PathUtils::pathOf(file)).toString();
    const auto cached = m_names.constFind(key);
    if (cached != m_names.constEnd())
        return *cached;
    const QString name = RelativeDirectoryResolver::availableName(file, folder);
    m_names.insert(key, name);
    return name;
}

// Takes the path the draft proposes and swaps its last component for a name that is free in the
// target folder. For x/photo.png the folder x is resolved against the root and the result is x/
// plus the free name. An absolute folder is used as it stands, and a path without a folder yields
// the bare name.
QString MediaSettingsSheetModel::landingPath()
{
    const QString fileName =
        m_files.isEmpty() ? u"photo.png"_s : PathUtils::lastPathComponent(PathUtils::pathOf(m_files.first())).toString();
    const QString p = m_draft.landingPath(m_documentFolder, fileName);
    const QString folder = PathUtils::splitPath(p).first;
    const QUrl file = m_files.isEmpty() ? QUrl::fromLocalFile(u"photo.png"_s) : m_files.first();
    QUrl landingFolder;
    if (p.startsWith(u'/'))
        landingFolder = folderURL(folder);
    else if (folder.isEmpty())
        landingFolder = m_root;
    else
        landingFolder = appendingFolder(m_root, folder);
    const QString name = availableName(file, landingFolder);
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// Starts from the finished landing path, so the folder listed in the preview is the one in which
// the free name was looked up.
QUrl MediaSettingsSheetModel::landingFolderURL()
{
    const QString landing = landingPath();
    const QString d = PathUtils::splitPath(landing).first;
    if (landing.startsWith(u'/'))
        return folderURL(d);
    if (!d.isEmpty())
        return appendingFolder(m_root, d);
    return m_root;
}

QList<MediaTreeRow> MediaSettingsSheetModel::rows()
{
    MediaSettingsTree::Inputs inputs;
    inputs.rootName = rootName();
    inputs.documentPath = m_documentPath;
    // landingPath() runs here and again inside landingFolderURL(); the name cache spares the
    // second run a disk lookup.
    inputs.landingPath = landingPath();
    inputs.webRoot = m_draft.webRootValue();
    inputs.heldFilePath = m_heldFilePath;
    inputs.documentNeighbours = m_documentNeighbours;
    inputs.landingNeighbours = entries(landingFolderURL());
    switch (m_draft.mode) {
    case Mode::beside: inputs.lit = MediaSettingsTree::Lit::file; break;
    case Mode::subfolder: inputs.lit = MediaSettingsTree::Lit::fileAndFolder; break;
    case Mode::folder: inputs.lit = MediaSettingsTree::Lit::wholePath; break;
    }
    return MediaSettingsTree::rows(inputs);
}

QString MediaSettingsSheetModel::symbol(const MediaTreeRow &row) const
{
    if (row.isFolder)
        return u"folder"_s;
    if (row.role == MediaTreeRow::Role::newMedia || row.role == MediaTreeRow::Role::linked) {
        // Video by the first file's extension, as the drop plugin tells video apart.
        const bool video = !m_files.isEmpty() && MediaExtensions::isVideo(m_files.first().toLocalFile());
        return video ? u"film"_s : u"photo"_s;
    }
    return u"doc.text"_s;
}

QString MediaSettingsSheetModel::label(MediaTreeRow::Role role)
{
    switch (role) {
    case MediaTreeRow::Role::root: return tr("root folder");
    case MediaTreeRow::Role::document: return tr("this document");
    case MediaTreeRow::Role::exampleDocument: return tr("example document");
    case MediaTreeRow::Role::newMedia: return tr("new media");
    case MediaTreeRow::Role::linked: return tr("linked here");
    case MediaTreeRow::Role::webRoot: return tr("web root");
    case MediaTreeRow::Role::newFolder: return tr("new folder");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {};
}

} // namespace Tessaryn

/*
 * Converts stored media settings into the text fields of a form and back, and works out what the
 * form would do. The constructors split the destination template into a mode and a text;
 * settings() refuses an incomplete form, then cleans the texts and builds the template again.
 * landingPath() and webRootCaption() apply the same cleaning, so the preview follows what would be
 * saved. The fields themselves keep the text as typed, since cleaning works on copies.
 */
#include "Core/Editor/Media/MediaSettingsDraft.h"

#include "Core/Editor/Media/MediaResolver.h"
#include "ZorvelFiles/PathUtils.h"

#include <QDir>

#include <limits>

namespace Tessaryn {

using namespace Qt::StringLiterals;
namespace PathUtils = Zorvel::PathUtils;

namespace {

// Removes trailing "/" while two or more characters are left; a lone "/" stays.
QString withoutTrailingSlash(QString s)
{
    while (s.size() >= 2 && s.endsWith(u'/'))
        s.chop(1);
    return s;
}

// Trimmed, without leading "./" and "/" (each stripped in one pass, in this order) and
// without trailing "/": " /./a/ " becomes "./a".
QString cleaned(const QString &text)
{
    QString s = text.trimmed();
    while (s.startsWith(u"./"))
        s.remove(0, 2);
    while (s.startsWith(u'/'))
        s.remove(0, 1);
    return withoutTrailingSlash(s);
}

// The parts joined with "/", leaving out empty parts and ".".
QString join(const QStringList &parts)
{
    // Dropping "." and empty parts makes a file in the root itself come out as "photo.png" rather
    // than "./photo.png" or "/photo.png".
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty() && part != u".")
            kept.append(part);
    }
    return kept.join(u'/');
}

// Relative and never climbing out with a ".." piece. Pieces are compared untrimmed.
bool staysInside(const QString &s)
{
    if (s.startsWith(u'/'))
        return false;
    // Whole pieces are compared, so "a..b" is allowed while "a//../b" is refused.
    const QStringList pieces = s.split(u'/', Qt::SkipEmptyParts);
    return !pieces.contains(u".."_s);
}

// `folder` (absolute) with `name` appended as a path component.
QString appendingComponent(const QString &folder, const QString &name)
{
    // Avoids a doubled slash when the folder is "/".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QUrl localFolderURL(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// The folder `relative` names from `anchor`: the anchor itself for ".".
QUrl resolvedAgainst(const QUrl &anchor, const QString &relative)
{
    const QString base = anchor.toLocalFile();
    // Any ".." in `relative` is kept here; folderPathFor() makes the path canonical afterwards.
    return localFolderURL(relative == u"." ? base : appendingComponent(base, relative));
}

constexpr qint64 bytesPerKilobyte = 1024;

// Tested by division because the multiplication itself could overflow, which is undefined for
// signed integers. The largest size accepted is 9007199254740991; one more would make 2^63 bytes,
// just past the qint64 range.
bool kilobytesFit(qint64 kilobytes)
{
    return kilobytes <= std::numeric_limits<qint64>::max() / bytesPerKilobyte
        && kilobytes >= std::numeric_limits<qint64>::min() / bytesPerKilobyte;
}

} // namespace

MediaSettingsDraft::MediaSettingsDraft(const MediaSettings &settings)
{
    const QString &d = settings.newMediaDestination;
    // The slash belongs to the prefix, so "${documentDir}x" is read as a plain folder and not as a
    // subfolder.
    const QString prefix = MediaSettings::documentDirToken + u'/';
    if (d == MediaSettings::documentDirToken) {
        mode = Mode::beside;
    } else if (d.startsWith(prefix)) {
        subfolder = d.mid(prefix.size());
        // "${documentDir}/" names no subfolder and is shown as the document's own folder.
        mode = subfolder.isEmpty() ? Mode::beside : Mode::subfolder;
    } else {
        mode = Mode::folder;
        // The form shows the root as an empty field; settings() turns that back into ".".
        folderPath = d == u"." ? QString() : d;
    }
    if (settings.inlineImagesBelowNumberOfBytes) {
        inlinesSmallImages = true;
        // Rounded down to whole kilobytes but never below 1: 1536 bytes show as 1, and so do 500.
        // Saving the form then stores the rounded size, 1024 bytes. Without a threshold the field
        // keeps its default of 32.
        inlineKilobytes = std::max<qint64>(1, *settings.inlineImagesBelowNumberOfBytes / bytesPerKilobyte);
    }
    webRoot = settings.webRoot.value_or(QString());
}

// Relative folders in an inherited file count from `anchor`, so they are rewritten for `root`
// before the other constructor fills the form. With anchor "/a" and root "/a/b", "b/media" becomes
// "media", while "media" lies outside the root and becomes the absolute "/a/media".
MediaSettingsDraft::MediaSettingsDraft(const MediaSettings &settings, const QUrl &anchor, const QUrl &root)
{
    const QString &d = settings.newMediaDestination;
    const QString prefix = MediaSettings::documentDirToken + u'/';
    MediaSettings::Destination destination;
    if (d == MediaSettings::documentDirToken) {
        destination = MediaSettings::Destination::documentDir();
    } else if (d.startsWith(prefix)) {
        destination = MediaSettings::Destination::documentDir(d.mid(prefix.size()));
    } else {
        // An empty destination means the anchor folder itself, which resolvedAgainst() expects as
        // ".".
        const QString folder = d.isEmpty() ? u"."_s : d;
        destination = MediaSettings::Destination::folder(
            folder.startsWith(u'/') ? folder : folderPathFor(resolvedAgainst(anchor, folder), root));
    }

    std::optional<QString> web = settings.webRoot;
    if (web && !web->startsWith(u'/')) {
        const QString relative = folderPathFor(resolvedAgainst(anchor, *web), root);
        // folderPathFor() returns an empty text for the root, but an empty web root would mean
        // none, so the root has to be spelled ".".
        web = relative.isEmpty() ? u"."_s : relative;
    }
    *this = MediaSettingsDraft(MediaSettings(destination, settings.inlineImagesBelowNumberOfBytes, web));
}

bool MediaSettingsDraft::isComplete() const
{
    // An absolute web root is accepted as typed; only a relative one is searched for "..".
    const QString w = webRoot.trimmed();
    if (!w.isEmpty() && !w.startsWith(u'/') && !staysInside(w))
        return false;
    // A size whose byte count does not fit cannot be stored.
    if (inlinesSmallImages && !kilobytesFit(inlineKilobytes))
        return false;
    switch (mode) {
    case Mode::beside:
        return true;
    case Mode::subfolder:
        // The typed text must stay inside untrimmed, and so must its cleaned form: a
        // leading space must not hide a ".." piece (" ../x").
        return !cleaned(subfolder).isEmpty() && staysInside(subfolder) && staysInside(cleaned(subfolder));
    case Mode::folder: {
        // Empty stands for the root, and an absolute path may lie anywhere, so only relative text
        // has to stay inside.
        const QString f = folderPath.trimmed();
        return f.isEmpty() || f.startsWith(u'/') || staysInside(f);
    }
    }
    return false;
}

std::optional<QString> MediaSettingsDraft::webRootValue() const
{
    const QString w = webRoot.trimmed();
    if (w.isEmpty())
        return std::nullopt;
    // Must come before cleaned(), which would strip the leading slash and turn an absolute path
    // into a relative one.
    if (w.startsWith(u'/'))
        return withoutTrailingSlash(w);
    const QString c = cleaned(w);
    // Text such as "./" is not empty but cleans to nothing, and then counts as no web root.
    if (c.isEmpty())
        return std::nullopt;
    return c;
}

std::optional<MediaSettings> MediaSettingsDraft::settings() const
{
    // Also protects the steps below: the multiplication cannot overflow, and in mode subfolder the
    // cleaned text is known not to be empty.
    if (!isComplete())
        return std::nullopt;
    MediaSettings::Destination destination;
    switch (mode) {
    case Mode::beside:
        destination = MediaSettings::Destination::documentDir();
        break;
    case Mode::subfolder:
        destination = MediaSettings::Destination::documentDir(cleaned(subfolder));
        break;
    case Mode::folder: {
        const QString f = folderPath.trimmed();
        if (f.isEmpty())
            destination = MediaSettings::Destination::folder(u"."_s);
        else if (f.startsWith(u'/'))
            destination = MediaSettings::Destination::folder(withoutTrailingSlash(f));
        else {
            // Here "./" means the root and becomes ".", unlike in webRootValue(), where it means
            // none.
            const QString c = cleaned(f);
            destination = MediaSettings::Destination::folder(c.isEmpty() ? u"."_s : c);
        }
        break;
    }
    }
    // Stored in bytes: 32 in the field becomes 32768.
    const std::optional<qint64> threshold =
        inlinesSmallImages ? std::optional<qint64>(inlineKilobytes * bytesPerKilobyte) : std::nullopt;
    return MediaSettings(destination, threshold, webRootValue());
}

// Works on an incomplete form too, so a preview is available while the user types: with no
// subfolder entered yet, the result is the same as for mode beside. For folder "docs" and
// subfolder "img/" the file "photo.png" lands at "docs/img/photo.png".
QString MediaSettingsDraft::landingPath(const QString &documentFolder, const QString &fileName) const
{
    switch (mode) {
    case Mode::beside:
        return join({documentFolder, fileName});
    case Mode::subfolder:
        return join({documentFolder, cleaned(subfolder), fileName});
    case Mode::folder: {
        const QString f = folderPath.trimmed();
        // Handled apart from join() because cleaned() would remove the leading slash.
        if (f.startsWith(u'/'))
            return appendingComponent(withoutTrailingSlash(f), fileName);
        return join({cleaned(f), fileName});
    }
    }
    return fileName;
}

QString MediaSettingsDraft::webRootCaption(const QString &rootName, const QString &documentFolder) const
{
    const QString t0 = tr("For websites. The folder your site serves as /, usually public or static.");
    // Uses the cleaned value, so the caption speaks of the folder that would be stored.
    const std::optional<QString> web = webRootValue();
    if (!web) {
        return t0 + u' '
            + tr("Leave it empty if “%1” isn’t a website. When set, links starting with / resolve from it, "
                 "and new media saved inside it is linked as /….")
                  .arg(rootName);
    }
    const QString &w = *web;
    const bool isRoot = w == u".";
    const QString a = isRoot
        ? tr("Links starting with / resolve from “%1” itself.").arg(rootName)
        : tr("Links starting with / resolve from %1: /media/photo.png means %1/media/photo.png.").arg(w);

    // A sample file is sent through landingPath() to find out whether new media would end up below
    // the web root.
    const QString landing = landingPath(documentFolder, u"photo.png"_s);
    const QString parent = PathUtils::splitPath(landing).first;
    // Compared as text, without asking the disk. The added slash keeps "public2" from counting as
    // inside "public".
    const bool inside = isRoot ? !landing.startsWith(u'/') : (parent == w || parent.startsWith(w + u'/'));
    QString b;
    if (inside) {
        // Cuts the web root and its slash: for "public", "public/media/photo.png" loses 7
        // characters and is linked as "/media/photo.png".
        const QString linked = isRoot ? u'/' + landing : u'/' + landing.mid(w.size() + 1);
        // Both texts go into one arg() call, so a "%2" inside a folder name is not taken for a
        // placeholder.
        b = tr("New media saved to %1/ is linked as %2.").arg(parent.isEmpty() ? rootName : parent, linked);
    } else {
        b = tr("New media is saved outside %1/, so it keeps a relative link and the site won’t serve it.")
                .arg(isRoot ? rootName : w);
    }
    return t0 + u' ' + a + u' ' + b;
}

QString MediaSettingsDraft::documentFolder(const QUrl &root, const std::optional<QUrl> &documentURL)
{
    const QUrl canonicalRoot = localFolderURL(PathUtils::canonicalPath(root.toLocalFile()));
    if (!documentURL)
        return {};
    // The folder is split off before it is made canonical, so a linked document counts where the
    // link lies. Root and folder must both be canonical for the relative path between them to be
    // meaningful.
    const QString folder = PathUtils::splitPath(PathUtils::pathOf(*documentURL)).first;
    const QUrl canonicalFolder = localFolderURL(PathUtils::canonicalPath(folder));
    return RelativeDirectoryResolver::relativePath(canonicalRoot, canonicalFolder);
}

QString MediaSettingsDraft::folderPathFor(const QUrl &folder, const QUrl &root)
{
    const QString folderC = PathUtils::canonicalPath(PathUtils::pathOf(folder));
    const QString rootC = PathUtils::canonicalPath(PathUtils::pathOf(root));
    const QString r = RelativeDirectoryResolver::relativePath(localFolderURL(rootC), localFolderURL(folderC));
    // With root "/w", "/w" itself gives an empty text and "/w/media" gives "media". "/x" can only
    // be reached through "..", so it fails staysInside() and is returned as an absolute path.
    if (r.isEmpty())
        return {};
    if (staysInside(r))
        return r;
    return QDir::cleanPath(folderC);
}

} // namespace Tessaryn

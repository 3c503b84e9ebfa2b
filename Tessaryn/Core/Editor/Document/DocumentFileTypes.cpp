/*
 * Decides from a file name's extension whether the application edits a file, shows it or leaves it
 * out. The extension sets are built once, at their first use; the platform's MIME registry widens
 * the video set and lets a file with an unknown extension count as text. The Open panel's list and
 * the sidebar's filter are put together anew at each call from these sets and the media switches.
 * Extensions are held without the dot and in lower case, so a name has to be lowered before it is
 * looked up.
 */
#include "Core/Editor/Document/DocumentFileTypes.h"

#include "Core/Models/DraftAddress.h"
#include "Core/Settings/AppSettings.h"
#include "ZorvelFiles/PathUtils.h"

#include <QMimeDatabase>

#include <algorithm>

namespace Tessaryn {
namespace {

QSet<QString> setOf(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

QStringList patternsFor(const QSet<QString> &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    // A QSet has no fixed order. Sorting makes the list the same each time, which comparing two
    // OpenPanelType values relies on.
    patterns.sort();
    return patterns;
}

QString lowerExtension(const QUrl &url)
{
    return Zorvel::PathUtils::pathExtension(Zorvel::PathUtils::lastPathComponent(url.path())).toString().toLower();
}

// Whether the platform's type registry declares a type for the extension. An
// extension it does not know maps to the default binary type.
bool registryKnows(const QString &extension)
{
    static QMimeDatabase database;
    // MatchExtension looks at the name alone, so the made-up file "x.<extension>" need not exist.
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault();
}

// Sound or video, itself or through a type it inherits from.
bool isAudiovisualType(const QMimeType &type)
{
    const QStringList names = QStringList{type.name()} + type.allAncestors();
    return std::any_of(names.cbegin(), names.cend(), [](const QString &name) {
        return name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/"));
    });
}

// The extensions of every sound and video type the registry declares, kept only
// where the registry's type for a file of that extension is sound or video too (an
// extension that two types claim goes to one of them: "ts" names a translation
// file, not an MPEG stream).
QSet<QString> audiovisualExtensions()
{
    QSet<QString> extensions = setOf({"mp4", "mov", "m4v", "avi", "mkv", "webm", "mp3", "m4a", "wav", "aiff", "aac", "flac"});
    const QMimeDatabase database;
    for (const QMimeType &type : database.allMimeTypes()) {
        if (!isAudiovisualType(type))
            continue;
        for (const QString &suffix : type.suffixes()) {
            const QString extension = suffix.toLower();
            if (!extensions.contains(extension)
                && isAudiovisualType(database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension)))
                extensions.insert(extension);
        }
    }
    return extensions;
}

} // namespace

const QSet<QString> &DocumentFileTypes::editable()
{
    static const QSet<QString> set = setOf({"md", "markdown", "mdx", "txt", "text"});
    return set;
}

const QSet<QString> &DocumentFileTypes::images()
{
    static const QSet<QString> set = setOf({"png", "jpg", "jpeg", "gif", "webp", "heic", "heif", "tiff", "tif", "bmp", "svg", "avif", "ico"});
    return set;
}

const QSet<QString> &DocumentFileTypes::video()
{
    // The walk through the registry's types runs once, at the first call; a type registered later
    // is not picked up until the next start.
    static const QSet<QString> set = audiovisualExtensions();
    return set;
}

const QSet<QString> &DocumentFileTypes::pdf()
{
    static const QSet<QString> set = setOf({"pdf"});
    return set;
}

bool DocumentFileTypes::isEditable(const QUrl &url)
{
    if (!url.isLocalFile())
        return url == draftTabURL();
    // This has to come before the extension test: a folder address such as "/notes/" would
    // otherwise pass as a file without an extension.
    if (url.path().endsWith(QLatin1Char('/')))
        return false;
    const QString extension = lowerExtension(url);
    // "README" passes for want of an extension and "plan.md" by the set. The set is asked before
    // the registry, since a type the registry knows is turned down below: "photo.png" ends there
    // with false.
    if (extension.isEmpty() || editable().contains(extension))
        return true;
    return !registryKnows(extension);
}

bool DocumentFileTypes::isAudiovisual(const QString &fileName)
{
    return video().contains(Zorvel::PathUtils::pathExtension(fileName).toString().toLower());
}

bool DocumentFileTypes::opensInApp(const QUrl &url)
{
    if (isEditable(url))
        return true;
    const QString extension = lowerExtension(url);
    return images().contains(extension) || video().contains(extension) || pdf().contains(extension);
}

QList<OpenPanelType> DocumentFileTypes::openPanelTypes(const AppSettings &settings)
{
    QList<OpenPanelType> types{
        {QStringLiteral("text/markdown"), {QStringLiteral("*.md"), QStringLiteral("*.markdown"), QStringLiteral("*.mdx")}},
        {QStringLiteral("text/plain"), {QStringLiteral("*.txt"), QStringLiteral("*.text")}},
    };
    if (settings.value(AppSettings::keys().appAllowsImages))
        types.append({QStringLiteral("image/*"), patternsFor(images())});
    if (settings.value(AppSettings::keys().appAllowsVideo))
        types.append({QStringLiteral("video/*"), patternsFor(video())});
    if (settings.value(AppSettings::keys().appAllowsPDFs))
        types.append({QStringLiteral("application/pdf"), patternsFor(pdf())});
    return types;
}

Zorvel::FileFilter DocumentFileTypes::getFileFilter(const AppSettings &settings)
{
    // A copy: unite() changes the set it is called on, and the shared static set must keep only
    // the text extensions.
    QSet<QString> allowed = editable();
    if (settings.value(AppSettings::keys().appAllowsImages))
        allowed.unite(images());
    if (settings.value(AppSettings::keys().appAllowsVideo))
        allowed.unite(video());
    if (settings.value(AppSettings::keys().appAllowsPDFs))
        allowed.unite(pdf());
    return Zorvel::FileFilter(allowed, true);
}

} // namespace Tessaryn

/*
 * Turns dropped files and clipboard content into media links in the editor page. Drops enter
 * through handle and pastes through pasteMedia; both meet in route, which keeps only images and
 * videos and picks the way to store them: embedded without a document address, by the media root's
 * settings when there are any, or after asking for settings. The insert overloads then store each
 * file through a resolver and call the page. Image data pasted without a file first gets its own
 * temporary folder, which the completion given to route deletes, so route must finish that
 * completion on every path.
 */
#include "Core/Editor/Media/MediaDropPlugin.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Media/MediaExtensions.h"
#include "Core/Editor/Media/MediaResolver.h"
#include "Core/Editor/Media/MediaURL.h"
#include "Markloom/WebViewBridge.h"
#include "Platform/AppIdentity.h"
#include "Platform/Log.h"
#include "Platform/StandardFolders.h"
#include "ZorvelFiles/PathUtils.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>

#include <limits>

namespace Tessaryn {

using namespace Qt::StringLiterals;
namespace PathUtils = Zorvel::PathUtils;

namespace {

const Platform::Logger &dropLog()
{
    static const Platform::Logger log(QLatin1String(Platform::appIdentifier), u"media-drop-plugin"_s);
    return log;
}

// Judged by extension alone. A URL that is not a local file gives an empty path here, which has no
// extension to match.
bool isMedia(const QUrl &url)
{
    const QString path = url.toLocalFile();
    return MediaExtensions::isImage(path) || MediaExtensions::isVideo(path);
}

// The document address the embedding resolver is given for an unsaved document.
QUrl draftURL()
{
    // Base64MediaResolver::store ignores the document address, so nothing has to exist at this
    // path.
    return QUrl::fromLocalFile(u"/tmp/Untitled.md"_s);
}

// The clipboard's image as PNG bytes: its PNG data, else any image it holds converted.
QByteArray pngData(const QMimeData &data)
{
    if (data.hasFormat(u"image/png"_s)) {
        const QByteArray png = data.data(u"image/png"_s);
        // An empty PNG entry is not final: the code falls through and tries the image conversion
        // instead.
        if (!png.isEmpty())
            return png;
    }
    if (!data.hasImage())
        return {};
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

// A pasted image on disk: its own folder (private to the user, unique per paste) so
// that two pastes never share a name, while the file keeps its readable name.
struct PastedFile {
    QString folder;
    QString path;
    // Set only on failure, when folder and path are empty; pasteMedia tells the two outcomes apart
    // by the path.
    QString error;
};

PastedFile writePastedImage(const QByteArray &png)
{
    const QString base = Platform::StandardFolders::privateTempFolder();
    // The X run is replaced with random characters. Until auto-removal is switched off below, each
    // early return deletes the folder again.
    QTemporaryDir folder(base + u"/paste-XXXXXX"_s);
    if (!folder.isValid())
        return {{}, {}, folder.errorString()};
    const QString name = u"pasted-"_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s) + u".png"_s;
    QFile file(folder.filePath(name));
    // NewOnly refuses to write over an existing file, and the flush brings out write errors while
    // they can still be reported. The file is declared after the folder, so on failure it is
    // closed before the folder is removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(png) != png.size() || !file.flush())
        return {{}, {}, file.errorString()};
    file.close();
    // From here on the caller owns the folder and has to delete it.
    folder.setAutoRemove(false);
    return {folder.path(), file.fileName(), {}};
}

} // namespace

PasteMedia PasteMedia::decode(const Markloom::Decoder &)
{
    return {};
}

// Any of the callables and the document manager may be empty; each is tested where it is used.
MediaDropPlugin::MediaDropPlugin(std::shared_ptr<DocumentManager> documentManager, WorkspaceRoots workspaceRoots,
                                 Notify notify, PresentSettingsSheet presentSettingsSheet, Clipboard clipboard,
                                 QObject *parent)
    : BasePlugin(parent)
    , m_documentManager(std::move(documentManager))
    , m_workspaceRoots(std::move(workspaceRoots))
    , m_notify(std::move(notify))
    , m_presentSettingsSheet(std::move(presentSettingsSheet))
    , m_clipboard(std::move(clipboard))
{
}

MediaDropPlugin::~MediaDropPlugin() = default;

bool MediaDropPlugin::canHandle(const QList<QUrl> &fileURLs)
{
    // One media file is enough. A drop of photo.png and notes.txt is accepted, and route later
    // leaves out the text file.
    return std::any_of(fileURLs.cbegin(), fileURLs.cend(), isMedia);
}

void MediaDropPlugin::handle(const QList<QUrl> &fileURLs)
{
    route(fileURLs);
}

void MediaDropPlugin::registerJSHandlers()
{
    // The handler may be called after the plugin is destroyed. The guarded pointer is null by
    // then, and the page still gets a reply, an empty value.
    QPointer<MediaDropPlugin> self(this);
    onJSHandler<PasteMedia>([self](const PasteMedia &, Markloom::WebViewBridge::Reply reply) {
        reply(self ? QVariant(self->pasteMedia()) : QVariant());
    });
}

QVariantMap MediaDropPlugin::pasteMedia()
{
    const auto answer = [](bool handled) { return QVariantMap{{u"handled"_s, handled}}; };
    const QMimeData *data = m_clipboard ? m_clipboard() : QGuiApplication::clipboard()->mimeData();

    if (data) {
        // Files are tried before image data, so a copied picture keeps its own name. Files without
        // any media among them fall through to the image data.
        const QList<QUrl> files = Markloom::DropProvider::extractFileURLs(data);
        if (!files.isEmpty() && canHandle(files)) {
            route(files);
            // Handled means routed, not stored: a later failure is told through m_notify.
            return answer(true);
        }
    }
    const QByteArray png = data ? pngData(*data) : QByteArray();
    if (png.isEmpty()) {
        if (m_notify)
            m_notify(tr("Can’t paste this file type."));
        return answer(false);
    }
    const PastedFile pasted = writePastedImage(png);
    if (pasted.path.isEmpty()) {
        dropLog().error(u"Failed to write pasted image: %1"_s.arg(pasted.error));
        if (m_notify)
            m_notify(tr("Couldn’t paste the image: ") + pasted.error);
        return answer(false);
    }
    const QString folder = pasted.folder;
    // The cleanup holds the folder path by value because route may run it long after this method
    // has returned, once the settings sheet is answered.
    route({QUrl::fromLocalFile(pasted.path)}, [folder] { QDir(folder).removeRecursively(); });
    return answer(true);
}

void MediaDropPlugin::route(const QList<QUrl> &fileURLs, std::function<void()> completion)
{
    // Refers to the parameter itself, so it serves only returns within this call. It must not be
    // used after completion is moved into the shared function below.
    const auto done = [&completion] {
        if (completion)
            completion();
    };
    QList<QUrl> media;
    for (const QUrl &url : fileURLs) {
        if (isMedia(url))
            media.append(url);
    }
    if (media.isEmpty())
        return done();

    const std::optional<QUrl> document = m_documentManager ? m_documentManager->fileURL() : std::nullopt;
    // Without a document address there is no folder to link from, so images are embedded whatever
    // their size; the inline limit belongs to settings, which are not read here.
    if (!document) {
        bool loggedVideo = false;
        const Base64MediaResolver embedding;
        for (const QUrl &file : std::as_const(media)) {
            if (MediaExtensions::isVideo(file.toLocalFile())) {
                // The exchange yields the old flag, so three videos in one drop log a single
                // message.
                if (!std::exchange(loggedVideo, true))
                    dropLog().error(u"Cannot embed video in unsaved document — save first"_s);
                continue;
            }
            insert(file, embedding, draftURL());
        }
        return done();
    }

    const MediaRoot::Resolved root = MediaRoot::resolve(*document, m_workspaceRoots ? m_workspaceRoots() : QList<QUrl>());
    if (root.settings) {
        insert(media, *root.settings, root.url, *document);
        return done();
    }

    Markloom::WebViewBridge *bridge = this->bridge();
    // Without a page or a way to ask, the media are given up, but the completion still clears a
    // pasted image's folder.
    if (!bridge || !m_presentSettingsSheet)
        return done();
    QPointer<MediaDropPlugin> self(this);
    const QUrl rootURL = root.url;
    const QUrl documentURL = *document;
    // Both the sheet's callback and the not-shown path at the end need the completion, and a
    // std::function must be copyable, so they share one instance.
    auto shared = std::make_shared<std::function<void()>>(std::move(completion));
    const bool shown = m_presentSettingsSheet(
        *bridge, rootURL, documentURL, media,
        [self, media, rootURL, documentURL, shared](const std::optional<MediaSettings> &chosen) {
            const auto finish = [&shared] {
                if (*shared)
                    (*shared)();
            };
            // The plugin may be gone or the sheet cancelled. Nothing is inserted then, yet the
            // cleanup still runs.
            if (!self || !chosen)
                return finish();
            // A failed write is reported but does not stop the insertion: the chosen settings
            // still apply to these files.
            if (const auto written = chosen->write(rootURL); !written) {
                dropLog().error(u"Failed to save media settings: %1"_s.arg(written.errorString));
                if (self->m_notify)
                    self->m_notify(tr("Couldn’t save the media setting: ") + written.errorString);
            }
            self->insert(media, *chosen, rootURL, documentURL);
            finish();
        });
    // Relies on the callback staying unused when the sheet is not shown; otherwise the completion
    // would run twice.
    if (!shown && *shared)
        (*shared)();
}

void MediaDropPlugin::insert(const QList<QUrl> &files, const MediaSettings &settings, const QUrl &root,
                             const QUrl &documentURL)
{
    const RelativeDirectoryResolver relative(root, settings, QLatin1String(MediaURL::scheme));
    const Base64MediaResolver embedding;
    const QString rootPath = PathUtils::canonicalPath(PathUtils::pathOf(root));
    for (const QUrl &file : files) {
        const QString path = file.toLocalFile();
        const MediaResolver *resolver = &relative;
        // Only images from outside the media root can be embedded. Videos, and files already below
        // the root, go to the relative resolver.
        if (!PathUtils::isBelow(PathUtils::canonicalPath(path), rootPath) && MediaExtensions::isImage(path)) {
            const QFileInfo info(path);
            // A missing file counts as the largest size, so it is not embedded and the relative
            // resolver reports the error. The comparison is strict: with a limit of 1000, a file
            // of 999 bytes is embedded and one of 1000 is not. Without a limit nothing is
            // embedded.
            const qint64 size = info.exists() ? info.size() : std::numeric_limits<qint64>::max();
            if (settings.inlineImagesBelowNumberOfBytes && size < *settings.inlineImagesBelowNumberOfBytes)
                resolver = &embedding;
        }
        insert(file, *resolver, documentURL);
    }
}

void MediaDropPlugin::insert(const QUrl &file, const MediaResolver &resolver, const QUrl &documentURL)
{
    const MediaStoreResult stored = resolver.store(file, documentURL);
    const QString name = file.fileName(QUrl::FullyDecoded);
    if (!stored) {
        dropLog().error(u"Failed to store media: %1"_s.arg(stored.error));
        if (m_notify)
            m_notify(tr("Couldn’t save ") + name + u": "_s + stored.error);
        return;
    }
    Markloom::WebViewBridge *bridge = this->bridge();
    // Storing comes first, so without a bridge the file stays stored but no link is inserted and
    // no signal is sent.
    if (!bridge)
        return;
    // A video is sent with its link alone, an image also with its name without extension:
    // "cat.png" passes "cat".
    if (MediaExtensions::isVideo(file.toLocalFile()))
        bridge->call(u"insertVideoAtCursor"_s, {*stored.link});
    else
        bridge->call(u"insertImageAtCursor"_s, {*stored.link, PathUtils::deletingPathExtension(name).toString()});
    emit mediaInserted();
}

} // namespace Tessaryn

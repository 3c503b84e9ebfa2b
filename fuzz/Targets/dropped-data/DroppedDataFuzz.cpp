// What another program puts on a drag or the clipboard: file lists, text and image
// data, read by the editor's media drop and paste, the workspace tree and the panes.
//
// The first byte of an input chooses the formats the rest fills: 1 "text/uri-list",
// 2 "text/plain", 4 "image/png", 8 an image (its size from the first two bytes), 16
// the tab-drag formats, 32 the workspace tree's own-drag marker. "%ROOT%" stands for
// the open document's workspace folder and "%OUTSIDE%" for a folder beside it.
#include "FuzzTarget.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Editor/Media/MediaDropPlugin.h"
#include "Core/Settings/AppSettings.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewBridge.h"
#include "Panorel/Internal/Models/TabTransferData.h"
#include "Panorel/Public/Types/DropZone.h"
#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Internal/Views/PaneContentDropHost.h"
#include "Platform/FileVersionStore.h"
#include "Platform/UserDefaults.h"
#include "ZorvelWorkspaceViews/Plugins/FileDragSource.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

using namespace Tessaryn;

class SilentPage : public Markloom::ScriptHost {
public:
    void evaluate(const QString &, Completion completion) override
    {
        if (completion)
            completion(Outcome{});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
};

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A saved document in a workspace whose media settings copy new media into "media"
// and embed small pictures from elsewhere.
struct Workspace {
    QTemporaryDir folder;
    QString root = folder.filePath(QStringLiteral("root"));
    QString outside = folder.filePath(QStringLiteral("outside"));
    QString media = root + QStringLiteral("/media");
    Platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
    VersionStore versions{Platform::FileVersionStore(folder.filePath(QStringLiteral("Versions"))), settings};
    std::shared_ptr<DocumentManager> documents;
    SilentPage page;
    Markloom::WebViewBridge bridge{QStringLiteral("tessaryn"), QStringLiteral("tessaryn")};
    std::shared_ptr<MediaDropPlugin> plugin;
    const QMimeData *clipboard = nullptr;

    Workspace()
    {
        QDir().mkpath(root + QStringLiteral("/.tessaryn"));
        QDir().mkpath(outside);
        Fuzz::writeFile(root + QStringLiteral("/.tessaryn/config.json"),
              R"({"newMediaDestination":"media","inlineImagesBelowNumberOfBytes":200})");
        Fuzz::writeFile(root + QStringLiteral("/note.md"), "# Note\n");
        Fuzz::writeFile(root + QStringLiteral("/inside.png"), png(4));
        Fuzz::writeFile(outside + QStringLiteral("/small.png"), png(1));
        Fuzz::writeFile(outside + QStringLiteral("/large.png"), png(64));
        Fuzz::writeFile(outside + QStringLiteral("/clip.mp4"), "not really a video");
        DocumentManager::Dependencies dependencies;
        dependencies.settings = &settings;
        dependencies.versions = &versions;
        documents = std::make_shared<DocumentManager>(dependencies);
        bool opened = false;
        documents->openDocument(QUrl::fromLocalFile(root + QStringLiteral("/note.md")), [&opened](auto) { opened = true; });
        const QDeadlineTimer deadline(5000);
        while (!opened && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        bridge.setScriptHost(&page);
        plugin = std::make_shared<MediaDropPlugin>(
            documents, [this] { return QList<QUrl>{QUrl::fromLocalFile(root)}; }, [](const QString &) {},
            [](auto &&...) { return false; }, [this] { return clipboard; });
        plugin->install(&bridge);
    }
};

} // namespace

FUZZ_TARGET("dropped-data")
{
    static Workspace workspace;
    if (input.isEmpty())
        return;
    const int formats = quint8(input.at(0));
    QByteArray data = input.mid(1);
    data.replace("%ROOT%", QFile::encodeName(workspace.root)).replace("%OUTSIDE%", QFile::encodeName(workspace.outside));

    QMimeData mime;
    if (formats & 1)
        mime.setData(QStringLiteral("text/uri-list"), data);
    if (formats & 2)
        mime.setData(QStringLiteral("text/plain"), data);
    if (formats & 4)
        mime.setData(QStringLiteral("image/png"), data);
    if (formats & 8) {
        const int width = data.isEmpty() ? 0 : quint8(data.at(0)) % 64;
        const int height = data.size() < 2 ? 0 : quint8(data.at(1)) % 64;
        mime.setImageData(QImage(width, height, QImage::Format_ARGB32));
    }
    if (formats & 16) {
        mime.setData(Panorel::TabTransferData::transferMimeType(), data);
        mime.setData(Panorel::TabTransferData::tabMimeType(), data);
    }
    if (formats & 32)
        mime.setData(Zorvel::FileDragSource::processMimeType, data);

    (void)Panorel::loadFileURLs(mime);
    (void)Panorel::PaneContentDropHost::classify(&mime, formats & 64);
    (void)Zorvel::FileDragSource::isFromThisProcess(&mime);

    // Dropped onto the editor, then pasted into it.
    MediaDropPlugin &plugin = *workspace.plugin;
    if (plugin.draggingOperation(&mime))
        plugin.performDrop(&mime);
    workspace.clipboard = &mime;
    (void)plugin.pasteMedia();
    workspace.clipboard = nullptr;
    QCoreApplication::processEvents();
    QDir(workspace.media).removeRecursively();
}

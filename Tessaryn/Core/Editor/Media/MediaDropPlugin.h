#pragma once

#include "Core/Editor/Media/MediaSettings.h"
#include "Markloom/BasePlugin.h"
#include "Markloom/WebViewProviders.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace Markloom {
class Decoder;
}

namespace Tessaryn {

class DocumentManager;
class MediaResolver;

// The page's request to paste the clipboard's media. Any payload is accepted.
struct PasteMedia {
    static constexpr char type[] = "pasteMedia";
    static PasteMedia decode(const Markloom::Decoder &decoder);
};

// Takes images and videos dropped onto or pasted into the editor: stores each with a
// media resolver (copied into the media root's destination folder, or embedded as a
// data URL) and inserts a link at the cursor. The first media for a saved document
// whose media root has no configuration asks for settings first and writes them.
// Unsaved documents take images only, embedded.
class MediaDropPlugin : public Markloom::BasePlugin, public Markloom::DropProvider {
    Q_OBJECT
public:
    using WorkspaceRoots = std::function<QList<QUrl>()>;
    using Notify = std::function<void(const QString &text)>;
    using SettingsCompletion = std::function<void(const std::optional<MediaSettings> &settings)>;
    // Asks for the settings of `root` in the window of the bridge's view; false when
    // there is no window to ask in. The completion runs once, later.
    using PresentSettingsSheet = std::function<bool(Markloom::WebViewBridge &bridge, const QUrl &root,
                                                    const QUrl &documentURL, const QList<QUrl> &files,
                                                    SettingsCompletion completion)>;
    // The clipboard's current content; none when it has nothing.
    using Clipboard = std::function<const QMimeData *()>;

    // Without `clipboard` the application clipboard is read.
    MediaDropPlugin(std::shared_ptr<DocumentManager> documentManager, WorkspaceRoots workspaceRoots, Notify notify,
                    PresentSettingsSheet presentSettingsSheet, Clipboard clipboard = {}, QObject *parent = nullptr);
    ~MediaDropPlugin() override;

    bool canHandle(const QList<QUrl> &fileURLs) override;
    void handle(const QList<QUrl> &fileURLs) override;

    // Takes the clipboard's media files, or its image data written to a private
    // temporary file; answers {"handled": bool}.
    QVariantMap pasteMedia();

    // Routes the files; `completion` runs once every file is stored or given up.
    void route(const QList<QUrl> &fileURLs, std::function<void()> completion = {});

signals:
    // A stored file went to the page to be inserted at its caret.
    void mediaInserted();

protected:
    void registerJSHandlers() override;

private:
    void insert(const QList<QUrl> &files, const MediaSettings &settings, const QUrl &root, const QUrl &documentURL);
    void insert(const QUrl &file, const MediaResolver &resolver, const QUrl &documentURL);

    std::shared_ptr<DocumentManager> m_documentManager;
    WorkspaceRoots m_workspaceRoots;
    Notify m_notify;
    PresentSettingsSheet m_presentSettingsSheet;
    Clipboard m_clipboard;
};

} // namespace Tessaryn

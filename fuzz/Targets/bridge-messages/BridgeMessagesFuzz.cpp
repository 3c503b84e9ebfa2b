// Messages the editor page posts: the web channel's JSON as the transport receives
// it, delivered through the bridge to every plugin that reads page messages, with a
// document open in a small workspace folder on disk.
//
// An input is one message ({"type", "payload"}) or a list of them, run in order. In
// a list, {"answer": value} makes the page answer every later call with that value
// (the page's text when a save pulls it, its export HTML, its selection). "%DOC%" in
// the input stands for the open document's path and "%ROOT%" for its folder, so
// messages about the shown document reach the plugins that check the path.
#include "FuzzTarget.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Editor/Export/ExportPlugin.h"
#include "Core/Editor/LinkAutocomplete/LinkAutocompletePlugin.h"
#include "Core/Editor/LinkPopover/LinkPopoverModel.h"
#include "Core/Editor/LinkPopover/LinkPopoverPlugin.h"
#include "Core/Editor/Media/MediaDropPlugin.h"
#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"
#include "Core/Editor/Title/TitleBindingPlugin.h"
#include "Core/Settings/AppSettings.h"
#include "Markloom/AutoFocus/AutoFocusPlugin.h"
#include "Markloom/BridgeTransport.h"
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/Find/FindPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Lifecycle/LifecyclePlugin.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Table/TablePlugin.h"
#include "Markloom/WebViewBridge.h"
#include "MarkloomViews/Reveal/RevealCover.h"
#include "MarkloomViews/Reveal/RevealPlugin.h"
#include "Platform/FileVersionStore.h"
#include "Platform/UserDefaults.h"
#include "ZorvelFiles/FileTree/FileTree.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

using namespace Tessaryn;

// A page that answers every call at once, with the value it was last told to give.
class AnsweringPage : public Markloom::ScriptHost {
public:
    QVariant answer;

    void evaluate(const QString &, Completion completion) override
    {
        if (completion)
            completion(Outcome{answer, std::nullopt});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
};

// The link popover without widgets: it reads what the page reported through the
// popover's model, as the popover does when it appears.
class HeadlessPopover : public LinkPopoverSurface {
public:
    explicit HeadlessPopover(std::unique_ptr<LinkPopoverModel> model)
        : m_model(std::move(model))
    {
        m_model->appear();
        (void)m_model->segments();
        (void)m_model->leadingIconName();
        (void)LinkPopoverModel::parseRaw(m_model->rawString(), m_model->linkType());
        m_model->setFieldMode(LinkPopoverModel::FieldMode::raw);
        (void)m_model->editedRaw();
    }
    ~HeadlessPopover() override { m_model.release()->deleteLater(); } // as the widget's model goes
    bool isShown() const override { return m_shown; }
    void close() override { m_shown = false; }
    bool move(const QRectF &anchor) override { return anchor.isValid(); }
    void fitContent(const QSizeF &) override {}

private:
    std::unique_ptr<LinkPopoverModel> m_model;
    bool m_shown = true;
};

// Runs the event loop until `done` holds (a document load on a worker thread).
template <typename Done>
void waitFor(Done done)
{
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One bridge with the plugins installed, kept for the whole run like a long-lived tab.
struct Editor {
    QTemporaryDir folder;
    QString notes = folder.filePath(QStringLiteral("notes"));
    QString documentPath = notes + QStringLiteral("/untitled.md");
    Platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
    VersionStore versions{Platform::FileVersionStore(folder.filePath(QStringLiteral("Versions"))), settings};
    AnsweringPage page;
    Markloom::BridgeTransport transport;
    Markloom::WebViewBridge bridge{QString::fromLatin1(Markloom::BridgeTransport::channelName),
                                   QStringLiteral("tessaryn")};
    std::shared_ptr<DocumentManager> documents;
    Zorvel::FileTree tree{QUrl::fromLocalFile(notes + QLatin1Char('/'))};
    QMimeData clipboard; // empty: a paste finds nothing to take
    std::vector<std::shared_ptr<Markloom::BridgePlugin>> plugins;

    Editor()
    {
        QDir().mkpath(notes);
        QFile file(documentPath);
        if (file.open(QIODevice::WriteOnly))
            file.write("# Title\n\nSome [link](other.md) and ![](pic.png).\n");
        file.close();
        DocumentManager::Dependencies dependencies;
        dependencies.settings = &settings;
        dependencies.versions = &versions;
        dependencies.timings.autoSaveMs = 0; // a reported edit is saved within the same input
        documents = std::make_shared<DocumentManager>(dependencies);
        bool opened = false;
        documents->openDocument(QUrl::fromLocalFile(documentPath), [&opened](auto) { opened = true; });
        waitFor([&opened] { return opened; });

        bridge.setScriptHost(&page);
        bridge.configureController(&transport);
        const QUrl root = QUrl::fromLocalFile(notes + QLatin1Char('/'));
        const auto currentDocument = [this] { return documents->fileURL(); };
        const auto files = [this] { return documents->fileURL() ? QList<QUrl>{*documents->fileURL()} : QList<QUrl>(); };
        auto selection = std::make_shared<Markloom::SelectionPlugin>();
        auto navigation = std::make_shared<NavigationPlugin>(
            currentDocument, [root](const QString &name) { return std::optional<QUrl>(root.resolved(QUrl(name))); },
            [](const QUrl &) {}, [](const QUrl &) {}); // nothing is opened while fuzzing
        plugins = {
            selection,
            std::make_shared<Markloom::FormattingPlugin>(),
            std::make_shared<Markloom::OutlinePlugin>(defaults),
            std::make_shared<Markloom::FindPlugin>([] { return true; }),
            std::make_shared<Markloom::TablePlugin>(),
            std::make_shared<Markloom::DocStatsPlugin>(),
            std::make_shared<Markloom::RevealPlugin>(),
            std::make_shared<Markloom::LifecyclePlugin>(),
            std::make_shared<Markloom::AutoFocusPlugin>(),
            navigation,
            std::make_shared<LinkAutocompletePlugin>(
                [files] { return std::optional<QList<QUrl>>(files()); }, [root] { return std::optional<QUrl>(root); },
                currentDocument, [](const QUrl &file) { return std::optional<QString>(file.fileName()); },
                [](auto &&...) { return std::unique_ptr<LinkAutocompleteList>(); }),
            std::make_shared<MediaResolverPlugin>(
                currentDocument, [root] { return QList<QUrl>{root}; }, MediaResolverPlugin::LookupWikiTargets{},
                [](const QStringList &, std::chrono::milliseconds, std::function<void()> done) { done(); }),
            std::make_shared<DocumentPlugin>(documents),
            std::make_shared<TitleBindingPlugin>(documents, TitleBindingPlugin::renamingIn(&tree)),
            std::make_shared<LinkPopoverPlugin>(
                navigation, files, [root] { return std::optional<QUrl>(root); }, currentDocument,
                [](Markloom::WebViewBridge &, std::unique_ptr<LinkPopoverModel> model, const QRectF &) {
                    return std::make_unique<HeadlessPopover>(std::move(model));
                }),
            std::make_shared<MediaDropPlugin>(
                documents, [root] { return QList<QUrl>{root}; }, [](const QString &) {},
                [](auto &&...) { return false; }, [this] { return &clipboard; }),
            std::make_shared<ExportPlugin>(currentDocument),
        };
        for (const auto &plugin : plugins)
            plugin->install(&bridge);
    }

    ExportPlugin &exporter() const { return static_cast<ExportPlugin &>(*plugins.back()); }

    void post(const QJsonObject &item)
    {
        if (item.contains(QStringLiteral("answer")) && !item.contains(QStringLiteral("type")))
            page.answer = item.value(QStringLiteral("answer")).toVariant();
        else
            transport.postMessage(item.toVariantMap());
        // Posted work (replies, deferred lookups, a due autosave) runs before the next message.
        QCoreApplication::processEvents();
    }

    // The next input starts from the same document: a title may have renamed it.
    void restore()
    {
        const std::optional<QUrl> file = documents->fileURL();
        if (file && file->toLocalFile() != documentPath && QFile::rename(file->toLocalFile(), documentPath))
            documents->handleFileRenamed(QUrl::fromLocalFile(documentPath));
        page.answer = QVariant();
    }
};

} // namespace

FUZZ_TARGET("bridge-messages")
{
    static Editor editor;
    QByteArray text = input;
    text.replace("%DOC%", editor.documentPath.toUtf8()).replace("%ROOT%", editor.notes.toUtf8());
    const QJsonDocument json = QJsonDocument::fromJson(text);
    if (json.isObject()) {
        editor.post(json.object());
    } else if (json.isArray()) {
        for (const QJsonValue &item : json.array()) {
            if (item.isObject())
                editor.post(item.toObject());
        }
        // The page's answer as export HTML and rich text.
        if (editor.page.answer.isValid())
            editor.exporter().generateRichTextExport([](auto) {});
    }
    editor.restore();
}

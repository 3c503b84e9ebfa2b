#include "EditorWebEngineTests.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Media/MediaDropPlugin.h"
#include "Core/Editor/Media/MediaResolverPlugin.h"
#include "Core/Editor/Media/MediaSettings.h"
#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"
#include "UI/Editor/MarkdownWebView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using namespace MarkloomTestSupport;

namespace {

class ReadyWatch : public Markloom::BasePlugin {
public:
    int ready = 0;

protected:
    void registerJSEventSubscriptions() override
    {
        onJSEvent<Markloom::EditorReady>([this](const Markloom::EditorReady &) { ++ready; });
    }
};

} // namespace

void MediaPasteEngineTests::pastedImageIsShownFromTheMediaScheme()
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath() + QStringLiteral("/notes");
    const QString document = root + QStringLiteral("/day.md");
    QVERIFY(QDir().mkpath(root));
    QVERIFY(MediaSettings(QStringLiteral("media"), std::nullopt, std::nullopt).write(QUrl::fromLocalFile(root)));

    Markloom::WebViewContext context;
    auto watch = std::make_shared<ReadyWatch>();
    auto manager = std::make_shared<DocumentManager>();
    manager->fileURLForAddress = [](const QUrl &address) { return std::optional<QUrl>(address); };
    manager->newDocument(QUrl::fromLocalFile(document));
    const auto roots = [root] { return QList<QUrl>{QUrl::fromLocalFile(root)}; };
    QStringList toasts;
    context.install(std::make_shared<Markloom::SettingsSyncPlugin>());
    context.install(watch);
    context.install(std::make_shared<MediaDropPlugin>(manager, roots, [&toasts](const QString &t) { toasts << t; },
                                                      MediaDropPlugin::PresentSettingsSheet{}));
    context.install(std::make_shared<MediaResolverPlugin>([document] { return std::optional<QUrl>(QUrl::fromLocalFile(document)); },
                                                          roots, MediaResolverPlugin::LookupWikiTargets{},
                                                          [](const QStringList &, std::chrono::milliseconds, std::function<void()> done) { done(); }));
    context.install(std::make_shared<EditorWebViewProviderPlugin>());
    std::unique_ptr<QWidget> view(MarkdownWebView(&context, std::nullopt, nullptr).makeWidget());
    view->resize(800, 600);
    view->show();
    QTRY_COMPARE_WITH_TIMEOUT(watch->ready, 1, pageTimeout);
    context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("Day\n"), document, QStringLiteral("top")});
    QTRY_VERIFY_WITH_TIMEOUT(await(context.bridge(), QStringLiteral("getMarkdown")).toString().contains(QStringLiteral("Day")),
                             pageTimeout);

    // Image data on the clipboard, pasted into the page as a file paste.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(image);
    auto *page = qobject_cast<Markloom::MarkloomWebView *>(view.get())->page();
    evaluate(page, QStringLiteral(
        "(() => { const editor = document.querySelector('.ProseMirror'); editor.focus();"
        " const data = new DataTransfer();"
        " data.items.add(new File([new Uint8Array([137, 80, 78, 71])], 'image.png', {type: 'image/png'}));"
        " editor.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));"
        " return true; })()"));

    // The page shows it from the media scheme, loaded: the stored copy's size.
    const QString source = QStringLiteral("document.querySelector('.ProseMirror .media-embed img')?.src ?? ''");

    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, source).toString().startsWith(QStringLiteral("tessaryn-media:")), pageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, QStringLiteral("document.querySelector('.ProseMirror .media-embed img')?.naturalWidth ?? 0")).toInt(),
                              6, pageTimeout);
    const QStringList stored = QDir(root + QStringLiteral("/media")).entryList(QDir::Files);
    QCOMPARE(stored.size(), 1);
    QVERIFY(stored.first().startsWith(QStringLiteral("pasted-")));
    QVERIFY(evaluate(page, source).toString().endsWith(QStringLiteral("/notes/media/") + stored.first()));
    QVERIFY(await(context.bridge(), QStringLiteral("getMarkdown")).toString().contains(QStringLiteral("media/pasted-")));
    QVERIFY(toasts.isEmpty());
}

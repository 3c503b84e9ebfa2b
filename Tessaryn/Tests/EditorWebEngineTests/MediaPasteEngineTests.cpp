/*
 * Pastes and drops pictures into a real editor page and follows them to the stored file, the
 * Markdown and the image shown. MediaPage sets up the folder, the plugins and the view; its open()
 * has to succeed before a test uses the page. The tests then act on the page by script or on the
 * view by Qt events, and poll the page until the result appears. Messages from the drop plugin
 * collect in one list, which must stay empty.
 */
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
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using namespace MarkloomTestSupport;

namespace {

// Lets open() wait for the page to report ready before it sends the Markdown.
class ReadyWatch : public Markloom::BasePlugin {
public:
    int ready = 0;

protected:
    void registerJSEventSubscriptions() override
    {
        onJSEvent<Markloom::EditorReady>([this](const Markloom::EditorReady &) { ++ready; });
    }
};

// An editor page for a saved note in a folder whose media settings store pictures in
// "media", with the plugins that store and show dropped and pasted media.
struct MediaPage {
    // Members are initialised in the order declared: root is made from dir, and document from
    // root.
    QTemporaryDir dir;
    // The canonical path has symbolic links resolved, as where a system's temporary folder is
    // itself a link. Paths built from it then match ones that were resolved elsewhere.
    QString root = QDir(dir.path()).canonicalPath() + QStringLiteral("/notes");
    QString document = root + QStringLiteral("/day.md");
    Markloom::WebViewContext context;
    std::shared_ptr<ReadyWatch> watch = std::make_shared<ReadyWatch>();
    QStringList toasts;
    // Declared last and so destroyed first, while the context it was built on still exists.
    std::unique_ptr<QWidget> view;

    // Shows `markdown`; false when the page never shows it.
    bool open(const QString &markdown)
    {
        // The folder has to exist before the settings are written into it, and both come before
        // the plugins that work with that folder.
        if (!QDir().mkpath(root) || !MediaSettings(QStringLiteral("media"), std::nullopt, std::nullopt).write(QUrl::fromLocalFile(root)))
            return false;
        auto manager = std::make_shared<DocumentManager>();
        // The note's address is a file URL already, so it is handed back unchanged.
        manager->fileURLForAddress = [](const QUrl &address) { return std::optional<QUrl>(address); };
        manager->newDocument(QUrl::fromLocalFile(document));
        // Holds its own copy of root, so the copies given to both plugins do not depend on this
        // object.
        const auto roots = [root = root] { return QList<QUrl>{QUrl::fromLocalFile(root)}; };
        context.install(std::make_shared<Markloom::SettingsSyncPlugin>());
        context.install(watch);
        context.install(std::make_shared<MediaDropPlugin>(manager, roots, [this](const QString &t) { toasts << t; },
                                                          MediaDropPlugin::PresentSettingsSheet{}));
        // The last callback does nothing with the list it gets and calls done at once.
        context.install(std::make_shared<MediaResolverPlugin>([document = document] { return std::optional<QUrl>(QUrl::fromLocalFile(document)); },
                                                              roots, MediaResolverPlugin::LookupWikiTargets{},
                                                              [](const QStringList &, std::chrono::milliseconds, std::function<void()> done) { done(); }));
        // Has to be installed before makeWidget(): without a provider that returns a plain widget,
        // and page() would find no web view in it.
        context.install(std::make_shared<EditorWebViewProviderPlugin>());
        view.reset(MarkdownWebView(&context, std::nullopt, nullptr).makeWidget());
        view->resize(800, 600);
        view->show();
        if (!QTest::qWaitFor([this] { return watch->ready == 1; }, pageTimeout))
            return false;
        context.bridge()->call(QStringLiteral("setMarkdown"), {markdown, document, QStringLiteral("top")});
        // The page must give back exactly the text it was sent, so `markdown` has to be in the
        // form the editor itself writes, with its final newline.
        return QTest::qWaitFor([&] { return markdownNow() == markdown; }, pageTimeout);
    }

    // Asks the page anew on each call, so it can be polled while an edit is still on its way.
    QString markdownNow() { return await(context.bridge(), QStringLiteral("getMarkdown")).toString(); }
    QWebEnginePage *page() const { return qobject_cast<Markloom::MarkloomWebView *>(view.get())->page(); }
};

} // namespace

void MediaPasteEngineTests::pastedImageIsShownFromTheMediaScheme()
{
    MediaPage media;
    QVERIFY(media.open(QStringLiteral("Day\n")));
    const QString &root = media.root;

    // Image data on the clipboard, pasted into the page as a file paste.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The File in the paste event below holds just four bytes, too few for a picture. The width of
    // 6 checked later can therefore come only from this clipboard image.
    QGuiApplication::clipboard()->setImage(image);
    QWebEnginePage *page = media.page();
    evaluate(page, QStringLiteral(
        "(() => { const editor = document.querySelector('.ProseMirror'); editor.focus();"
        " const data = new DataTransfer();"
        " data.items.add(new File([new Uint8Array([137, 80, 78, 71])], 'image.png', {type: 'image/png'}));"
        " editor.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));"
        " return true; })()"));

    // The page shows it from the media scheme, loaded: the stored copy's size.
    const QString source = QStringLiteral("document.querySelector('.ProseMirror .media-embed img')?.src ?? ''");

    // Until the image element exists the script answers with an empty string, which lacks the
    // prefix, so the wait goes on.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, source).toString().startsWith(QStringLiteral("tessaryn-media:")), pageTimeout);
    // naturalWidth is 0 until the image has loaded, so this also shows that the media scheme
    // delivered the file.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, QStringLiteral("document.querySelector('.ProseMirror .media-embed img')?.naturalWidth ?? 0")).toInt(),
                              6, pageTimeout);
    const QStringList stored = QDir(root + QStringLiteral("/media")).entryList(QDir::Files);
    QCOMPARE(stored.size(), 1);
    QVERIFY(stored.first().startsWith(QStringLiteral("pasted-")));
    // Ties the three together: the address shown ends in the name of the one file stored.
    QVERIFY(evaluate(page, source).toString().endsWith(QStringLiteral("/notes/media/") + stored.first()));
    QVERIFY(media.markdownNow().contains(QStringLiteral("media/pasted-")));
    QVERIFY(media.toasts.isEmpty());
}

void MediaPasteEngineTests::droppedPictureLandsUnderThePointer()
{
    MediaPage media;
    QVERIFY(media.open(QStringLiteral("# Weekly Plan\n\nMonday: plan.\n\nTuesday: review.\n")));
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // Lies beside the notes folder, not in it, so the link media/sunset.png expected below needs a
    // copy in the media folder.
    const QString picture = media.dir.filePath(QStringLiteral("sunset.png"));
    QVERIFY(image.save(picture));

    // The caret is at the top, in the heading; the pointer lets go at the end of the
    // first paragraph (the view is not zoomed: page pixels are the view's).
    const QVariantList end = evaluate(media.page(), QStringLiteral(
        "(() => { const p = [...document.querySelectorAll('.ProseMirror p')].find((e) => e.textContent.startsWith('Monday'));"
        " const range = document.createRange(); range.selectNodeContents(p); const r = range.getBoundingClientRect();"
        " return [r.right - 1, r.top + r.height / 2]; })()")).toList();
    // The point is one pixel inside the right edge of the paragraph's text, at half its height.
    // Had the script found no such paragraph, there would be no two numbers here.
    QCOMPARE(end.size(), 2);
    const QPointF at(end.at(0).toDouble(), end.at(1).toDouble());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(picture)});
    // Enter, move and drop are sent in the order of a real drag. sendEvent() delivers each before
    // it returns, so `files` can live on the stack and the drop's acceptance can be read straight
    // after.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(media.view.get(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(media.view.get(), &move);
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(media.view.get(), &drop);
    QVERIFY(drop.isAccepted());

    // The picture belongs to the end of Monday's paragraph, with the file's base name as its
    // alternative text; at the caret it would have landed in the heading.
    QTRY_COMPARE_WITH_TIMEOUT(media.markdownNow(),
                              QStringLiteral("# Weekly Plan\n\nMonday: plan.![sunset](media/sunset.png)\n\nTuesday: review.\n"),
                              pageTimeout);
    // The caret went with it: just after the picture.
    QCOMPARE(evaluate(media.page(), QStringLiteral("Markloom.controller.doc.view.state.selection.$from.nodeBefore?.type.name ?? ''")).toString(),
             QStringLiteral("image"));
    QVERIFY(media.toasts.isEmpty());
}

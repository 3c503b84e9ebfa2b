/*
 * Checks what happens to media files dropped or pasted into a document, from the plugin's decision
 * to the call the page receives. DropRig builds real files, a document manager and a
 * MediaDropPlugin, and replaces the window, the toasts and the clipboard by lambdas over its own
 * fields. A test hands URLs to the plugin or fills the clipboard, then reads calls() and toasts.
 * With no settings stored, the plugin asks through a sheet; the rig keeps each completion so that
 * the test can answer later, and only that answer lets the insertion go on.
 */
#include "EditorTests.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Media/MediaDropPlugin.h"
#include "Core/Editor/Media/MediaSettings.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/RecordingScriptHost.h"
#include "TestSupport/Pipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Tessaryn;

namespace {

// A media root "r" (configured unless asked otherwise) with the document "r/docs/n.md",
// media outside it in "out", and the plugin on a context whose page records its calls.
struct DropRig {
    QTemporaryDir dir;
    // The canonical form resolves symbolic links in the temporary path, so paths built here match
    // resolved ones. It reads dir, which therefore has to be declared first.
    QString base = QFileInfo(dir.path()).canonicalFilePath();
    Markloom::WebViewContext context;
    // Created without an owner; the constructor parents it to the context, which then deletes it.
    RecordingScriptHost *page = new RecordingScriptHost;
    std::shared_ptr<DocumentManager> manager = std::make_shared<DocumentManager>();
    std::shared_ptr<MediaDropPlugin> plugin;
    QStringList toasts;
    QList<QList<QUrl>> sheetFiles;
    // Completions of sheets not answered yet. Calling one with settings is a choice, calling it
    // with nothing is a cancel.
    QList<MediaDropPlugin::SettingsCompletion> sheets;
    bool hasWindow = true;
    QMimeData clipboard;

    // A threshold of nothing turns embedding off. Without `configured` no settings are written and
    // a drop has to ask; without `saved` the manager has no document file.
    explicit DropRig(std::optional<qint64> threshold = 100, bool configured = true, bool saved = true)
    {
        make(u"r/docs/n.md"_s, 1);
        make(u"r/pics/in.png"_s, 10);
        // 99 and 100 bytes lie on either side of the default threshold of 100, which shows that a
        // file of exactly that size is no longer embedded.
        make(u"out/small.png"_s, 99);
        make(u"out/exact.png"_s, 100);
        make(u"out/clip.MP4"_s, 10);
        make(u"out/doc.pdf"_s, 10);
        if (configured)
            QVERIFY(MediaSettings(u"media"_s, threshold, std::nullopt).write(url(u"r"_s)));
        // Addresses map to themselves, so the document's address is also its file URL.
        manager->fileURLForAddress = [](const QUrl &address) { return std::optional<QUrl>(address); };
        if (saved)
            manager->newDocument(url(u"r/docs/n.md"_s));
        page->setParent(&context);
        context.bridge()->setScriptHost(page);
        // The lambdas capture this, so the rig has to stay where it was built for as long as the
        // plugin may call them.
        plugin = std::make_shared<MediaDropPlugin>(
            manager, [this] { return QList<QUrl>{url(u"r"_s)}; }, [this](const QString &text) { toasts << text; },
            [this](Markloom::WebViewBridge &, const QUrl &root, const QUrl &document, const QList<QUrl> &files,
                   MediaDropPlugin::SettingsCompletion completion) {
                // False tells the plugin that no sheet could be shown; the completion is dropped
                // without being called.
                if (!hasWindow)
                    return false;
                // A failing QCOMPARE runs a bare return, which wouldn't compile in a lambda that
                // returns bool. The inner void lambda takes that return, and the sheet is still
                // recorded after a failure.
                [&] {
                    QCOMPARE(root, QUrl::fromLocalFile(path(u"r/"_s)));
                    QCOMPARE(document, url(u"r/docs/n.md"_s));
                }();
                sheetFiles << files;
                sheets << std::move(completion);
                return true;
            },
            [this] { return &clipboard; });
        context.install(plugin);
    }
    QString path(const QString &relative) const { return base + u'/' + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    // Fills the file with the letter x, so no "picture" here is a real image. Routing has to work
    // from name, place and size alone.
    void make(const QString &relative, int bytes)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    // The page calls as "method|arg|arg", data URLs cut to their scheme.
    QStringList calls() const
    {
        QStringList result;
        for (const QString &script : std::as_const(page->scripts)) {
            // Takes the JSON between the first parenthesis and the final character of the script,
            // then joins method and arguments. Shortening data URLs keeps the expected lines
            // readable.
            const qsizetype open = script.indexOf(u'(');
            const QJsonObject call =
                QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8()).object();
            QStringList parts{call.value(u"method"_s).toString()};
            for (const QJsonValue &arg : call.value(u"args"_s).toArray())
                parts << (arg.toString().startsWith(u"data:"_s) ? u"data:"_s : arg.toString());
            result << parts.join(u'|');
        }
        return result;
    }
};

} // namespace

void MediaDropPluginTests::dropRouting_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("below the threshold: embedded") << QStringList{"out/small.png"} << true
                                                   << QStringList{"insertImageAtCursor|data:|small"};
    // The copy goes to r/media, and the link is written relative to r/docs, hence
    // "../media/exact.png". The last part is the file name without its extension.
    QTest::newRow("at the threshold: copied") << QStringList{"out/exact.png"} << true
                                              << QStringList{"insertImageAtCursor|../media/exact.png|exact"};
    // At 10 bytes this file is below the threshold, yet it is linked: lying inside the root wins
    // over embedding.
    QTest::newRow("inside the root: linked in place") << QStringList{"r/pics/in.png"} << true
                                                       << QStringList{"insertImageAtCursor|../pics/in.png|in"};
    // Also 10 bytes, so size alone would allow embedding. The upper-case extension is recognised
    // and kept in the copy's name.
    QTest::newRow("video never embedded") << QStringList{"out/clip.MP4"} << true
                                          << QStringList{"insertVideoAtCursor|../media/clip.MP4"};
    QTest::newRow("not media left out") << QStringList{"out/doc.pdf", "out/exact.png"} << true
                                        << QStringList{"insertImageAtCursor|../media/exact.png|exact"};
    // With no document file there is nothing to make a path relative to. The image is embedded
    // although it reaches the threshold, and the video is left out without a toast.
    QTest::newRow("unsaved: images embedded, videos skipped")
        << QStringList{"out/exact.png", "out/clip.MP4"} << false << QStringList{"insertImageAtCursor|data:|exact"};
}

void MediaDropPluginTests::dropRouting()
{
    QFETCH(QStringList, files);
    QFETCH(bool, saved);
    QFETCH(QStringList, expected);
    DropRig rig(100, true, saved);
    QList<QUrl> urls;
    for (const QString &file : std::as_const(files))
        urls << rig.url(file);
    QVERIFY(rig.plugin->canHandle(urls));
    rig.plugin->handle(urls);
    QCOMPARE(rig.calls(), expected);
    QVERIFY(rig.toasts.isEmpty());
}

void MediaDropPluginTests::dropAcceptsOnlyMedia()
{
    DropRig rig;
    QVERIFY(!rig.plugin->canHandle({rig.url(u"out/doc.pdf"_s)}));
    QVERIFY(!rig.plugin->canHandle({}));
    // This path doesn't exist, so canHandle judges by the name alone and ignores case. A missing
    // file is noticed only in handle.
    QVERIFY(rig.plugin->canHandle({QUrl::fromLocalFile(u"/x/PHOTO.PNG"_s)}));
    QVERIFY(!rig.plugin->canHandle({QUrl::fromLocalFile(u"/x/photo.tif"_s), QUrl::fromLocalFile(u"/x/a.heic"_s)}));
    // Without a threshold nothing is embedded; a file that cannot be stored is reported.
    DropRig plain(std::nullopt);
    // One failing file doesn't stop the others: small.png is inserted, and gone.png gives the
    // single toast.
    plain.plugin->handle({plain.url(u"out/small.png"_s), plain.url(u"out/gone.png"_s)});
    QCOMPARE(plain.calls(), QStringList{"insertImageAtCursor|../media/small.png|small"});
    QCOMPARE(plain.toasts.size(), 1);
    QVERIFY(plain.toasts.first().startsWith(u"Couldn’t save gone.png: "_s));
}

void MediaDropPluginTests::dropOfAPipeOrDeviceIsRefused_data()
{
    QTest::addColumn<bool>("pipe"); // else a link to /dev/zero
    QTest::addColumn<bool>("embedded");
    QTest::newRow("pipe copied") << true << false;
    QTest::newRow("pipe embedded") << true << true;
    QTest::newRow("link to /dev/zero copied") << false << false;
    QTest::newRow("link to /dev/zero embedded") << false << true;
}

void MediaDropPluginTests::dropOfAPipeOrDeviceIsRefused()
{
    QFETCH(bool, pipe);
    QFETCH(bool, embedded);
    // Both have size 0, below the threshold: embedding reads them, copying copies them.
    DropRig rig(embedded ? std::optional<qint64>(100) : std::nullopt);
    const QString dropped = rig.path(u"out/pic.png"_s);
    std::unique_ptr<TestSupport::Pipe> fifo;
    if (pipe)
        fifo = std::make_unique<TestSupport::Pipe>(dropped);
    else
        QVERIFY(QFile::link(u"/dev/zero"_s, dropped));

    rig.plugin->handle({QUrl::fromLocalFile(dropped)});
    QVERIFY(rig.calls().isEmpty());
    QCOMPARE(rig.toasts, QStringList{pipe ? u"Couldn’t save pic.png: This is a named pipe, not a regular file."_s
                                          : u"Couldn’t save pic.png: This is a device, not a regular file."_s});
    // The media folder isn't there afterwards, so a refused file leaves no trace below the root.
    QVERIFY(!QFileInfo::exists(rig.path(u"r/media"_s)));
    if (fifo)
        QVERIFY(!fifo->heldAReader());
}

void MediaDropPluginTests::firstUseAsksOnceForTheWholeDrop()
{
    DropRig rig(100, false);
    const QList<QUrl> drop{rig.url(u"out/exact.png"_s), rig.url(u"out/clip.MP4"_s)};
    rig.plugin->handle(drop);
    // Two files, one sheet: the question is asked for the drop as a whole, and nothing is inserted
    // while it is open.
    QCOMPARE(rig.sheets.size(), 1);
    QCOMPARE(rig.sheetFiles.first(), drop);
    QVERIFY(rig.calls().isEmpty());

    // Cancelled: nothing written or inserted; the next drop asks again.
    rig.sheets.takeFirst()(std::nullopt);
    QVERIFY(rig.calls().isEmpty());
    QVERIFY(!QFile::exists(rig.path(u"r/.tessaryn/config.json"_s)));
    rig.plugin->handle(drop);
    QCOMPARE(rig.sheets.size(), 1);

    // Chosen: written at the root, every file inserted with those settings.
    rig.sheets.takeFirst()(MediaSettings(u"${documentDir}/img"_s, std::nullopt, std::nullopt));
    QCOMPARE(rig.calls(), (QStringList{"insertImageAtCursor|img/exact.png|exact", "insertVideoAtCursor|img/clip.MP4"}));
    // Reads the settings back from disk and expects the placeholder unexpanded, so the choice also
    // fits documents in other folders.
    QCOMPARE(MediaRoot::resolve(rig.url(u"r/docs/n.md"_s), {}).settings->newMediaDestination, u"${documentDir}/img"_s);

    // No window to ask in: nothing at all.
    DropRig blind(100, false);
    // Set before the drop, since the sheet lambda reads it at the time of the call.
    blind.hasWindow = false;
    blind.plugin->handle(drop);
    QVERIFY(blind.calls().isEmpty() && blind.toasts.isEmpty());
}

void MediaDropPluginTests::pasteRouting()
{
    DropRig rig(std::nullopt);
    // Copied files take the file route; nothing temporary is written.
    rig.clipboard.setUrls({rig.url(u"out/exact.png"_s)});
    // The "handled" value is the answer to the page: true once the plugin has taken the paste,
    // false for a clipboard it can't use.
    QCOMPARE(rig.plugin->pasteMedia().value(u"handled"_s).toBool(), true);
    QCOMPARE(rig.calls(), QStringList{"insertImageAtCursor|../media/exact.png|exact"});

    // Neither media files nor an image.
    rig.clipboard.clear();
    rig.clipboard.setText(u"words"_s);
    QCOMPARE(rig.plugin->pasteMedia().value(u"handled"_s).toBool(), false);
    QCOMPARE(rig.toasts, QStringList{"Can’t paste this file type."});

    // An image without PNG data is stored as PNG.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    rig.clipboard.clear();
    rig.clipboard.setImageData(image);
    QCOMPARE(rig.plugin->pasteMedia().value(u"handled"_s).toBool(), true);
    // The recorded calls add up over the whole test: one from the copied file and one from this
    // image.
    QCOMPARE(rig.calls().size(), 2);
    QVERIFY(rig.calls().last().startsWith(u"insertImageAtCursor|../media/pasted-"_s));
    // Gets the stored name out of the call. Splitting
    // "insertImageAtCursor|../media/pasted-x.png|alt" at slashes leaves "pasted-x.png|alt" from
    // part 2 on, and part 0 at the bar is the file name.
    const QString stored = rig.path(u"r/media/"_s) + rig.calls().last().section(u'/', 2).section(u'|', 0, 0);
    QFile file(stored);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checks the PNG signature in the stored bytes, so the extension alone can't pass.
    QVERIFY(file.read(8).startsWith("\x89PNG"));
}

void MediaDropPluginTests::pastesWaitingTogetherNeverShareAFile()
{
    // Without settings each paste has to wait for its sheet, which keeps two temporary files alive
    // at once.
    DropRig rig(100, false);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    rig.clipboard.setImageData(image);
    rig.plugin->pasteMedia();
    rig.plugin->pasteMedia();
    QCOMPARE(rig.sheets.size(), 2);
    const QString first = rig.sheetFiles.at(0).first().toLocalFile();
    const QString second = rig.sheetFiles.at(1).first().toLocalFile();
    // Both pastes hold the same image and come right after each other, so names built from content
    // or a coarse time alone would collide.
    QVERIFY(first != second);
    QVERIFY(QFile::exists(first) && QFile::exists(second));
    // Private to the user, outside the shared temporary folder.
    QCOMPARE(QFileInfo(QFileInfo(first).path()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(QFileInfo(first).fileName().startsWith(u"pasted-"_s));

    // No threshold, so both images are copied and each call holds a file path that can be
    // compared. Embedded, they would be cut to "data:".
    const MediaSettings chosen(u"media"_s, std::nullopt, std::nullopt);
    rig.sheets.at(0)(chosen);
    rig.sheets.at(1)(chosen);
    QCOMPARE(rig.calls().size(), 2);
    // Different calls mean different stored files, so the second paste didn't overwrite the first
    // in r/media.
    QVERIFY(rig.calls().at(0) != rig.calls().at(1));
    QVERIFY(!QFile::exists(first) && !QFile::exists(second));
    // Once both pastes are answered, their temporary folder is gone along with the files.
    QVERIFY(!QFileInfo::exists(QFileInfo(first).path()));
}

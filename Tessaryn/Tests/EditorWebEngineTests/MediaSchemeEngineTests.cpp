/*
 * Sends real requests from web pages to the tessaryn-media handler and checks which of them it
 * answers, and with what. A data row names an origin, a file and a byte range; request() takes a
 * loaded page of that origin, runs an XMLHttpRequest in it and polls until the page has left its
 * answer as one line of text. These pages share one profile, and their schemes must be registered
 * before the application object exists. The image test uses the editor's own page and profile
 * instead.
 */
#include "EditorWebEngineTests.h"

#include "Core/Editor/Media/TessarynMediaSchemeHandler.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/MarkloomWebPage.h"
#include "MarkloomViews/MarkloomWebView.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

using namespace Tessaryn;
using namespace MarkloomTestSupport;

namespace {

// Serves an empty page on every host of the test scheme.
class BlankPages : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        auto *page = new QBuffer(job);
        page->setData("<!DOCTYPE html><html><body>test page</body></html>");
        page->open(QIODevice::ReadOnly);
        job->reply("text/html", page);
    }
};

// Built on the first call and owned by the application object, which must exist by then. The
// handlers are children of the profile, because installing one does not hand over its ownership.
QWebEngineProfile *testProfile()
{
    static QWebEngineProfile *profile = [] {
        auto *made = new QWebEngineProfile(qApp);
        made->installUrlSchemeHandler("mediatest", new BlankPages(made));
        made->installUrlSchemeHandler("tessaryn-media",
                                      new TessarynMediaSchemeHandler({QUrl(QStringLiteral("mediatest://allowed"))}, made));
        return made;
    }();
    return profile;
}

// A loaded page of the given origin, kept for the whole run.
QWebEnginePage *pageOf(const QString &origin)
{
    static QHash<QString, QWebEnginePage *> pages;
    if (QWebEnginePage *page = pages.value(origin))
        return page;
    auto *page = new QWebEnginePage(testProfile(), testProfile());
    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    page->load(QUrl(origin + QStringLiteral("/index.html")));
    if (!QTest::qWaitFor([&] { return loaded; }, pageTimeout))
        return nullptr;
    // The page is kept after this call, but the lambda refers to the local loaded, so it has to go
    // before a later load could write to it.
    QObject::disconnect(page, &QWebEnginePage::loadFinished, nullptr, nullptr);
    pages.insert(origin, page);
    return page;
}

// Requests a media URL from a page of the given origin: "status|Content-Range|body",
// or "failed" when the request does not succeed.
QString request(const QString &origin, const QString &url, const QByteArray &range)
{
    QWebEnginePage *page = pageOf(origin);
    if (!page)
        return QStringLiteral("page did not load");
    // __answer is cleared first because the page is reused and may still hold the previous row's
    // answer. An empty range becomes '', which is false in JavaScript, so no Range header is set.
    // Both values go into one arg() call, which fills the places in a single pass: with chained
    // calls the %20 of an encoded URL could be taken for another place.
    const QString script = QStringLiteral(R"((() => {
        window.__answer = undefined;
        const x = new XMLHttpRequest();
        x.open('GET', %1);
        if (%2) x.setRequestHeader('Range', %2);
        x.onload = () => { window.__answer = x.status + '|' + (x.getResponseHeader('content-range') || '') + '|' + x.responseText; };
        x.onerror = () => { window.__answer = 'failed'; };
        x.send();
    })())")
                               .arg(QStringLiteral("'") + url + QLatin1Char('\''),
                                    range.isEmpty() ? QStringLiteral("''") : QStringLiteral("'") + QString::fromLatin1(range) + QLatin1Char('\''));
    evaluate(page, script);
    QVariant answer;
    (void)QTest::qWaitFor([&] {
        // Undefined arrives as an invalid QVariant, so the wait lasts until onload or onerror has
        // stored a string.
        answer = evaluate(page, QStringLiteral("window.__answer"));
        return answer.isValid();
    }, pageTimeout);
    return answer.isValid() ? answer.toString() : QStringLiteral("no answer");
}

QString mediaURL(const QString &path)
{
    // "my notes #1.txt" becomes "my%20notes%20%231.txt": a bare # would start a fragment and cut
    // the name short. Apostrophes are encoded too, so a path cannot end the quoted string in the
    // script.
    return QStringLiteral("tessaryn-media://") + QString::fromUtf8(QUrl::toPercentEncoding(path, "/"));
}

} // namespace

void MediaSchemeEngineTests::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile video(m_dir.filePath(QStringLiteral("clip.mp4")));
    QVERIFY(video.open(QIODevice::WriteOnly));
    // Twenty different characters, so a body shows which positions were sent: 5-9 gives 56789.
    video.write("0123456789ABCDEFGHIJ");
    QFile notes(m_dir.filePath(QStringLiteral("my notes #1.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("plain words");
    // A folder with a video's name, so that its name alone gives no ground for the refusal.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp4")));
}

void MediaSchemeEngineTests::answersOnlyAllowedPagesAndRegularFiles_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("file"); // relative to the test folder, or absolute
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<QString>("expected");

    const QString allowed = QStringLiteral("mediatest://allowed");
    QTest::newRow("whole file, encoded name") << allowed << "my notes #1.txt" << QByteArray() << "200||plain words";
    QTest::newRow("video, whole") << allowed << "clip.mp4" << QByteArray() << "200||0123456789ABCDEFGHIJ";
    QTest::newRow("video, range") << allowed << "clip.mp4" << QByteArray("bytes=5-9") << "206|bytes 5-9/20|56789";
    QTest::newRow("video, open range") << allowed << "clip.mp4" << QByteArray("bytes=15-") << "206|bytes 15-19/20|FGHIJ";
    QTest::newRow("video, suffix") << allowed << "clip.mp4" << QByteArray("bytes=-3") << "206|bytes 17-19/20|HIJ";
    QTest::newRow("video, end clamped") << allowed << "clip.mp4" << QByteArray("bytes=18-999") << "206|bytes 18-19/20|IJ";
    // Positions run from 0 to 19, so 20 is the first one past the end; 18-999 above still begins
    // inside the file and is cut at 19.
    QTest::newRow("unsatisfiable range") << allowed << "clip.mp4" << QByteArray("bytes=20-") << "failed";
    QTest::newRow("two ranges") << allowed << "clip.mp4" << QByteArray("bytes=0-1,4-5") << "failed";
    QTest::newRow("folder") << allowed << "folder.mp4" << QByteArray() << "failed";
    // Readable but not a regular file, and without an end: a handler that merely opened the path
    // would go on sending zeros.
    QTest::newRow("device") << allowed << "/dev/zero" << QByteArray() << "failed";
    QTest::newRow("missing") << allowed << "gone.png" << QByteArray() << "failed";
    QTest::newRow("another page's request") << "mediatest://other" << "my notes #1.txt" << QByteArray() << "failed";
}

void MediaSchemeEngineTests::answersOnlyAllowedPagesAndRegularFiles()
{
    QFETCH(QString, origin);
    QFETCH(QString, file);
    QFETCH(QByteArray, range);
    QFETCH(QString, expected);
    const QString path = file.startsWith(QLatin1Char('/')) ? file : m_dir.filePath(file);
    QCOMPARE(request(origin, mediaURL(path), range), expected);
}

void MediaSchemeEngineTests::editorPageShowsLocalImages()
{
    // Unequal sides let the final check notice a swapped size.
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    const QString path = m_dir.filePath(QStringLiteral("pic ü.png"));
    QVERIFY(image.save(path));

    // The real editor page, on its own profile with the handler as the app installs it.
    Markloom::MarkloomWebView view{Markloom::MarkloomWebViewConfiguration::Configuration()};
    TessarynMediaSchemeHandler::install(view.page()->profile());
    TessarynMediaSchemeHandler::install(view.page()->profile()); // once per profile
    bool loaded = false;
    connect(view.page(), &QWebEnginePage::loadFinished, this, [&](bool ok) { loaded = ok; });
    QVERIFY(view.loadEditorPage());
    QTRY_VERIFY_WITH_TIMEOUT(loaded, pageTimeout);
    evaluate(view.page(), QStringLiteral("window.__size = undefined; const i = new Image();"
                                         "i.onload = () => { window.__size = i.naturalWidth + 'x' + i.naturalHeight; };"
                                         "i.onerror = () => { window.__size = 'failed'; }; i.src = '%1';")
                              .arg(mediaURL(path)));
    // The page is asked again until it reports 7x5; a load error leaves 'failed', which never
    // matches and fails the comparison at the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view.page(), QStringLiteral("window.__size")).toString(), QStringLiteral("7x5"), pageTimeout);
}

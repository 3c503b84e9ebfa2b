#include "VersionEngineTests.h"

#include "DocumentTestSupport.h"

#include "Features/Versions/VersionBrowser.h"
#include "Features/Versions/VersionBrowserWindow.h"
#include "Features/Versions/VersionPaneEditor.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "UI/Editor/EditorWebViewWarmerProviderPlugin.h"

#include "TestSupport/Contrast.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <memory>
#include <optional>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

void VersionWindowTests::restoresTheChosenVersion()
{
    DocumentFixture fixture;
    FakePage page;
    auto manager = fixture.makeManager(page);
    const QString path = fixture.write("a.md", "version one");
    QVERIFY(fixture.open(*manager, path));
    fixture.versions.snapshot(path, true);
    fixture.advanceClock(301'000);
    page.type(*manager, "version two");
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("version two"));

    QPointer<VersionBrowserWindow> window =
        new VersionBrowserWindow(*manager, path, fixture.versions, QMap<QString, QString>{{"--bg-color", "#202020"}});
    window->show();
    QTRY_VERIFY(window->isLoaded());
    QCOMPARE(window->currentText(), "version two");
    QVERIFY(window->versionList()->count() >= 1); // the snapshot, and the autosave may add one
    QCOMPARE(window->versionList()->currentRow(), 0);
    QCOMPARE(window->palette().color(QPalette::Window), QColor("#202020"));
    // The chosen version is shown against the current text, once its page is ready.
    QTRY_COMPARE(window->versionPane()->text(), "version one");
    QCOMPARE(window->versionPane()->baseline(), std::optional<QString>("version two"));
    QTRY_VERIFY_WITH_TIMEOUT(window->currentPane()->pageReady(), 30000);

    QVERIFY(window->restoreButton()->isEnabled());
    window->restoreButton()->click();
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("version one"));
    QTRY_VERIFY(!window);
    QTRY_COMPARE(page.text, "version one");
}

namespace {
// a.md with one stored version ("a one") under its current text ("a two"), open in a tab.
struct BrowsedFile {
    DocumentFixture fixture;
    FakePage page;
    std::unique_ptr<DocumentManager> manager = fixture.makeManager(page);
    QString a = fixture.write("a.md", "a one");

    bool prepare()
    {
        if (!fixture.open(*manager, a))
            return false;
        fixture.versions.snapshot(a, true);
        fixture.advanceClock(301'000);
        page.type(*manager, "a two");
        return QTest::qWaitFor([&] { return DocumentFixture::read(a) == "a two"; });
    }
};
} // namespace

void VersionWindowTests::restoreActsOnTheBrowsedFileOnly()
{
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    const QString b = browsed.fixture.write("b.md", "b text");
    QPointer<VersionBrowserWindow> window = new VersionBrowserWindow(*browsed.manager, browsed.a, browsed.fixture.versions, std::nullopt);
    window->show();
    QTRY_VERIFY(window->isLoaded());
    QTRY_COMPARE(window->versionPane()->text(), "a one");

    // The tab moves on to b.md; Restore still brings a.md's version back to a.md.
    QVERIFY(browsed.fixture.open(*browsed.manager, b));
    QTRY_VERIFY(window->restoreButton()->isEnabled());
    window->restoreButton()->click();
    QTRY_COMPARE(DocumentFixture::read(browsed.a), QByteArray("a one"));
    QTRY_VERIFY(!window);
    QCOMPARE(DocumentFixture::read(b), QByteArray("b text"));
    QCOMPARE(browsed.page.text, "b text");
    // The text it replaced is kept as a version of a.md.
    QByteArrayList kept;
    for (const auto &version : browsed.fixture.versions.versions(browsed.a))
        kept << DocumentFixture::read(version.storedPath);
    QVERIFY2(kept.contains("a two"), kept.join('|').constData());
}

void VersionWindowTests::browsingAgainReadsTheFileAgain()
{
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    VersionBrowser browser(browsed.fixture.versions);
    bool done = false;
    browser.present(*browsed.manager, std::nullopt, [&] { done = true; });
    QTRY_VERIFY(done);
    auto *window = qobject_cast<VersionBrowserWindow *>(browser.window(browsed.a));
    QVERIFY(window);
    QTRY_VERIFY(window->isLoaded());
    QCOMPARE(window->currentText(), "a two");
    const int listed = window->versions().size();

    // Changed meanwhile (and its old text kept): asking again shows the window as it is now.
    browsed.fixture.advanceClock(301'000);
    browsed.page.type(*browsed.manager, "a three");
    QTRY_COMPARE(DocumentFixture::read(browsed.a), QByteArray("a three"));
    done = false;
    browser.present(*browsed.manager, std::nullopt, [&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(browser.window(browsed.a), window);
    QTRY_COMPARE(window->currentText(), "a three");
    QTRY_VERIFY(window->versions().size() > listed);
}

void VersionWindowTests::windowFollowsItsFileAcrossARename()
{
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    VersionBrowser browser(browsed.fixture.versions);
    bool done = false;
    browser.present(*browsed.manager, std::nullopt, [&] { done = true; });
    QTRY_VERIFY(done);
    QPointer<VersionBrowserWindow> window = qobject_cast<VersionBrowserWindow *>(browser.window(browsed.a));
    QVERIFY(window);
    QTRY_VERIFY(window->isLoaded());

    // The file is renamed while the window is open, and the document follows it.
    const QString c = browsed.fixture.path("c.md");
    QVERIFY(QFile::rename(browsed.a, c));
    browsed.manager->handleFileRenamed(QUrl::fromLocalFile(c));
    QCOMPARE(window->filePath(), c);
    QCOMPARE(window->windowTitle(), QStringLiteral("c"));
    QCOMPARE(browser.sessions(), QStringList{c});

    // Restore brings the version back to the file under its new name, and makes no file under the old one.
    QTRY_VERIFY(window->restoreButton()->isEnabled());
    window->restoreButton()->click();
    QTRY_COMPARE(DocumentFixture::read(c), QByteArray("a one"));
    QTRY_VERIFY(!window);
    QVERIFY(!QFileInfo::exists(browsed.a));
    QTRY_COMPARE(browsed.page.text, "a one");
    QVERIFY(browser.sessions().isEmpty());
}

// The window is opened to see a version: that page loads on its own, and the
// current text's page starts only once the version's page has shown its text.
void VersionWindowTests::theChosenVersionIsShownFirst()
{
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    QPointer<VersionBrowserWindow> window =
        new VersionBrowserWindow(*browsed.manager, browsed.a, browsed.fixture.versions, std::nullopt);
    std::optional<bool> currentRequestedAtPush;
    connect(window->versionPane(), &VersionPaneEditor::pushed, window, [&] {
        if (!currentRequestedAtPush)
            currentRequestedAtPush = window->currentPane()->isPageRequested();
    });
    window->show();
    QTRY_VERIFY(window->versionPane()->isPageRequested());
    QVERIFY(!window->currentPane()->isPageRequested());
    QTRY_VERIFY_WITH_TIMEOUT(window->versionPane()->pageReady(), 30000);
    QTRY_COMPARE(window->versionPane()->text(), "a one");
    QTRY_VERIFY(currentRequestedAtPush.has_value());
    QCOMPARE(*currentRequestedAtPush, false);
    // Once the version's page has painted its text.
    QTRY_VERIFY(window->currentPane()->isPageRequested());
    QTRY_VERIFY_WITH_TIMEOUT(window->currentPane()->pageReady(), 30000);
    QCOMPARE(window->currentPane()->text(), "a two");
    delete window;
}

namespace {
// Notes whether either pane had asked for its page when the window was first painted.
struct FirstPaintWatch : QObject {
    VersionBrowserWindow *window;
    std::optional<bool> pageRequested;
    explicit FirstPaintWatch(VersionBrowserWindow *watched) : window(watched) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !pageRequested)
            pageRequested = window->versionPane()->isPageRequested() || window->currentPane()->isPageRequested();
        return false;
    }
};
} // namespace

// Making and loading a page holds the GUI thread: the window is on the screen first.
void VersionWindowTests::windowIsPaintedBeforeAnyPageStarts()
{
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    QPointer<VersionBrowserWindow> window =
        new VersionBrowserWindow(*browsed.manager, browsed.a, browsed.fixture.versions, std::nullopt);
    FirstPaintWatch watch(window);
    window->show();
    QTRY_VERIFY(watch.pageRequested.has_value());
    QCOMPARE(*watch.pageRequested, false);
    // Then the pages start, and the version is shown.
    QTRY_VERIFY(window->versionPane()->isPageRequested());
    QTRY_VERIFY_WITH_TIMEOUT(window->versionPane()->pageReady(), 30000);
    QTRY_COMPARE(window->versionPane()->text(), "a one");
    QTRY_VERIFY_WITH_TIMEOUT(window->currentPane()->pageReady(), 30000);
    delete window;
}

namespace {
// The text of a page's document, or nothing when it does not answer.
QString pageText(Markloom::MarkloomWebView *view, const QString &script)
{
    // Shared with the callback: an answer that comes after the wait gave up lands here, not
    // in this function's returned frame.
    const auto text = std::make_shared<std::optional<QString>>();
    view->page()->runJavaScript(script, [text](const QVariant &value) { *text = value.toString(); });
    if (!QTest::qWaitFor([&] { return text->has_value(); }, 10000))
        return {};
    return text->value_or(QString());
}
} // namespace

// An editor window keeps a spare editor page loaded for its next tab: the version
// window's first page is that one when it is ready, themed as a page of its own.
void VersionWindowTests::theVersionTakesAReadySparePage()
{
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    QWidget editorWindow;
    editorWindow.show();
    Markloom::MarkloomWebViewPrewarmer spares(&EditorWebViewWarmerProviderPlugin::makeSpareWebView,
                                              [&editorWindow] { return &editorWindow; });
    spares.ensureSpare();
    QTRY_VERIFY_WITH_TIMEOUT(spares.spareIsReady(), 30000);
    QPointer<Markloom::MarkloomWebView> spare = spares.spare();
    int asked = 0;
    QPointer<VersionBrowserWindow> window = new VersionBrowserWindow(
        *browsed.manager, browsed.a, browsed.fixture.versions, QMap<QString, QString>{{"--bg-color", "#202020"}}, nullptr,
        [&] {
            ++asked;
            return spares.dequeue();
        });
    window->show();
    QTRY_VERIFY(window->versionPane()->isPageRequested());
    QCOMPARE(asked, 1);
    QCOMPARE(window->versionPane()->webView(), spare.data());
    QCOMPARE(spare->window(), window.data());
    QTRY_COMPARE(window->versionPane()->text(), "a one");
    // Shown as a difference against the current text: the version's word beside the current one.
    QTRY_VERIFY(pageText(spare, "document.body.innerText").contains("one"));
    QCOMPARE(pageText(spare, "getComputedStyle(document.documentElement).getPropertyValue('--bg-color').trim()"),
             "#202020");
    // The current text's page is one of its own.
    QTRY_VERIFY_WITH_TIMEOUT(window->currentPane()->pageReady(), 30000);
    QVERIFY(window->currentPane()->webView() != spare.data());
    QTRY_COMPARE(pageText(window->currentPane()->webView(), "document.body.innerText").trimmed(), "a two");
    QCOMPARE(asked, 1);
    delete window;
    QVERIFY(!spare);
}

// The current text and the version sit side by side in two equal halves, whichever
// page arrives first.
void VersionWindowTests::bothPagesShareTheWidth()
{
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    QPointer<VersionBrowserWindow> window =
        new VersionBrowserWindow(*browsed.manager, browsed.a, browsed.fixture.versions, std::nullopt);
    window->resize(1120, 760);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(window->currentPane()->pageReady(), 30000);
    QTRY_VERIFY(window->versionPane()->pageReady());
    const int current = window->currentPane()->webView()->width();
    const int version = window->versionPane()->webView()->width();
    QVERIFY2(qAbs(current - version) <= 2, qPrintable(QStringLiteral("%1 against %2").arg(current).arg(version)));
    QVERIFY(current > 300);
    delete window;
}

void VersionWindowTests::textIsReadableOnTheThemesBackground_data()
{
    QTest::addColumn<QVariantMap>("theme");
    QTest::newRow("dark, no text colour") << QVariantMap{{"--bg-color", "#1e1e1e"}};
    QTest::newRow("dark with its text colour") << QVariantMap{{"--bg-color", "#15171c"}, {"--text-color", "#d8dee9"}};
    QTest::newRow("light") << QVariantMap{{"--bg-color", "#fbfaf7"}, {"--text-color", "#222222"}};
    QTest::newRow("no theme colours") << QVariantMap{};
}

// The window paints the theme's background; its titles ("Versions", "Current Document",
// the chosen version's date), the dates in the list and the buttons stay readable on
// it, in dark themes too (they were black on near-black).
void VersionWindowTests::textIsReadableOnTheThemesBackground()
{
    QFETCH(QVariantMap, theme);
    QMap<QString, QString> variables;
    for (auto it = theme.cbegin(); it != theme.cend(); ++it)
        variables.insert(it.key(), it.value().toString());
    BrowsedFile browsed;
    QVERIFY(browsed.prepare());
    std::unique_ptr<VersionBrowserWindow> window = std::make_unique<VersionBrowserWindow>(
        *browsed.manager, browsed.a, browsed.fixture.versions,
        variables.isEmpty() ? std::nullopt : std::optional(variables));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(window->isLoaded());
    QTRY_VERIFY(window->versionList()->count() >= 1);
    const QColor background = window->palette().color(QPalette::Window);
    if (theme.contains("--bg-color"))
        QCOMPARE(background, QColor(theme.value("--bg-color").toString()));

    // Each title as drawn: its strongest pixel against the window's background.
    const QImage shot = window->grab().toImage();
    int titles = 0;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++titles;
        const QRect area(label->mapTo(window.get(), QPoint()) * shot.devicePixelRatio(),
                         label->size() * shot.devicePixelRatio());
        QVERIFY2(TestSupport::strongestContrast(shot, area, background) >= 4.5, qPrintable(label->text()));
    }
    QCOMPARE(titles, 3);
    const QPalette list = window->versionList()->palette();
    QVERIFY(TestSupport::contrastRatio(list.color(QPalette::Text), list.color(QPalette::Base)) >= 4.5);
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        const QPalette colours = button->palette();
        QVERIFY2(TestSupport::contrastRatio(colours.color(QPalette::ButtonText), colours.color(QPalette::Button)) >= 4.5,
                 qPrintable(button->text()));
    }
}

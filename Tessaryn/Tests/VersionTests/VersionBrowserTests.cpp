/*
 * Checks when a version window is opened, reused or refused, and what a version pane sends to its
 * page, without making a real version window. BrowserRig puts a plain QWidget in the window's
 * place and records how many were made and what the file held at that moment. Its present() turns
 * the browser's callback into a call that waits. The pane tests need no rig, since they call
 * static functions on plain values.
 */
#include "VersionTests.h"

#include "DocumentTestSupport.h"

#include "Features/Versions/VersionBrowser.h"
#include "Features/Versions/VersionPaneEditor.h"

#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

// Lets QVariant carry the type, which addColumn and QFETCH need for the baseline column of
// paneCalls().
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// A browser whose windows are plain widgets, counting how many it made.
struct BrowserRig {
    DocumentFixture fixture;
    FakePage page;
    std::unique_ptr<DocumentManager> manager = fixture.makeManager(page);
    VersionBrowser browser{fixture.versions};
    int made = 0;
    QString diskAtOpen;
    BrowserRig()
    {
        browser.setWindowMaker([this](DocumentManager &, const QString &path, const auto &) {
            ++made;
            // Read at the moment the window is made, so a test can tell whether the save came
            // before it.
            diskAtOpen = QString::fromUtf8(DocumentFixture::read(path));
            return new QWidget;
        });
    }
    bool present(const std::optional<QMap<QString, QString>> &theme = std::nullopt)
    {
        bool done = false;
        browser.present(*manager, theme, [&] { done = true; });
        // Spins the event loop until the callback has run, and gives false if it never does within
        // the default timeout; callers therefore wrap the call in QVERIFY.
        return QTest::qWaitFor([&] { return done; });
    }
};
} // namespace

void VersionBrowserTests::oneWindowPerFile()
{
    BrowserRig rig;
    const QString path = rig.fixture.write("a.md", "text");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    const QMap<QString, QString> theme{{"--bg-color", "#102030"}};
    QVERIFY(rig.present(theme));
    QCOMPARE(rig.made, 1);
    QCOMPARE(rig.browser.sessions(), QStringList{path});
    QCOMPARE(rig.browser.paneTheme(), std::optional(theme));
    QWidget *window = rig.browser.window(path);
    QVERIFY(window && window->isVisible());

    // Again while it is open: the same window, nothing new.
    QVERIFY(rig.present());
    QCOMPARE(rig.made, 1);
    QCOMPARE(rig.browser.window(path), window);
    // The second call passed no theme, so the browser holds the latest request's theme, not the
    // one the window was opened with.
    QCOMPARE(rig.browser.paneTheme(), std::nullopt);

    // Closing ends the session; the next present makes a new window.
    window->close();
    QVERIFY(rig.browser.sessions().isEmpty());
    QVERIFY(rig.present());
    QCOMPARE(rig.made, 2);
}

void VersionBrowserTests::draftShowsNothing()
{
    BrowserRig rig;
    rig.manager->newDocument(QUrl(QStringLiteral("tessaryn://draft")));
    // The callback still has to run for a draft: a caller waiting on it must not hang because no
    // window came.
    QVERIFY(rig.present());
    QCOMPARE(rig.made, 0);
    QVERIFY(rig.browser.sessions().isEmpty());
}

void VersionBrowserTests::modifiedDocumentIsSavedFirst_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("onDisk");
    QTest::newRow("writable") << false << "edited";
    QTest::newRow("read-only") << true << "saved";
}

void VersionBrowserTests::modifiedDocumentIsSavedFirst()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, onDisk);
    BrowserRig rig;
    // With autosave on, the edit could reach the disk by itself and the test would not show that
    // present() saved it.
    rig.fixture.defaults.set("autoSaveEnabled", false);
    const QString path = rig.fixture.write("a.md", "saved");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.page.type(*rig.manager, "edited");
    rig.manager->setReadOnly(readOnly);
    QVERIFY(rig.manager->isModified());
    QVERIFY(rig.present());
    QCOMPARE(rig.made, 1);
    // A read-only document keeps its edit in memory: the window is still made, but over the file's
    // "saved" text.
    QCOMPARE(rig.diskAtOpen, onDisk);
}

void VersionBrowserTests::paneCalls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("baseline");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QVariantList>("arguments");
    QTest::newRow("no baseline") << "now" << std::optional<QString>() << "setMarkdown"
                                 << QVariantList{"now", "", "top"};
    // A baseline equal to the text leaves nothing to compare, so the plain call is expected, just
    // as without a baseline.
    QTest::newRow("same text") << "same" << std::optional<QString>("same") << "setMarkdown"
                               << QVariantList{"same", "", "top"};
    // The baseline goes first: text "old" against baseline "new" gives the arguments "new", "old".
    QTest::newRow("different") << "old" << std::optional<QString>("new") << "setMarkdownDiff"
                               << QVariantList{"new", "old"};
}

void VersionBrowserTests::paneCalls()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, baseline);
    QFETCH(QString, first);
    QFETCH(QVariantList, arguments);
    const auto calls = VersionPaneEditor::pushCalls(text, baseline);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).first, first);
    QCOMPARE(calls.at(0).second, arguments);
    // Locking the page comes second in each row, after the text has been set.
    QCOMPARE(calls.at(1).first, "setReadOnly");
    QCOMPARE(calls.at(1).second, QVariantList{true});
}

void VersionBrowserTests::paneConfiguration()
{
    QCOMPARE(VersionPaneEditor::pageConfiguration(std::nullopt), QVariantMap());
    const QVariantMap config = VersionPaneEditor::pageConfiguration(QMap<QString, QString>{{"--bg-color", "#fff"}});
    // The page gets the map of variables itself under "activeThemeID", not a theme's id.
    QCOMPARE(config.value("settings").toMap().value("activeThemeID").toMap(), (QVariantMap{{"--bg-color", "#fff"}}));
}

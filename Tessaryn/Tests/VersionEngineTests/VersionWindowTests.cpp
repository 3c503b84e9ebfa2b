#include "VersionEngineTests.h"

#include "DocumentTestSupport.h"

#include "Features/Versions/VersionBrowserWindow.h"
#include "Features/Versions/VersionPaneEditor.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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

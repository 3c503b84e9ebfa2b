/*
 * Checks which kind of view a tab's address leads to and which address that view is given. Kinds
 * pass through the data table as int and are cast back for the comparison, which covers kind and
 * address together.
 */
#include "WorkspaceTests.h"

#include "Core/Workspace/TabContent.h"

#include <QTest>

using namespace Tessaryn;

void TabContentTests::choice_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QUrl>("shown");
    const auto file = [](const QString &path) { return QUrl::fromLocalFile(path); };
    QTest::newRow("empty tab") << QUrl("tessaryn://empty") << int(TabContentKind::startPage) << QUrl("tessaryn://empty");
    QTest::newRow("draft") << QUrl("tessaryn://draft") << int(TabContentKind::editor) << QUrl("tessaryn://draft");
    // The editor keeps the fragment, which names a heading. The PDF row below loses its "#page=2".
    QTest::newRow("markdown with heading")
        << QUrl("file:///w/a.md#intro") << int(TabContentKind::editor) << QUrl("file:///w/a.md#intro");
    // A missing or unknown extension falls back to the editor, while a known type without a view
    // of its own, such as the zip file below, goes to the preview.
    QTest::newRow("no extension") << file("/w/README") << int(TabContentKind::editor) << file("/w/README");
    QTest::newRow("unknown extension") << file("/w/a.zzqx") << int(TabContentKind::editor) << file("/w/a.zzqx");
    QTest::newRow("pdf with page") << QUrl("file:///w/a.pdf#page=2") << int(TabContentKind::pdf) << file("/w/a.pdf");
    QTest::newRow("image") << file("/w/a.PNG") << int(TabContentKind::image) << file("/w/a.PNG");
    QTest::newRow("movie") << file("/w/a.mov") << int(TabContentKind::movie) << file("/w/a.mov");
    // Sound has no kind of its own and shares the movie's.
    QTest::newRow("sound") << file("/w/a.mp3") << int(TabContentKind::movie) << file("/w/a.mp3");
    // Any audio or video type plays, not only the extensions the sidebar lists.
    for (const char *name : {"a.ogg", "a.opus", "a.m4a", "a.FLAC", "a.mpeg", "a.3gp"})
        QTest::newRow(name) << file(QStringLiteral("/w/") + QLatin1String(name)) << int(TabContentKind::movie)
                            << file(QStringLiteral("/w/") + QLatin1String(name));
    // The trailing "/" marks the address as a folder; without it "folder" would read like the file
    // without extension above.
    QTest::newRow("folder") << file("/w/folder/") << int(TabContentKind::preview) << file("/w/folder/");
    QTest::newRow("other known type") << file("/w/a.zip") << int(TabContentKind::preview) << file("/w/a.zip");
    QTest::newRow("web address") << QUrl("https://example.com/a") << int(TabContentKind::preview)
                                 << QUrl("https://example.com/a");
}

void TabContentTests::choice()
{
    QFETCH(QUrl, address);
    QFETCH(int, kind);
    QFETCH(QUrl, shown);
    QCOMPARE(tabContentFor(address), (TabContent{TabContentKind(kind), shown}));
}

/*
 * Checks how a file's name or address decides whether it can be edited, opens in the application,
 * passes the file filter or is offered by the Open panel. Tests with a table run once for each row
 * that their _data function adds, fetching the columns by name. Where settings matter, an
 * AppSettings is built over defaults kept in a temporary directory, and switches are then changed
 * through the defaults object, so the settings must reflect values set after they were built.
 */
#include "DocumentTests.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Models/DraftAddress.h"
#include "Core/Models/EditorFileType.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

void FileTypesTests::editableAndInApp_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("inApp");
    // Builds a file address from a path without creating anything, so the rows expect an answer
    // for files that are not on the disk.
    auto file = [](const char *path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    QTest::newRow("markdown, upper case") << file("/n/notes.MD") << true << true;
    QTest::newRow("mdx") << file("/n/page.mdx") << true << true;
    QTest::newRow("no extension") << file("/n/README") << true << true;
    // An extension nobody knows is expected to act like a missing one: the file opens as editable
    // text.
    QTest::newRow("unknown extension") << file("/n/x.zqxjv") << true << true;
    QTest::newRow("image") << file("/n/photo.png") << false << true;
    QTest::newRow("audio") << file("/n/a.flac") << false << true;
    QTest::newRow("pdf") << file("/n/a.pdf") << false << true;
    QTest::newRow("zip archive") << file("/n/a.zip") << false << false;
    // The trailing slash makes this a directory, so the .md at the end of its name must not count.
    QTest::newRow("folder named .md") << QUrl(QStringLiteral("file:///n/folder.md/")) << false << false;
    QTest::newRow("draft address") << draftTabURL() << true << true;
    QTest::newRow("empty-tab address") << QUrl(QStringLiteral("tessaryn://empty")) << false << false;
    // The .md ending is not enough by itself: under a web address the same ending is refused both
    // ways.
    QTest::newRow("web address") << QUrl(QStringLiteral("https://example.org/a.md")) << false << false;
}

void FileTypesTests::editableAndInApp()
{
    QFETCH(QUrl, url);
    QFETCH(bool, editable);
    QFETCH(bool, inApp);
    QCOMPARE(DocumentFileTypes::isEditable(url), editable);
    QCOMPARE(DocumentFileTypes::opensInApp(url), inApp);
}

void FileTypesTests::switchesWidenTheSidebarAndOpenPanel()
{
    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
    const AppSettings settings(defaults);
    // Fallbacks: everything on.
    QCOMPARE(DocumentFileTypes::openPanelTypes(settings).size(), 5);
    QVERIFY(DocumentFileTypes::getFileFilter(settings).allowedExtensions->contains(QStringLiteral("png")));

    // These three switches take the panel from five types to two, and the two left must come in
    // this order, Markdown before plain text.
    defaults.set(QStringLiteral("labs.appAllowsImages"), false);
    defaults.set(QStringLiteral("labs.appAllowsVideo"), false);
    defaults.set(QStringLiteral("labs.appAllowsPDFs"), false);
    const auto types = DocumentFileTypes::openPanelTypes(settings);
    QCOMPARE(types.size(), 2);
    QCOMPARE(types.at(0).mimeType, QStringLiteral("text/markdown"));
    QCOMPARE(types.at(1).mimeType, QStringLiteral("text/plain"));
    const Zorvel::FileFilter filter = DocumentFileTypes::getFileFilter(settings);
    QVERIFY(filter.hidesHidden);
    // With the media switched off, the filter must allow exactly the editable extensions, so png,
    // found above, has to be gone and no editable type may be lost with it.
    QCOMPARE(*filter.allowedExtensions, DocumentFileTypes::editable());
    QVERIFY(filter.excludeRules.isEmpty());
}

void FileTypesTests::soundAndVideoByType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("audiovisual");
    QTest::newRow("Ogg sound") << "a.ogg" << true;
    QTest::newRow("Opus") << "a.opus" << true;
    QTest::newRow("MPEG video") << "a.mpeg" << true;
    QTest::newRow("3GP") << "a.3gp" << true;
    QTest::newRow("Ogg video") << "a.ogv" << true;
    QTest::newRow("MP4, upper case") << "a.MP4" << true;
    QTest::newRow("FLAC") << "a.flac" << true;
    QTest::newRow("translation source (also an MPEG stream's extension)") << "a.ts" << false;
    QTest::newRow("picture") << "a.png" << false;
    QTest::newRow("archive") << "a.zip" << false;
}

// Every place that asks whether a file is sound or video gets the same answer:
// the viewer choice, links, the sidebar's and index's filter and the Open panel.
void FileTypesTests::soundAndVideoByType()
{
    QFETCH(QString, name);
    QFETCH(bool, audiovisual);
    QCOMPARE(DocumentFileTypes::isAudiovisual(name), audiovisual);
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/n/") + name);
    // Checked in one direction only: a.png is not audiovisual and yet opens in the application, so
    // a false here says nothing about opensInApp.
    if (audiovisual)
        QVERIFY(DocumentFileTypes::opensInApp(file));

    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
    const AppSettings settings(defaults);
    // With images left on, a.png would pass the filter as a picture and the comparison with
    // audiovisual would fail for that row.
    defaults.set(QStringLiteral("labs.appAllowsImages"), false);
    QCOMPARE(DocumentFileTypes::getFileFilter(settings).includes(name, false), audiovisual);
    const QList<OpenPanelType> types = DocumentFileTypes::openPanelTypes(settings);
    const auto video = std::find_if(types.cbegin(), types.cend(),
                                    [](const OpenPanelType &type) { return type.mimeType == QLatin1String("video/*"); });
    QVERIFY(video != types.cend());
    // The patterns are in lower case, so the part after the last dot is lowered first: a.MP4 looks
    // for *.mp4.
    QCOMPARE(video->patterns.contains(QStringLiteral("*.") + name.section(u'.', -1).toLower()), audiovisual);
}

void FileTypesTests::editorExtensionsLeaveOutMdx()
{
    // An mdx file can be edited, as the first table shows, but its extension is not in this list.
    QVERIFY(!EditorFileType::extensions().contains(QStringLiteral("mdx")));
    QCOMPARE(EditorFileType::extensions().size(), 4);
    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("d.json")));
    AppSettings settings(defaults);
    QVERIFY(EditorFileType::hiddenExtensions(settings).isEmpty());
    // The list of hidden extensions is empty until this switch is set, and then it is exactly the
    // Markdown ones.
    defaults.set(QStringLiteral("hideMarkdownExtensions"), true);
    QCOMPARE(EditorFileType::hiddenExtensions(settings), EditorFileType::markdownExtensions());
}

#include "FileKindJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "OutsideWorldSteps.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

#include <dirent.h>

namespace {

// The file's bytes as a digest: large files are compared byte for byte without holding them.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// Writes a note the editor cannot take: one byte over the largest file it edits (sparse,
// so it takes no disk), or 60 MB of sentences on one line ("line") or on lines without a
// blank line between them ("lines").
void writeLargeNote(const QString &path, const QString &shape)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (shape == QLatin1String("sparse")) {
        QVERIFY(file.write("# Big\n") > 0);
        QVERIFY(file.resize(qint64(256) * 1024 * 1024 + 1));
        return;
    }
    const QByteArray sentence = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.";
    const QByteArray separator = shape == QLatin1String("line") ? " " : "\n";
    QByteArray chunk;
    while (chunk.size() < 1024 * 1024)
        chunk += sentence + separator;
    for (int written = 0; written < 60; ++written)
        QCOMPARE(file.write(chunk), chunk.size());
    QVERIFY(file.write("End.\n") > 0);
}

} // namespace

void FileKindJourneys::fileTooLargeToEditSaysWhyInItsTab_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("reason");
    const QString tooLarge = QStringLiteral("This file is too large to edit.");
    const QString blockTooLong = QString::fromUtf8(longParagraphReason);
    // One byte over what the editor takes; sparse, so it takes no disk.
    QTest::newRow("too large to edit") << "sparse" << tooLarge;
    // 60 MB of text the editor page would have to read and lay out as one block.
    QTest::newRow("one line of 60 MB") << "line" << blockTooLong;
    QTest::newRow("one paragraph of 60 MB in many lines") << "lines" << blockTooLong;
}

// A note the editor cannot take says why in its tab, decided before any of it reaches the
// page; a key typed there changes nothing, and Quit leaves the file as it was.
void FileKindJourneys::fileTooLargeToEditSaysWhyInItsTab()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Opening from the tree needs xdotool and an X display.");
    QFETCH(QString, shape);
    QFETCH(QString, reason);
    const QString big = notesFolder() + QStringLiteral("/big.md");
    writeLargeNote(big, shape);
    if (QTest::currentTestFailed())
        return;
    const QByteArray digest = fileDigest(big);
    QVERIFY(!digest.isEmpty());
    const qint64 size = QFileInfo(big).size();
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md"), QStringLiteral("big.md")});
    if (QTest::currentTestFailed())
        return;
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("big.md"));
    QVERIFY2(!row.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(row.center(), 2));
    QVERIFY2(waitForToast(app, QStringLiteral("Can’t open “big.md”"), reason), qPrintable(app.lastState()));

    // Once the toast has gone, the tab still says why it shows no text.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("toasts")).toArray().isEmpty(); }),
             qPrintable(app.lastState()));
    const QJsonArray layout = app.state().value(QStringLiteral("layout")).toArray();
    QCOMPARE(tabTitles(layout.first()), QStringList{QStringLiteral("big.md")});
    const QJsonArray shown = shownPanes(app);
    QCOMPARE(shown.size(), 1);
    const QJsonObject content = shown[0].toObject().value(QStringLiteral("content")).toObject();
    QCOMPARE(content.value(QStringLiteral("notice")).toString(), QStringLiteral("Can’t open “big.md”"));
    QCOMPARE(content.value(QStringLiteral("noticeDetail")).toString(), reason);

    // A click into the tab and a key typed there, then Quit: the file stays as it was.
    const QRect pane = app.locate(QStringLiteral("pane"));
    QVERIFY2(!pane.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(pane.center()));
    QVERIFY(app.typeText(QStringLiteral("x")));
    app.screenshot(QStringLiteral("5c-too-large-tab-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end at Quit");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(QFileInfo(big).size(), size);
    QCOMPARE(fileDigest(big), digest);
}

// A note clipped from the web: a heading, a paragraph and a picture of some 640 KB
// embedded as a data address. It opens with its text and its picture, takes a key, and
// keeps the picture byte for byte.
void FileKindJourneys::pictureEmbeddedAsDataAddressOpensAndEdits()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    // Noise, which PNG cannot make smaller.
    QImage picture(470, 470, QImage::Format_RGB32);
    QRandomGenerator noise(92);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, noise.generate() | 0xff000000u);
    }
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    QVERIFY2(png.size() > 600 * 1024, qPrintable(QString::number(png.size())));
    const QByteArray picturePart = "![photo](data:image/png;base64," + png.toBase64() + ")\n";
    const QString photo = notesFolder() + QStringLiteral("/photo.md");
    writeFile(photo, "# Photo note\n\nTaken on the hill.\n\n" + picturePart);

    AppSession app;
    QVERIFY2(app.launch({photo}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == photo; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Taken on the hill.")), qPrintable(app.lastState()));
    const QJsonArray shown = shownPanes(app);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("notice")).toString(), QString());
    QVERIFY2(!pageElement(app, QStringLiteral("img[src^=\"data:image/png\"]")).isEmpty(), "the page does not show the picture");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Taken on the hill.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End")}));
    QVERIFY(app.typeText(QStringLiteral(" Clear sky.")));
    const QByteArray expected = "# Photo note\n\nTaken on the hill. Clear sky.\n\n" + picturePart;
    QVERIFY2(fileBecomes(photo, expected), readFile(photo).left(200).constData());
    app.screenshot(QStringLiteral("photo-note"));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end at Quit");
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(readFile(photo) == expected);
}

// What the user pastes opens again: a log of 150 KB on one line, pasted from another
// program's clipboard, is written by autosave, and after Quit the next launch shows
// the note with every byte of it.
void FileKindJourneys::longLinePastedOpensAgainAfterQuit()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the text comes from another program's clipboard.");
    QByteArray line;
    for (int request = 0; line.size() < 150 * 1024; ++request)
        line += "INFO request " + QByteArray::number(request) + " served in 12 ms from host seven; ";
    line.chop(2);
    const QString copied = filePath(QStringLiteral("copied.log"));
    writeFile(copied, line);
    ClipboardContent clipboard(copied, QStringLiteral("UTF8_STRING"));
    QVERIFY2(waitUntil([] { return ClipboardContent::offers(QStringLiteral("UTF8_STRING")); }, 30000), "the clipboard does not offer the text");

    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("Return"), QStringLiteral("ctrl+v")}));
    const QByteArray expected = alphaText + "\n" + line + "\n";
    QVERIFY2(fileBecomes(alpha, expected), readFile(alpha).left(300).constData());
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end at Quit");
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(readFile(alpha) == expected);

    // The next launch brings the tab back with the text, not a notice.
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("INFO request 2000 served")), qPrintable(app.lastState()));
    const QJsonArray shown = shownPanes(app);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("notice")).toString(), QString());
    app.screenshot(QStringLiteral("long-line-pasted-reopened"));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end at Quit");
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(readFile(alpha) == expected);
}

void FileKindJourneys::unreadableFileOpenedOverANoteSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("making"); // a shell command writing the file at $1
    QTest::addColumn<QString>("reason");
    // One byte over what the editor takes; sparse, so it takes no disk.
    QTest::newRow("too large to edit") << "big.md" << "printf '# Big\\n' > \"$1\" && truncate -s 268435457 \"$1\""
                                       << QString::fromUtf8("This file is too large to edit.");
    QTest::newRow("not text") << "scan.md" << "printf '# Scan \\377\\376\\n' > \"$1\""
                              << QString::fromUtf8("This file isn’t text.");
}

// A tab showing a note, sent to a file it cannot show by a click in the tree, kept the
// note's text under the new file's title, unwatched, where typing reached no file or
// the wrong one. It says why in place of the text, keys typed there change no file, and
// Back brings the note back, to be edited as before.
void FileKindJourneys::unreadableFileOpenedOverANoteSaysWhy()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Clicking and typing need xdotool and an X display.");
    QFETCH(QString, name);
    QFETCH(QString, making);
    QFETCH(QString, reason);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString unreadable = notesFolder() + QLatin1Char('/') + name;
    shell(making, {unreadable});
    const QByteArray unreadableDigest = fileDigest(unreadable);
    QVERIFY(!unreadableDigest.isEmpty());
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md"), name});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("alpha.md"), alpha, QStringLiteral("Second paragraph of alpha."));
    if (QTest::currentTestFailed())
        return;

    // The user types into the note and at once clicks the other file in the tree.
    const QRect row = app.locate(QStringLiteral("treeRow"), name);
    QVERIFY2(!row.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed first.")));
    QVERIFY(app.click(row.center()));
    const QString cannotOpen = QString::fromUtf8("Can’t open “%1”").arg(name);
    QVERIFY2(waitForToast(app, cannotOpen, reason), qPrintable(app.lastState()));
    // The tab says why under the file's title, in place of the note.
    QJsonObject content;
    QVERIFY2(waitUntil([&] {
                 const QJsonArray shown = shownPanes(app);
                 content = shown.size() == 1 ? shown[0].toObject().value(QStringLiteral("content")).toObject() : QJsonObject();
                 return content.value(QStringLiteral("notice")).toString() == cannotOpen;
             }, 60000),
             QJsonDocument(content).toJson().constData());
    QCOMPARE(content.value(QStringLiteral("noticeDetail")).toString(), reason);
    QCOMPARE(tabTitles(app.state().value(QStringLiteral("layout")).toArray().first()), QStringList{name});

    // The user clicks into the tab and types: no file changes.
    const QRect pane = app.locate(QStringLiteral("pane"));
    QVERIFY2(!pane.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(pane.center()));
    QVERIFY(app.typeText(QStringLiteral("Typed here.")));
    app.screenshot(QStringLiteral("5d-unreadable-over-note-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));

    // Back shows the note with its own text, and it is edited and saved as before.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+bracketleft")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha. Typed first.")), qPrintable(app.lastState()));
    QVERIFY2(!app.editorText().contains(QStringLiteral("Typed here")), qPrintable(app.editorText()));
    const QByteArray typedFirst = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha. Typed first.\n";
    QCOMPARE(readFile(alpha), typedFirst);
    QCOMPARE(fileDigest(unreadable), unreadableDigest);
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Back again.")));
    const QByteArray edited = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha. Typed first. Back again.\n";
    QVERIFY2(waitUntil([&] { return readFile(alpha) == edited; }, 60000), readFile(alpha).constData());
    QCOMPARE(fileDigest(unreadable), unreadableDigest);
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/beta.md")), betaText);
}

void FileKindJourneys::damagedDatabaseAndSettingsAreKeptAsideAndToldOnce()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering the alerts with the mouse needs xdotool and an X display.");
    AppSession app;
    QByteArray notADatabase(8192, '\0');
    for (int i = 0; i < notADatabase.size(); ++i)
        notADatabase[i] = char((i * 131 + 7) % 251);
    writeFile(app.databasePath(), notADatabase);
    const QString settings = app.home() + QStringLiteral("/xdg_config_home/Tessaryn/defaults.json");
    const QByteArray oneTrailingComma = "{\n  \"editor.fontSize\": {\"type\": \"integer\", \"value\": 17},\n}\n";
    writeFile(settings, oneTrailingComma);
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    const QString keptDatabase = app.databasePath() + QStringLiteral(".damaged-") + day;
    const QString keptSettings = settings + QStringLiteral(".damaged-") + day;

    // Both damaged files are kept aside, and the user is told where.
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    for (const QString &kept : {keptDatabase, keptSettings}) {
        const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), kept);
        QVERIFY2(!alert.isEmpty(), qPrintable(app.lastState()));
        app.screenshot(QStringLiteral("damaged-files"));
        QVERIFY(pressButton(app, alert, QStringLiteral("OK")));
    }
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QCOMPARE(readFile(keptDatabase), notADatabase);
    QCOMPARE(readFile(keptSettings), oneTrailingComma);

    // The folder added now is kept in the new database.
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.quit")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForExit(), "the application did not quit");

    // The next launch finds it, and has nothing more to tell.
    QVERIFY2(app.launch(), "the application did not open its automation socket again");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("alpha.md")}); }),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("damaged-files-relaunched"));
    QVERIFY2(dialogs(app).isEmpty(), qPrintable(app.lastState()));
    QCOMPARE(QDir(QFileInfo(app.databasePath()).path()).entryList({QStringLiteral("app.sqlite.damaged-*")}, QDir::Files),
             QStringList{QFileInfo(keptDatabase).fileName()});
}

void FileKindJourneys::fileThatIsNotRegularIsRefusedAndQuitEnds()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Opening from the tree needs xdotool and an X display.");
    // A named pipe nobody writes, and a note that is a link to a device without end.
    const QString pipe = notesFolder() + QStringLiteral("/pipe.md");
    const QString zero = notesFolder() + QStringLiteral("/zero.md");
    shell(QStringLiteral("mkfifo \"$1\" && ln -s /dev/zero \"$2\""), {pipe, zero});
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("pipe.md"), QStringLiteral("zero.md")});
    if (QTest::currentTestFailed())
        return;

    // Each is refused at once with the reason; neither is read.
    const std::pair<QString, QString> refused[] = {{QStringLiteral("pipe.md"), QStringLiteral("This is a named pipe, not a regular file.")},
                                                   {QStringLiteral("zero.md"), QStringLiteral("This is a device, not a regular file.")}};
    for (const auto &[name, reason] : refused) {
        QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), name).center(), 2));
        QVERIFY2(waitForToast(app, QStringLiteral("Can’t open “%1”").arg(name), reason), qPrintable(app.lastState()));
    }
    app.screenshot(QStringLiteral("9-not-regular-refused"));
    // The other notes still open, and Quit ends the application: no read is left waiting.
    openFromTree(app, QStringLiteral("alpha.md"), notesFolder() + QStringLiteral("/alpha.md"), QStringLiteral("Second paragraph of alpha."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end after Quit");
}

#include "OutsideWorldJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "TestSupport/StandInOpener.h"
#include "WriteAfterRename.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>

namespace {


// The names in a folder as the file system has them (bytes), sorted.
QList<QByteArray> namesIn(const QString &folder)
{
    QList<QByteArray> names;
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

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

// Runs a shell command line, as a user at a terminal does, with the arguments as $1, $2...
void shell(const QString &script, const QStringList &arguments = {})
{
    QProcess shell;
    shell.start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments);
    QVERIFY(shell.waitForFinished(30000));
    QCOMPARE(shell.exitCode(), 0);
}

enum class Write { inPlace, atomically };

// Another program writes the file: in place (truncated and written, as a shell
// redirection does), or atomically (a new file renamed over it, as many editors save).
void anotherProgramWrites(const QString &path, const QByteArray &text, Write how)
{
    const QString script = how == Write::inPlace ? QStringLiteral("printf '%s' \"$1\" > \"$2\"")
                                                 : QStringLiteral("printf '%s' \"$1\" > \"$2.new\" && mv \"$2.new\" \"$2\"");
    shell(script, {QString::fromUtf8(text), path});
}

// With automatic saving turned off, launches, adds the notes folder, opens alpha and
// types at its end: the typed text stays unsaved until the user saves.
void typeUnsavedIntoAlpha(AppSession &app, const QString &folder, const QString &typed)
{
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, folder);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.lastState()));
}

// The question about a file changed on disk, with its texts and buttons checked.
QJsonObject waitForExternalChangeQuestion(AppSession &app)
{
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("File Changed on Disk"));
    if (alert.isEmpty())
        return alert;
    if (alert.value(QStringLiteral("informativeText")).toString() != QLatin1String("This file was modified by another application.")
        || buttonTexts(alert) != QStringList{QStringLiteral("Reload"), QStringLiteral("Always Reload"), QStringLiteral("Keep Mine")})
        return {};
    return alert;
}

bool versionHolds(AppSession &app, const QByteArray &text)
{
    const QList<QByteArray> versions = storedVersions(app);
    return std::any_of(versions.cbegin(), versions.cend(), [&](const QByteArray &version) { return version.contains(text); });
}

QStringList tabTitles(const QJsonValue &pane)
{
    QStringList titles;
    for (const QJsonValue &tab : pane.toObject().value(QStringLiteral("tabs")).toArray())
        titles << tab.toObject().value(QStringLiteral("title")).toString();
    return titles;
}

// A PDF's text as the standard tool extracts it, on one line.
QString pdfText(const QString &path)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!extract.waitForFinished(60000))
        return {};
    return QString::fromUtf8(extract.readAllStandardOutput()).simplified();
}

// Where a dropped picture lands in a note: the Markdown image links it holds, with the text
// just before each.
QStringList imageLinksAfter(const QByteArray &markdown)
{
    static const QRegularExpression link(QStringLiteral(R"((\S*)!\[([^\]]*)\]\(<?([^)>]+)>?\))"));
    QStringList found;
    for (auto it = link.globalMatch(QString::fromUtf8(markdown)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << match.captured(1) + QLatin1Char('|') + match.captured(2);
    }
    return found;
}

} // namespace

void OutsideWorldJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    writeNotes(notesFolder());
}

QString OutsideWorldJourneys::notesFolder() const { return m_files.filePath(QStringLiteral("Notes")); }

void OutsideWorldJourneys::anotherProgramRewritesACleanOpenFile()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering with the mouse needs xdotool and an X display.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // Rewritten in place: by default the user is asked, though nothing is unsaved.
    const QByteArray rewritten = "# Alpha\n\nRewritten by another program.\n";
    anotherProgramWrites(alpha, rewritten, Write::inPlace);
    QJsonObject question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("5-question"));
    // Keep Mine: the editor keeps its text; with nothing unsaved nothing is written back.
    QVERIFY(pressButton(app, question, QStringLiteral("Keep Mine")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY(app.editorText().contains(QStringLiteral("Second paragraph of alpha.")));
    QCOMPARE(readFile(alpha), rewritten);

    // Replaced atomically: asked again; Reload shows the file's new text.
    const QByteArray replaced = "# Alpha\n\nReplaced by another program.\n";
    anotherProgramWrites(alpha, replaced, Write::atomically);
    question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Replaced by another program.")), qPrintable(app.lastState()));
    QVERIFY(!app.editorText().contains(QStringLiteral("Second paragraph of alpha.")));
    QCOMPARE(readFile(alpha), replaced);

    // Always Reload: reloads and remembers the choice in the settings...
    const QByteArray third = "# Alpha\n\nThird version.\n";
    anotherProgramWrites(alpha, third, Write::inPlace);
    question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Always Reload")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Third version.")), qPrintable(app.lastState()));
    QVERIFY(waitUntil([&] { return app.userDefault(QStringLiteral("externalChangePolicy")) == QJsonValue(QStringLiteral("reload")); }, 60000));

    // ...so the next change, atomic or not, is shown without a question.
    const QByteArray fourth = "# Alpha\n\nFourth version, reloaded unasked.\n";
    anotherProgramWrites(alpha, fourth, Write::atomically);
    QVERIFY2(app.waitForEditorText(QStringLiteral("Fourth version, reloaded unasked.")), qPrintable(app.lastState()));
    QVERIFY2(dialogs(app).isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("5-outside-change"));
    QCOMPARE(readFile(alpha), fourth);
    // Every text another program wrote is kept in the file's history.
    QVERIFY(waitUntil([&] { return storedVersions(app).contains(fourth); }, 60000));
    for (const QByteArray &text : {rewritten, replaced, third})
        QVERIFY2(storedVersions(app).contains(text), text.constData());
}

void OutsideWorldJourneys::anotherProgramRewritesAFileWithUnsavedEdits()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    typeUnsavedIntoAlpha(app, notesFolder(), QStringLiteral(" Mine, unsaved."));
    if (QTest::currentTestFailed())
        return;

    // Another program writes while the edits are unsaved: the question comes as for a clean file.
    const QByteArray theirs = "# Alpha\n\nTheirs, written meanwhile.\n";
    anotherProgramWrites(alpha, theirs, Write::inPlace);
    QJsonObject question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("5-unsaved-question"));
    // Keep Mine: the typed text stays in the editor; the file is theirs until the user saves.
    QVERIFY(pressButton(app, question, QStringLiteral("Keep Mine")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY(app.editorText().contains(QStringLiteral("alpha. Mine, unsaved.")));
    QCOMPARE(readFile(alpha), theirs);
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(alpha).contains("alpha. Mine, unsaved."); }, 60000), readFile(alpha).constData());
    QVERIFY(!readFile(alpha).contains("Theirs"));

    // Unsaved again, and this time the user takes the file's text: theirs shows, and
    // what was typed is not lost but kept in the file's history.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Second thoughts.")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second thoughts.")), qPrintable(app.lastState()));
    const QByteArray theirsAgain = "# Alpha\n\nTheirs again, replacing the file.\n";
    anotherProgramWrites(alpha, theirsAgain, Write::atomically);
    question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs again, replacing the file.")), qPrintable(app.lastState()));
    QVERIFY(!app.editorText().contains(QStringLiteral("Second thoughts.")));
    app.screenshot(QStringLiteral("5-unsaved-reloaded"));
    QCOMPARE(readFile(alpha), theirsAgain);
    QVERIFY2(waitUntil([&] { return versionHolds(app, "Mine, unsaved. Second thoughts."); }, 60000),
             "the discarded edits are not in the history");
}

void OutsideWorldJourneys::aChangeRightAfterASaveIsNotMissed()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    typeUnsavedIntoAlpha(app, notesFolder(), QStringLiteral(" Mine, saved."));
    if (QTest::currentTestFailed())
        return;

    // Another program writes the file the moment the save has put it in place.
    const QByteArray theirs = "# Alpha\n\nTheirs, right after the save.\n";
    WriteAfterRename other(alpha, theirs);
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return other.wrote(); }, 60000), "the save never put a new file in place");
    const QJsonObject question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs, right after the save.")), qPrintable(app.editorText()));
    QCOMPARE(readFile(alpha), theirs);
}

void OutsideWorldJourneys::anotherProgramLeavesWhatTheEditorCannotRead()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    typeUnsavedIntoAlpha(app, notesFolder(), QStringLiteral(" Mine, unsaved."));
    if (QTest::currentTestFailed())
        return;
    const QByteArray mine = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha. Mine, unsaved.\n";

    // Another program replaces the file with bytes that are not text: the question comes,
    // Reload says why it cannot show them, and a save asks again instead of writing over them.
    shell(QStringLiteral("printf '# Theirs \\377\\376\\n' > \"$1.new\" && mv \"$1.new\" \"$1\""), {alpha});
    const QByteArray notText = "# Theirs \xff\xfe\n";
    QCOMPARE(readFile(alpha), notText);
    QJsonObject question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(waitForToast(app, QStringLiteral("Can’t open “alpha.md”"), QStringLiteral("This file isn’t text.")),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("5b-not-text-reload"));
    QVERIFY(app.editorText().contains(QStringLiteral("alpha. Mine, unsaved.")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QCOMPARE(readFile(alpha), notText);
    // Keep Mine, then Save: the typed text is written over them.
    QVERIFY(pressButton(app, question, QStringLiteral("Keep Mine")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(alpha) == mine; }, 60000), readFile(alpha).constData());

    // Typed again, and then it leaves a file too large to edit (sparse): the same
    // question, and Save writes nothing over it until the user keeps their text.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Again.")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Mine, unsaved. Again.")), qPrintable(app.lastState()));
    const QByteArray again = "# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha. Mine, unsaved. Again.\n";
    shell(QStringLiteral("printf '# Theirs, large\\n' > \"$1.new\" && truncate -s 268435457 \"$1.new\" && mv \"$1.new\" \"$1\""),
          {alpha});
    question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(waitForToast(app, QStringLiteral("Can’t open “alpha.md”"), QStringLiteral("This file is too large to edit.")),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("5b-too-large-reload"));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QCOMPARE(QFileInfo(alpha).size(), qint64(268435457));
    QVERIFY(pressButton(app, question, QStringLiteral("Keep Mine")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return QFileInfo(alpha).size() == again.size() && readFile(alpha) == again; }, 60000),
             qPrintable(QString::number(QFileInfo(alpha).size())));
}

void OutsideWorldJourneys::fileTooLargeToEditSaysWhyInItsTab_data()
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
void OutsideWorldJourneys::fileTooLargeToEditSaysWhyInItsTab()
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
void OutsideWorldJourneys::pictureEmbeddedAsDataAddressOpensAndEdits()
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
void OutsideWorldJourneys::longLinePastedOpensAgainAfterQuit()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the text comes from another program's clipboard.");
    QByteArray line;
    for (int request = 0; line.size() < 150 * 1024; ++request)
        line += "INFO request " + QByteArray::number(request) + " served in 12 ms from host seven; ";
    line.chop(2);
    const QString copied = m_files.filePath(QStringLiteral("copied.log"));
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

void OutsideWorldJourneys::unreadableFileOpenedOverANoteSaysWhy_data()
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
void OutsideWorldJourneys::unreadableFileOpenedOverANoteSaysWhy()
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

void OutsideWorldJourneys::tabDraggedToTheOtherPane()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Dragging needs xdotool and an X display: the tab travels in a drag of the window system.");
    AppSession app;
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("beta.md"), notesFolder() + QStringLiteral("/beta.md"), QStringLiteral("link."));
    if (QTest::currentTestFailed())
        return;
    QJsonArray before;
    QVERIFY2(waitUntil([&] {
        before = shownPanes(app);
        return before.size() == 2 && tabTitles(before[0]) == QStringList{QStringLiteral("alpha.md")}
            && tabTitles(before[1]) == QStringList{QStringLiteral("beta.md")};
    }, 60000), QJsonDocument(before).toJson().constData());

    // The left pane's tab, pressed and pulled onto the far half of the right pane's tab.
    const QRect from = app.locate(QStringLiteral("tab"), QStringLiteral("alpha.md"));
    const QRect onto = app.locate(QStringLiteral("tab"), QStringLiteral("beta.md"));
    QVERIFY(!from.isEmpty() && !onto.isEmpty());
    QVERIFY(app.drag(from.center(), QPoint(onto.left() + onto.width() * 3 / 4, onto.center().y())));

    // The tab left its pane, which closed with its last tab; the file shows in the other.
    QJsonArray after;
    const bool moved = waitUntil([&] {
        after = shownPanes(app);
        return after.size() == 1 && tabTitles(after[0]).contains(QStringLiteral("alpha.md"))
            && tabTitles(after[0]).contains(QStringLiteral("beta.md"));
    }, 60000);
    QVERIFY2(moved, QJsonDocument(after).toJson().constData());
    QVERIFY2(app.waitForState(panes(1)), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("3-tab-dragged"));
}

void OutsideWorldJourneys::pasteImageFollowLinkExportAndViewPdf()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the image comes from another program's clipboard.");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openFromTree(app, QStringLiteral("beta.md"), beta, QStringLiteral("link."));
    if (QTest::currentTestFailed())
        return;

    // Another program copies an image; Ctrl+V at the end of the note pastes it.
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 30));
    const QString picturePath = m_files.filePath(QStringLiteral("copied.png"));
    QVERIFY(picture.save(picturePath, "PNG"));
    ClipboardContent clipboard(picturePath, QStringLiteral("image/png"));
    QVERIFY2(waitUntil([] { return ClipboardContent::offers(QStringLiteral("image/png")); }, 30000), "the clipboard does not offer the image");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("link.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")}));
    // The first media of a folder asks where media go; the proposed place is taken.
    const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
    QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("8-media-sheet"));
    QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), QJsonDocument(sheet).toJson().constData());
    // The note links the image, which was stored as a file beside it; autosave writes it.
    const QRegularExpression imageLink(QStringLiteral(R"(!\[[^\]]*\]\(<?([^)>]+\.png)>?\))"));
    QRegularExpressionMatch link;
    QVERIFY2(waitUntil([&] { return (link = imageLink.match(QString::fromUtf8(readFile(beta)))).hasMatch(); }, 60000),
             readFile(beta).constData());
    const QString stored = QDir(notesFolder()).filePath(QUrl::fromPercentEncoding(link.captured(1).toUtf8()));
    QVERIFY2(readFile(stored).startsWith("\x89PNG"), qPrintable(stored));
    QCOMPARE(QImage(stored).size(), picture.size());
    QVERIFY2(readFile(beta).startsWith(betaText.chopped(1)), readFile(beta).constData());
    QVERIFY2(!pageElement(app, QStringLiteral("img")).isEmpty(), "the page does not show the pasted image");
    app.screenshot(QStringLiteral("8-image-pasted"));

    // Follow the wiki link: a Ctrl-click on it opens the note it names.
    const QRect wikiLink = pageElement(app, QStringLiteral("[data-type=\"wiki_link\"]"), QStringLiteral("alpha"));
    QVERIFY2(!wikiLink.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.click(wikiLink.center(), 1, Qt::LeftButton, {QStringLiteral("ctrl")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("8-link-followed"));

    // Export to PDF from the toolbar's export menu: the save panel's proposed name, in the notes folder.
    const QString pdf = notesFolder() + QStringLiteral("/export.pdf");
    QVERIFY2(clickButton(app, QStringLiteral("Export PDF")), qPrintable(app.lastState()));
    QVERIFY2(clickMenuItem(app, QStringLiteral("Export PDF")), qPrintable(app.lastState()));
    const QJsonObject panel = waitForDialog(app, QStringLiteral("file"), QStringLiteral("Export PDF"));
    QVERIFY2(panel.value(QStringLiteral("save")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(app.request({{QStringLiteral("cmd"), QStringLiteral("chooseInDialog")}, {QStringLiteral("path"), notesFolder()}})
                 .value(QStringLiteral("ok")).toBool(), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return readFile(pdf).startsWith("%PDF-") && pdfText(pdf).contains(QStringLiteral("Second paragraph of alpha.")); }, 60000),
             qPrintable(pdfText(pdf)));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("Alpha First paragraph of alpha.")));

    // Open the PDF from the tree: it shows in a viewer pane.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return treeShows(s, {QStringLiteral("export.pdf")}); }), qPrintable(app.lastState()));
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("export.pdf"));
    QVERIFY(app.click(row.center(), 2));
    QJsonObject viewer;
    const bool shown = waitUntil([&] {
        for (const QJsonValue &pane : shownPanes(app)) {
            viewer = pane.toObject().value(QStringLiteral("content")).toObject();
            if (viewer.value(QStringLiteral("kind")) == QLatin1String("PdfPane") && viewer.value(QStringLiteral("pdfReady")).toBool())
                return true;
        }
        return false;
    }, 60000);
    app.screenshot(QStringLiteral("8-pdf-viewer"));
    QVERIFY2(shown, QJsonDocument(viewer).toJson().constData());
    QCOMPARE(viewer.value(QStringLiteral("file")).toString(), pdf);
    QVERIFY(viewer.value(QStringLiteral("pdfPages")).toInt() >= 1);
}

void OutsideWorldJourneys::terminateSignalQuitsAsQuitDoes()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    typeUnsavedIntoAlpha(app, notesFolder(), QStringLiteral(" Typed before the signal."));
    if (QTest::currentTestFailed())
        return;

    // Another program asks the application to end: the Quit question comes, and Save
    // writes the edit before the process ends by itself.
    QVERIFY(app.sendSignal(SIGTERM));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save the changes"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("5-terminate-question"));
    QVERIFY(pressButton(app, question, QStringLiteral("Save")));
    QVERIFY2(app.waitForExit(), "the application did not end after the answer");
    QCOMPARE(app.exitCode(), 0);
    QVERIFY2(readFile(alpha).contains("alpha. Typed before the signal."), readFile(alpha).constData());
}

void OutsideWorldJourneys::quitEndsCleanlyWhateverWindowsAreOpen_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::addColumn<bool>("moreWindows");
    QTest::newRow("SIGTERM, version window") << true << false;
    QTest::newRow("Ctrl+Q in the version window") << false << false;
    QTest::newRow("SIGTERM, version, settings and a second window") << true << true;
}

void OutsideWorldJourneys::quitEndsCleanlyWhateverWindowsAreOpen()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    QFETCH(bool, bySignal);
    QFETCH(bool, moreWindows);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed before quitting.")));

    if (moreWindows) {
        // A second window, where beta is opened from a terminal and typed into, and the
        // settings window over it.
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+shift+n")}));
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("active")).toBool(); }),
                 qPrintable(app.lastState()));
        QCOMPARE(app.launchAgain({beta}), 0);
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
                 qPrintable(app.lastState()));
        QVERIFY2(app.waitForEditorText(QStringLiteral("link.")), qPrintable(app.lastState()));
        QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("link.")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
        QVERIFY(app.typeText(QStringLiteral(" Typed in the second window.")));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+comma")}));
        QVERIFY2(app.waitForState([](const QJsonObject &s) { return !otherWindow(s, QStringLiteral("SettingsWindow")).isEmpty(); }),
                 qPrintable(app.lastState()));
        // Back to alpha's window, as a click on it brings it forward.
        const int alphaWindow = int(app.state().value(QStringLiteral("windowFiles")).toArray().toVariantList().indexOf(alpha));
        QVERIFY2(alphaWindow >= 0, qPrintable(app.lastState()));
        QVERIFY(app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}, {QStringLiteral("window"), alphaWindow}}).value(QStringLiteral("ok")).toBool());
        QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool() && s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
                 qPrintable(app.lastState()));
    }

    QVERIFY2(openVersionWindow(app), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("quit-with-version-window"));

    // The desktop ends the session, or the user quits from the version window: the
    // application ends by itself, with every document written.
    if (bySignal)
        QVERIFY(app.sendSignal(SIGTERM));
    else
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end");
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(readFile(alpha), QByteArray("# Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha. Typed before quitting.\n"));
    QCOMPARE(readFile(beta), moreWindows ? QByteArray("# Beta\n\nA [[alpha]] link. Typed in the second window.\n") : betaText);
}

void OutsideWorldJourneys::damagedDatabaseAndSettingsAreKeptAsideAndToldOnce()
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

void OutsideWorldJourneys::recentPinnedNoteMovedWhileClosedIsFollowed()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Pinning from the row's menu needs xdotool and an X display.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("alpha.md")).center(), 1, Qt::RightButton));
    QVERIFY2(clickMenuItem(app, QStringLiteral("Pin")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+w")}));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("pinnedRows")).toArray() == QJsonArray{QStringLiteral("alpha.md")}
            && s.value(QStringLiteral("recentFiles")).toArray() == QJsonArray{alpha}
            && s.value(QStringLiteral("startPageVisible")).toBool();
    }), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end");

    // Another program moves the note while the application is closed.
    QVERIFY(QDir(notesFolder()).mkdir(QStringLiteral("Archive")));
    const QString archived = notesFolder() + QStringLiteral("/Archive/alpha.md");
    QVERIFY(QFile::rename(alpha, archived));

    // Relaunched: the start page lists the note at its new place, and it is still pinned.
    QVERIFY2(app.launch(), "the application did not open its automation socket again");
    const bool followed = app.waitForState([&](const QJsonObject &s) {
        return s.value(QStringLiteral("recentFiles")).toArray() == QJsonArray{archived}
            && s.value(QStringLiteral("pinnedRows")).toArray() == QJsonArray{QStringLiteral("alpha.md")}
            && s.value(QStringLiteral("startPageVisible")).toBool();
    });
    const QString shown = app.lastState();
    app.screenshot(QStringLiteral("9-moved-while-closed"));
    QVERIFY2(followed, qPrintable(shown));
}

void OutsideWorldJourneys::fileThatIsNotRegularIsRefusedAndQuitEnds()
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
    for (const QString &name : {QStringLiteral("pipe.md"), QStringLiteral("zero.md")}) {
        QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), name).center(), 2));
        QVERIFY2(waitForToast(app, QStringLiteral("Can’t open “%1”").arg(name), QStringLiteral("This isn’t a regular file.")),
                 qPrintable(app.lastState()));
    }
    app.screenshot(QStringLiteral("9-not-regular-refused"));
    // The other notes still open, and Quit ends the application: no read is left waiting.
    openFromTree(app, QStringLiteral("alpha.md"), notesFolder() + QStringLiteral("/alpha.md"), QStringLiteral("Second paragraph of alpha."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    QVERIFY2(app.waitForExit(), "the application did not end after Quit");
}

void OutsideWorldJourneys::fileDeletedWhileTypingKeepsEveryTypedCharacter()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // The user types steadily; a shell removes the file a second into it.
    QProcess remover;
    remover.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1 && rm \"$1\""), QStringLiteral("sh"), alpha});
    const QString typed = QStringLiteral(" Typed on while another program deleted the file, every word of it kept.");
    QVERIFY(app.typeText(typed));
    QVERIFY(remover.waitForFinished(30000));
    QCOMPARE(remover.exitCode(), 0);

    // The user is told; the tab stays with all that was typed, and nothing wrote the file back.
    QVERIFY2(waitForToast(app, QStringLiteral("“alpha.md” no longer exists")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.editorText()));
    QCOMPARE(app.state().value(QStringLiteral("focusedFile")).toString(), alpha);
    QVERIFY(!QFileInfo::exists(alpha));
    // Where the user looks, once the toast has gone too: the tab says above the text that the
    // file is gone, and the title marks the text unsaved.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("toasts")).toArray().isEmpty(); }),
             qPrintable(app.lastState()));
    const QJsonObject content = shownPanes(app).at(0).toObject().value(QStringLiteral("content")).toObject();
    QCOMPARE(content.value(QStringLiteral("unsavedNotice")).toString(), QStringLiteral("“alpha.md” no longer exists"));
    QCOMPARE(content.value(QStringLiteral("unsavedNoticeDetail")).toString(),
             QStringLiteral("Its text stays open here; saving writes the file again."));
    QVERIFY2(app.state().value(QStringLiteral("modified")).toBool(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("10-deleted-while-typing"));

    // The user turns to beta in the tree and types on: the question the unsaved text raises
    // takes none of the typed keys as its answer. Cancel keeps the note and its text.
    QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("beta.md")).center()));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save the changes made to “alpha”?"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(focusDialog(app, QStringLiteral("QMessageBox")), qPrintable(app.lastState()));
    // Typed on in one go, Return with the letters: a user still typing.
    QVERIFY(app.pressKeys({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("space"), QStringLiteral("c"),
                           QStringLiteral("d"), QStringLiteral("Return")}));
    QVERIFY(pressButton(app, question, QStringLiteral("Cancel")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QCOMPARE(app.state().value(QStringLiteral("focusedFile")).toString(), alpha);
    QVERIFY(!QFileInfo::exists(alpha));
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/beta.md")), betaText);
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.editorText()));

    // Saving writes it again, whole, and the tab no longer says it is gone.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(waitUntil([&] { return readFile(alpha).contains(("alpha." + typed).toUtf8()); }, 60000), readFile(alpha).constData());
    QVERIFY2(waitUntil([&] {
                 return !shownPanes(app).at(0).toObject().value(QStringLiteral("content")).toObject().contains(QStringLiteral("unsavedNotice"))
                     && !app.state().value(QStringLiteral("modified")).toBool();
             }, 60000),
             qPrintable(app.lastState()));
}

void OutsideWorldJourneys::fileOutsideTheFoldersRenamedThenDeleted()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    // A note given on the command line, in a folder that is not in the workspace.
    const QString loose = m_files.filePath(QStringLiteral("Loose"));
    const QString doc = loose + QStringLiteral("/doc.md");
    const QString renamed = loose + QStringLiteral("/renamed.md");
    writeFile(doc, "# Doc\n\nLoose note.\n");
    AppSession app;
    QVERIFY2(app.launch({doc}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == doc; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Loose note.")), qPrintable(app.lastState()));
    // Into the text with a click, as a user starts in a window that opened with the note.
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Loose note.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" One.")));
    QVERIFY2(waitUntil([&] { return readFile(doc).contains("Loose note. One."); }, 60000), readFile(doc).constData());

    // Renamed in its folder: the tab and the document follow, and later edits go to the new name.
    shell(QStringLiteral("mv \"$1\" \"$2\""), {doc, renamed});
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == renamed; }),
             qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Two.")));
    QVERIFY2(waitUntil([&] { return readFile(renamed).contains("Loose note. One. Two."); }, 60000), readFile(renamed).constData());
    QVERIFY(!QFileInfo::exists(doc));

    // Deleted: the user is told, the text stays, and Quit offers to save it.
    shell(QStringLiteral("rm \"$1\""), {renamed});
    QVERIFY2(waitForToast(app, QStringLiteral("“renamed.md” no longer exists")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("10-loose-note-deleted"));
    QVERIFY(app.editorText().contains(QStringLiteral("Loose note. One. Two.")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("renamed"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Save")), QJsonDocument(question).toJson().constData());
    QVERIFY2(app.waitForExit(), "the application did not end after the note was saved");
    QVERIFY2(readFile(renamed).contains("Loose note. One. Two."), readFile(renamed).constData());
    QVERIFY(!QFileInfo::exists(doc));
}

void OutsideWorldJourneys::renameToANameThatIsNotUtf8IsNoDelete()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString inv = notesFolder() + QStringLiteral("/inv.md");
    const QByteArray renamed = QFile::encodeName(notesFolder()) + "/inv\xff.md";
    const auto removeRenamed = qScopeGuard([&] { ::unlink(renamed.constData()); }); // Qt cannot name it
    writeFile(inv, "# Inv\n\nInvoice notes.\n");
    AppSession app;
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md"), QStringLiteral("inv.md")});
    if (QTest::currentTestFailed())
        return;
    openFromTree(app, QStringLiteral("inv.md"), inv, QStringLiteral("Invoice notes."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Invoice notes.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));

    // Fresh typing, and at once another program gives the note a name that is not UTF-8.
    QVERIFY(app.typeText(QStringLiteral(" Fresh.")));
    shell(QStringLiteral("mv \"$1\" \"$2/inv$(printf '\\377').md\""), {inv, notesFolder()});
    QVERIFY(::access(renamed.constData(), F_OK) == 0);
    QVERIFY2(waitForToast(app, QStringLiteral("“inv.md” was renamed")), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("10b-renamed-not-utf8"));
    QVERIFY2(!app.lastState().contains(QStringLiteral("no longer exists")), qPrintable(app.lastState()));
    QVERIFY(app.editorText().contains(QStringLiteral("Invoice notes. Fresh.")));

    // Saving asks where: the old name is not made again beside the renamed file.
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QJsonObject panel = waitForDialog(app, QStringLiteral("file"), QString());
    QVERIFY2(panel.value(QStringLiteral("save")).toBool(), QJsonDocument(panel).toJson().constData());
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY(!QFileInfo::exists(inv));
    QVERIFY(::access(renamed.constData(), F_OK) == 0);
    QCOMPARE(namesIn(notesFolder()), (QList<QByteArray>{"alpha.md", "beta.md", "inv\xff.md"}));
    QCOMPARE(app.state().value(QStringLiteral("focusedFile")).toString(), inv);

    // Quitting without saving writes nothing, under either name.
    quitWithoutSaving(app, QStringLiteral("inv"));
    QCOMPARE(namesIn(notesFolder()), (QList<QByteArray>{"alpha.md", "beta.md", "inv\xff.md"}));
}

void OutsideWorldJourneys::branchCheckoutUnderTwoPanes()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    REQUIRE_PREREQUISITE(!QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty(), "git is not installed.");
    // A repository whose branch "other" changes alpha.md and has no onlymain.md.
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString onlyMain = notesFolder() + QStringLiteral("/onlymain.md");
    writeFile(onlyMain, "# Only main\n\nOn main only.\n");
    const QByteArray otherAlpha = "# Alpha\n\nAlpha as branch other has it.\n";
    const QString git = QStringLiteral("git -c user.name=Journey -c user.email=journey@example.invalid");
    shell(QStringLiteral("cd \"$1\" && git init -q -b main && %1 add -A && %1 commit -qm main && git checkout -qb other"
                         " && printf '%s' \"$2\" > alpha.md && git rm -q onlymain.md && %1 commit -qam other && git checkout -q main")
              .arg(git),
          {notesFolder(), QString::fromUtf8(otherAlpha)});
    if (QTest::currentTestFailed())
        return;

    // alpha.md on the left, onlymain.md on the right with typing not yet saved.
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("onlymain.md"), onlyMain, QStringLiteral("On main only."));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("On main only.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Typed, unsaved.")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("On main only. Typed, unsaved.")), qPrintable(app.lastState()));

    // The checkout replaces alpha.md and deletes onlymain.md.
    shell(QStringLiteral("cd \"$1\" && git checkout -q other"), {notesFolder()});
    QCOMPARE(readFile(alpha), otherAlpha);

    // alpha.md asks, and Reload shows the branch's text; onlymain.md keeps the typing.
    QJsonObject question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("11-checkout-question"));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(waitForToast(app, QStringLiteral("“onlymain.md” no longer exists")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("On main only. Typed, unsaved.")), qPrintable(app.editorText()));
    QVERIFY(!QFileInfo::exists(onlyMain));

    // Typing into alpha.md and saving builds on the branch's text.
    QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, 0).center()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Alpha as branch other has it.")), qPrintable(app.editorText()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Edited on other.")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray saved = "# Alpha\n\nAlpha as branch other has it. Edited on other.\n";
    QVERIFY2(waitUntil([&] { return readFile(alpha) == saved; }, 60000), readFile(alpha).constData());

    // The watch on alpha.md still sees the next change another program makes.
    anotherProgramWrites(alpha, "# Alpha\n\nWritten after the checkout.\n", Write::inPlace);
    question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("11-checkout-watch-alive"));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Written after the checkout.")), qPrintable(app.editorText()));

    // The typing in the deleted note was never saved: Quit asks about it.
    quitWithoutSaving(app, QStringLiteral("onlymain"));
    QVERIFY(!QFileInfo::exists(onlyMain));
}

void OutsideWorldJourneys::fileDeletedAndWrittenAgainKeepsItsTab()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering with the mouse needs xdotool and an X display.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // Another program replaces the file as a checkout does, deleting it and writing it
    // anew; a busy machine holds it a moment between the two (the pause is the fixture).
    const QByteArray replaced = "# Alpha\n\nWritten again after a delete.\n";
    shell(QStringLiteral("rm \"$2\" && sleep 0.2 && printf '%s' \"$1\" > \"$2\""), {QString::fromUtf8(replaced), alpha});

    // The tab stays: the file is there again, changed, and the user is asked about it.
    const QJsonObject question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Written again after a delete.")), qPrintable(app.editorText()));
    QCOMPARE(app.state().value(QStringLiteral("focusedFile")).toString(), alpha);
    QCOMPARE(readFile(alpha), replaced);
}

void OutsideWorldJourneys::keysAfterADeletedCleanFileClosedReachWhatIsShown()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    // beta and alpha in two tabs, alpha in front with the caret in it; their folder in the workspace.
    QVERIFY2(app.launch({beta, alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == alpha; }),
             qPrintable(app.lastState()));
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));

    // Another program deletes the clean file: its tab closes and beta shows. What the
    // user types then goes into beta, where its caret shows.
    shell(QStringLiteral("rm \"$1\""), {alpha});
    QVERIFY2(app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == beta; }),
             qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("A alpha link.")), qPrintable(app.lastState()));
    QVERIFY(app.typeText(QStringLiteral("xyz")));
    const QByteArray typed = "# xyzBeta\n\nA [[alpha]] link.\n";
    QVERIFY2(waitUntil([&] { return readFile(beta) == typed; }, 60000), readFile(beta).constData());

    // Deleted too, the start page shows, and the keys typed then are its search.
    shell(QStringLiteral("rm \"$1\""), {beta});
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(app.typeText(QStringLiteral("alp")));
    const bool searched = app.waitForState([](const QJsonObject &s) {
        return s.value(QStringLiteral("startPageQuery")).toString() == QLatin1String("alp");
    });
    const QString shown = app.lastState();
    app.screenshot(QStringLiteral("12-deleted-clean-file-keys"));
    QVERIFY2(searched, qPrintable(shown));
    QVERIFY(!QFileInfo::exists(alpha));
    QVERIFY(!QFileInfo::exists(beta));
}

void OutsideWorldJourneys::filesDroppedOnANoteLandUnderThePointer()
{
    QVERIFY2(AppSession::realInputAvailable(), "dragging needs xdotool and an X display");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    // A picture beside the notes, to drag from the tree, and one elsewhere, to drag from another program.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QVERIFY(picture.save(notesFolder() + QStringLiteral("/tree.png"), "PNG"));
    QDir().mkpath(m_files.filePath(QStringLiteral("Elsewhere")));
    const QString outside = m_files.filePath(QStringLiteral("Elsewhere/drag.png"));
    QVERIFY(picture.save(outside, "PNG"));
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    DragSource source(app, {outside});
    QVERIFY2(source.waitUntilShown(), "the drag source did not show its window");

    // Onto the end of the first paragraph: while dragging, a mark shows where the drop will land.
    const QRect first = pageElement(app, QStringLiteral("p"), QStringLiteral("First paragraph of alpha."));
    QVERIFY2(!first.isEmpty(), qPrintable(app.lastState()));
    const QPoint endOfFirst(first.right() - 4, first.center().y());
    QRect mark;
    QVERIFY(app.drag(source.grip(), endOfFirst, [&] {
        mark = pageElement(app, QStringLiteral(".drop-mark"));
        app.screenshot(QStringLiteral("13-drop-mark"));
    }));
    QVERIFY2(!mark.isEmpty(), "no drop mark showed while dragging over the note");
    QVERIFY2(mark.top() >= first.top() - 4 && mark.bottom() <= first.bottom() + 4,
             qPrintable(QStringLiteral("mark at %1,%2 %3x%4").arg(mark.x()).arg(mark.y()).arg(mark.width()).arg(mark.height())));
    QVERIFY2(source.waitForAnswer("dropped"), "the note refused the drop");
    // The first picture of the folder asks where media go; the proposed place is taken.
    const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
    QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState() + QString::fromUtf8(readFile(alpha))));
    QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), QJsonDocument(sheet).toJson().constData());
    QVERIFY2(waitUntil([&] { return imageLinksAfter(readFile(alpha)).size() == 1; }, 60000), readFile(alpha).constData());
    QCOMPARE(imageLinksAfter(readFile(alpha)), QStringList{QStringLiteral("alpha.|drag")});
    QCOMPARE(readFile(alpha), QByteArray("# Alpha\n\nFirst paragraph of alpha.![drag](drag.png)\n\nSecond paragraph of alpha.\n"));
    // The picture was copied beside the note as it was.
    QCOMPARE(readFile(notesFolder() + QStringLiteral("/drag.png")), readFile(outside));
    // Asked directly: looking for an element waits for it to appear.
    QVERIFY2(waitUntil([&] {
        return !app.request({{QStringLiteral("cmd"), QStringLiteral("pageElement")}, {QStringLiteral("selector"), QStringLiteral(".drop-mark")}})
                    .value(QStringLiteral("ok")).toBool();
    }, 30000), "the drop mark stayed after the drop");

    const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    QVERIFY2(!second.isEmpty(), qPrintable(app.lastState()));

    // From the sidebar tree onto the end of the second paragraph.
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("tree.png"));
    QVERIFY2(!row.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.drag(row.center(), QPoint(second.right() - 4, second.center().y())));
    QVERIFY2(waitUntil([&] { return imageLinksAfter(readFile(alpha)).size() == 2; }, 60000), readFile(alpha).constData());
    QCOMPARE(imageLinksAfter(readFile(alpha)), (QStringList{QStringLiteral("alpha.|drag"), QStringLiteral("alpha.|tree")}));
    QCOMPARE(readFile(alpha),
             QByteArray("# Alpha\n\nFirst paragraph of alpha.![drag](drag.png)\n\nSecond paragraph of alpha.![tree](tree.png)\n"));
    app.screenshot(QStringLiteral("13-dropped-under-the-pointer"));
}

namespace {

// The dialogs and sheets a window puts in front of the user.
enum class Dialog { openPanel, saveQuestion, externalChange, mediaSheet, nameSheet, notOpened };

// The window of this class on the screen, as the application reports it.
QJsonObject shownWindow(AppSession &app, const QString &className)
{
    for (const QJsonValue &value : app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}}).value(QStringLiteral("windows")).toArray())
        if (value.toObject().value(QStringLiteral("class")).toString() == className)
            return value.toObject();
    return {};
}

// Moves the window of this class into the bottom right corner of its screen, as a user
// drags it there: away from the screen's centre, where a dialog centred on the screen
// would stand over the window too.
bool standAside(AppSession &app, const QString &className)
{
    QJsonObject window;
    if (!waitUntil([&] { return !(window = shownWindow(app, className)).isEmpty(); }, 60000))
        return false;
    const QRect area = rectangle(window.value(QStringLiteral("screenArea")));
    const QRect frame = rectangle(window.value(QStringLiteral("frame")));
    const QPoint corner = area.bottomRight() - QPoint(frame.width(), frame.height()) + QPoint(1, 1);
    QProcess move;
    move.start(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window.value(QStringLiteral("windowId")).toString(),
                                           QString::number(corner.x()), QString::number(corner.y())});
    if (!move.waitForFinished(30000) || move.exitCode() != 0)
        return false;
    // There once the window manager has moved it, give or take its decorations.
    return waitUntil([&] {
        const QRect moved = rectangle(shownWindow(app, className).value(QStringLiteral("frame")));
        return (moved.topLeft() - corner).manhattanLength() <= 60;
    }, 30000);
}

} // namespace

Q_DECLARE_METATYPE(Dialog)

void OutsideWorldJourneys::dialogsOpenOverTheirWindow_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("the open panel") << Dialog::openPanel << QStringLiteral("QFileDialog");
    QTest::newRow("the save question") << Dialog::saveQuestion << QStringLiteral("QMessageBox");
    QTest::newRow("File Changed on Disk") << Dialog::externalChange << QStringLiteral("QMessageBox");
    QTest::newRow("the media sheet") << Dialog::mediaSheet << QStringLiteral("QDialog");
    QTest::newRow("a theme's name sheet") << Dialog::nameSheet << QStringLiteral("Tessaryn::ThemeNameSheet");
    QTest::newRow("Couldn’t open…") << Dialog::notOpened << QStringLiteral("QMessageBox");
}

void OutsideWorldJourneys::dialogsOpenOverTheirWindow()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, dialogClass);
    WindowManager manager;
    REQUIRE_PREREQUISITE(manager.running() && AppSession::realInputAvailable(),
                         "Window frames need openbox, xdotool and an X display.");
    // The desktop's opener finds no application for anything.
    TestSupport::StandInOpener opener(TestSupport::StandInOpener::noApplication);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    if (dialog == Dialog::saveQuestion)
        app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QString window = QStringLiteral("Tessaryn::MainWindow");
    QVERIFY2(standAside(app, window), qPrintable(app.lastState()));

    // What the user does that brings the dialog.
    switch (dialog) {
    case Dialog::openPanel:
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+o")}));
        break;
    case Dialog::saveQuestion:
        QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
        QVERIFY(app.typeText(QStringLiteral("Unsaved ")));
        QVERIFY2(app.waitForEditorText(QStringLiteral("Unsaved ")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+w")}));
        break;
    case Dialog::externalChange:
        anotherProgramWrites(alpha, "# Alpha\n\nRewritten by another program.\n", Write::inPlace);
        break;
    case Dialog::mediaSheet:
        QVERIFY(app.click(app.locate(QStringLiteral("treeRow"), QStringLiteral("Notes")).center(), 1, Qt::RightButton));
        QVERIFY2(clickMenuItem(app, QStringLiteral("Media Settings…")), qPrintable(app.lastState()));
        break;
    case Dialog::nameSheet:
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+comma")}));
        window = QStringLiteral("Tessaryn::SettingsWindow");
        QVERIFY2(standAside(app, window), qPrintable(app.lastState()));
        QVERIFY2(clickButton(app, QStringLiteral("Theme")), qPrintable(app.lastState()));
        QVERIFY2(clickButton(app, QStringLiteral("Duplicate to Customize")), qPrintable(app.lastState()));
        break;
    case Dialog::notOpened:
        QVERIFY2(chooseMenuCommand(app, QStringLiteral("help.reportIssue")), qPrintable(app.lastState()));
        break;
    }

    // The dialog stands centred over the frame of its window, whole on the screen, as Qt
    // places a dialog over its parent.
    QJsonObject shown;
    const bool overItsWindow = waitUntil([&] {
        shown = shownWindow(app, dialogClass);
        const QRect frame = rectangle(shown.value(QStringLiteral("frame")));
        const QRect owner = rectangle(shown.value(QStringLiteral("ownerFrame")));
        const QPoint offset = frame.center() - owner.center();
        return shown.value(QStringLiteral("decorated")).toBool() && !owner.isEmpty()
            && rectangle(shown.value(QStringLiteral("screenArea"))).contains(frame) && std::abs(offset.x()) <= 48
            && std::abs(offset.y()) <= 48 && owner == rectangle(shownWindow(app, window).value(QStringLiteral("frame")));
    }, 30000);
    app.screenshot(QStringLiteral("14-over-its-window-") + QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(overItsWindow, QJsonDocument(app.request({{QStringLiteral("cmd"), QStringLiteral("windows")}})).toJson(QJsonDocument::Compact).constData());

    // Dismissed as a user does, so that Quit asks nothing more.
    switch (dialog) {
    case Dialog::saveQuestion:
        QVERIFY(pressButton(app, waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save")),
                            QStringLiteral("Don't Save")));
        break;
    case Dialog::externalChange:
        QVERIFY(pressButton(app, waitForExternalChangeQuestion(app), QStringLiteral("Reload")));
        break;
    case Dialog::notOpened:
        QVERIFY(pressButton(app, waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Couldn’t open")), QStringLiteral("OK")));
        break;
    default:
        QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
        break;
    }
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
}

#include "LongParagraphJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "LongBlockSteps.h"

#include <QDir>
#include <QTest>

// A note of a long paragraph: Ctrl+A and Delete empty it, autosave writes that; Ctrl+Z
// brings the paragraph back, autosave writes it byte for byte, and it opens again. The
// paragraph opens (its bytes are fewer than a block may hold), and the page counts it
// longer than any change may make a block: written anew, each of its colons may take an
// escape. Undo brings it back all the same.
void LongParagraphJourneys::undoBringsBackALongParagraphDeleted()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString path = notesFolder() + QStringLiteral("/undo.md");
    const QByteArray note = "# Undo\n\n" + proseLine("Long", longestBlock - 64 * 1024).replace(',', ':') + "\n";
    writeFile(path, note);

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(showsTheNote(app, path), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("h1"), QStringLiteral("Undo"), withinTheRowsLimitMs()), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+a"), QStringLiteral("Delete")}));
    QVERIFY2(waitUntil([&] { return readFile(path).size() < 64; }, withinTheRowsLimitMs()), described(path).constData());
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+z")}));
    QVERIFY2(waitUntil([&] { return readFile(path) == note; }, withinTheRowsLimitMs()), described(path).constData());
    app.screenshot(QStringLiteral("long-block-undone"));
    quitAndOpenAgain(app, path, note, QStringLiteral("Long word 0 of"));
}

// A one-line note a few bytes shorter than the longest block: keys typed at its end are
// kept; a paste that would make it longer than that is left out, with a toast, and the
// keys typed after it are kept up to the longest a block may be, those past it left out.
// Ctrl+S saves what was kept, Quit ends with status 0, and the note opens again in a new
// launch.
void LongParagraphJourneys::typingPastTheLongestBlockKeepsWhatFits()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the text comes from another program's clipboard.");
    const QString path = notesFolder() + QStringLiteral("/nearly.md");
    // A few keys each: the page takes seconds over each key in a block this long, and
    // more on a loaded machine.
    const QByteArray typed = " Ty";
    const QByteArray fits = "ABCD";
    const QByteArray line = proseLine("Nearly", longestBlock - typed.size() - fits.size());
    writeFile(path, line + "\n");

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(showsTheNote(app, path), qPrintable(app.lastState()));
    QVERIFY2(clickIntoTheFirstLine(app, QStringLiteral("p"), QStringLiteral("Nearly word 0")), qPrintable(app.lastState()));
    Paste paste(filesFolder(), proseLine("Pasted", 200 * 1024));
    QVERIFY2(paste.offered(), "the clipboard does not offer the text");
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QString::fromLatin1(typed)));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+v")}));
    QVERIFY(app.typeText(QString::fromLatin1(fits)));
    // Only the paste goes past the longest block so far.
    QVERIFY2(waitForToast(app, QStringLiteral("Can’t make a block of “nearly” longer"), {}, withinTheRowsLimitMs()), described(path).constData());
    QVERIFY(app.typeText(QStringLiteral("EF")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray saved = line + typed + fits + "\n";
    QVERIFY2(waitUntil([&] { return readFile(path) == saved; }, withinTheRowsLimitMs()), described(path).constData());
    app.screenshot(QStringLiteral("long-block-typed-past-the-longest"));
    quitAndOpenAgain(app, path, saved, QStringLiteral("TyABCD"));
}

#include "LongBlockJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "LongBlockSteps.h"

#include <QDir>
#include <QTest>

namespace {

// Pastes `text` at the end of the paragraph holding `marker`, clicked into first; the
// clipboard holds it until the next paste (the application reads megabytes from it a
// piece at a time).
void pasteAtTheEndOf(AppSession &app, std::optional<Paste> &clipboard, const QString &folder, const QString &marker,
                     const QByteArray &text)
{
    clipboard.reset();
    clipboard.emplace(folder, text);
    QVERIFY2(clipboard->offered(), "the clipboard does not offer the text");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), marker), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("ctrl+v")}));
}

// From the end of a paragraph, where a paste leaves the caret, Right goes to the start of
// the next and Backspace joins the two.
void joinWithTheNextParagraph(AppSession &app)
{
    QVERIFY(app.pressKeys({QStringLiteral("Right"), QStringLiteral("BackSpace")}));
}

const QString refusalTitle = QStringLiteral("Can’t make a block of “joins” longer");

} // namespace

void LongBlockJourneys::init()
{
    QVERIFY(m_files.isValid());
    QVERIFY(QDir().mkpath(notesFolder()));
}

// Three large pastes, each in a paragraph of its own, then joined with Backspace: a join
// that would make a paragraph longer than a note may hold is left out, with a toast, and
// what the app wrote opens again in a new launch. The pastes go in from the last paragraph
// to the first, each joined from where it left the caret with the paragraph after it.
void LongBlockJourneys::largePastesJoinedOpenAgain()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the text comes from another program's clipboard.");
    const QString path = notesFolder() + QStringLiteral("/joins.md");
    writeFile(path, "A.\n\nB.\n\nC.\n");
    const qsizetype size = longestBlock * 3 / 4;
    const QByteArray first = proseLine("First", size);
    const QByteArray second = proseLine("Second", size);
    const QByteArray third = proseLine("Third", size);
    const QByteArray pasted = "A." + first + "\n\nB." + second + "\n\nC." + third + "\n";

    AppSession app;
    std::optional<Paste> clipboard;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("C.")), qPrintable(app.lastState()));
    pasteAtTheEndOf(app, clipboard, m_files.path(), QStringLiteral("C."), third);
    QVERIFY2(waitUntil([&] { return readFile(path) == "A.\n\nB.\n\nC." + third + "\n"; }, savedWithinMs), described(path).constData());
    pasteAtTheEndOf(app, clipboard, m_files.path(), QStringLiteral("B."), second);
    QVERIFY2(waitUntil([&] { return readFile(path).startsWith("A.\n\nB." + second + "\n\n"); }, savedWithinMs), described(path).constData());
    joinWithTheNextParagraph(app);
    QVERIFY2(waitForToast(app, refusalTitle), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home")}));
    pasteAtTheEndOf(app, clipboard, m_files.path(), QStringLiteral("A."), first);
    QVERIFY2(waitUntil([&] { return readFile(path) == pasted; }, savedWithinMs), described(path).constData());
    joinWithTheNextParagraph(app);
    QVERIFY2(waitForToast(app, refusalTitle), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-joins-left-out"));
    quitAndOpenAgain(app, path, pasted, QStringLiteral("C."));
}

// A note of a long paragraph: Ctrl+A and Delete empty it, autosave writes that; Ctrl+Z
// brings the paragraph back, autosave writes it byte for byte, and it opens again. The
// paragraph opens (its bytes are fewer than a block may hold), and the page counts it
// longer than any change may make a block: written anew, each of its colons may take an
// escape. Undo brings it back all the same.
void LongBlockJourneys::undoBringsBackALongParagraphDeleted()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString path = notesFolder() + QStringLiteral("/undo.md");
    const QByteArray note = "# Undo\n\n" + proseLine("Long", longestBlock - 64 * 1024).replace(',', ':') + "\n";
    writeFile(path, note);

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(showsTheNote(app, path), qPrintable(app.lastState()));
    QVERIFY2(clickIntoEditor(app, QStringLiteral("h1"), QStringLiteral("Undo")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+a"), QStringLiteral("Delete")}));
    QVERIFY2(waitUntil([&] { return readFile(path).size() < 64; }, savedWithinMs), described(path).constData());
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+z")}));
    QVERIFY2(waitUntil([&] { return readFile(path) == note; }, savedWithinMs), described(path).constData());
    app.screenshot(QStringLiteral("long-block-undone"));
    quitAndOpenAgain(app, path, note, QStringLiteral("Long word 0 of"));
}

// A one-line note a few bytes shorter than the longest block: keys typed at its end are
// kept; a paste that would make it longer than that is left out, with a toast, and the
// keys typed after it are kept up to the longest a block may be, those past it left out.
// Ctrl+S saves what was kept, Quit ends with status 0, and the note opens again in a new
// launch.
void LongBlockJourneys::typingPastTheLongestBlockKeepsWhatFits()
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
    Paste paste(m_files.path(), proseLine("Pasted", 200 * 1024));
    QVERIFY2(paste.offered(), "the clipboard does not offer the text");
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QString::fromLatin1(typed)));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+v")}));
    QVERIFY(app.typeText(QString::fromLatin1(fits)));
    // Only the paste goes past the longest block so far.
    QVERIFY2(waitForToast(app, QStringLiteral("Can’t make a block of “nearly” longer"), {}, savedWithinMs), described(path).constData());
    QVERIFY(app.typeText(QStringLiteral("EF")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray saved = line + typed + fits + "\n";
    QVERIFY2(waitUntil([&] { return readFile(path) == saved; }, savedWithinMs), described(path).constData());
    app.screenshot(QStringLiteral("long-block-typed-past-the-longest"));
    quitAndOpenAgain(app, path, saved, QStringLiteral("TyABCD"));
}

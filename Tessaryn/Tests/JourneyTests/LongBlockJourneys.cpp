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
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), marker, withinTheRowsLimitMs()), qPrintable(app.lastState()));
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
    pasteAtTheEndOf(app, clipboard, filesFolder(), QStringLiteral("C."), third);
    QVERIFY2(waitUntil([&] { return readFile(path) == "A.\n\nB.\n\nC." + third + "\n"; }, withinTheRowsLimitMs()), described(path).constData());
    pasteAtTheEndOf(app, clipboard, filesFolder(), QStringLiteral("B."), second);
    QVERIFY2(waitUntil([&] { return readFile(path).startsWith("A.\n\nB." + second + "\n\n"); }, withinTheRowsLimitMs()), described(path).constData());
    joinWithTheNextParagraph(app);
    QVERIFY2(waitForToast(app, refusalTitle), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+Home")}));
    pasteAtTheEndOf(app, clipboard, filesFolder(), QStringLiteral("A."), first);
    QVERIFY2(waitUntil([&] { return readFile(path) == pasted; }, withinTheRowsLimitMs()), described(path).constData());
    joinWithTheNextParagraph(app);
    QVERIFY2(waitForToast(app, refusalTitle), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-joins-left-out"));
    quitAndOpenAgain(app, path, pasted, QStringLiteral("C."));
}

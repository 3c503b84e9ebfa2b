#include "LongBlockJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "PageProcessHold.h"

#include "Core/Editor/Document/TextBlocks.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include <csignal>

namespace {

// The longest block a note may hold, in bytes as written, as the application opens it.
constexpr qsizetype longestBlock = Tessaryn::TextBlocks::longestBytes;
constexpr qsizetype longestLines = Tessaryn::TextBlocks::longestLines;

// Saving and opening notes of megabytes takes seconds, more on a loaded machine.
constexpr int savedWithinMs = 180000;

// A line of `bytes` bytes of prose: `lead`, then sentences with punctuation, no line break,
// no white space at its end.
QByteArray proseLine(const QByteArray &lead, qsizetype bytes)
{
    QByteArray line = lead;
    line.reserve(bytes);
    for (int sentence = 0; line.size() < bytes; ++sentence)
        line += " word " + QByteArray::number(sentence) + " of a long line, with words to wrap.";
    line.truncate(bytes);
    // Pasted, white space at either end of a paragraph is not kept.
    if (line.endsWith(' '))
        line.back() = '.';
    return line;
}

// What a failed wait for a file prints: its size, start and end.
QByteArray described(const QString &path)
{
    const QByteArray text = readFile(path);
    return QByteArray::number(text.size()) + " bytes: " + text.left(80) + " … " + text.right(80);
}

// The note's tab shows its text, not a notice that it cannot.
bool showsTheNote(AppSession &app, const QString &path)
{
    if (!app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == path; }, savedWithinMs))
        return false;
    if (findPageElement(app, QStringLiteral(".markloom-editor")).isEmpty())
        return false;
    const QJsonArray panes = shownPanes(app);
    return panes.size() == 1 && panes[0].toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("notice")).toString().isEmpty();
}

// Opens the note in a new launch: it shows the note's text, and the file is still
// `expected` after that launch's Quit.
void openAgain(AppSession &app, const QString &path, const QByteArray &expected, const QString &shown)
{
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(showsTheNote(app, path), qPrintable(app.lastState()));
    // A long note comes in pieces: its last block may come a while after the first.
    QVERIFY2(waitUntil([&] { return findPageElement(app, QStringLiteral("p, pre"), shown).value(QStringLiteral("ok")).toBool(); }, savedWithinMs),
             qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-") + QString::fromLatin1(QTest::currentTestFunction()) + QStringLiteral("-reopened"));
    quit(app);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(readFile(path) == expected, "the file changed when it was opened again");
}

// Quits with Ctrl+Q, then opens the note again (see openAgain).
void quitAndOpenAgain(AppSession &app, const QString &path, const QByteArray &expected, const QString &shown)
{
    quit(app);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(readFile(path) == expected, "the file changed at Quit");
    openAgain(app, path, expected, shown);
}

// Clicks into the first line of the page's element holding `text` (a block of megabytes
// reaches far below the window), again until the caret is in it; the page of such a
// block takes seconds over a click on a loaded machine, and may not show the element
// yet (no click then).
bool clickIntoTheFirstLine(AppSession &app, const QString &selector, const QString &text)
{
    return waitUntil([&] {
        app.request({{QStringLiteral("cmd"), QStringLiteral("activate")}});
        const QRect element = pageElement(app, selector, text);
        if (element.isEmpty())
            return false;
        app.click(element.topLeft() + QPoint(4, 6));
        return waitUntil([&] {
            return editorHasKeyboard(app) && findPageElement(app, selector, text).value(QStringLiteral("holdsCaret")).toBool();
        }, 20000);
    }, savedWithinMs);
}

// Another program copies `text`; Ctrl+V pastes it where the caret is.
class Paste {
public:
    Paste(const QString &folder, const QByteArray &text)
        : m_path(folder + QStringLiteral("/copied.txt"))
    {
        writeFile(m_path, text);
        m_clipboard.emplace(m_path, QStringLiteral("UTF8_STRING"));
    }
    bool offered() const { return waitUntil([] { return ClipboardContent::offers(QStringLiteral("UTF8_STRING")); }, 30000); }

private:
    QString m_path;
    std::optional<ClipboardContent> m_clipboard;
};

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

void LongBlockJourneys::pasteIntoCodeIsCountedAsWritten_data()
{
    QTest::addColumn<QByteArray>("quotes");   // the markers of the quotes around the code block
    QTest::addColumn<QByteArray>("line");     // each line pasted, without its line ending
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("refusedOver"); // the limit the toast tells; empty: the paste goes in
    const QByteArray letters = "abcdefghijklmnopqrstuvwxyz0123";
    const QString bytes = QStringLiteral("%1 MB").arg(longestBlock / (1024 * 1024));
    // 240,000 lines of 31 bytes as pasted (7.1 MB), 37 as written three quotes deep (8.5 MB).
    QTest::newRow("too long once quoted") << QByteArray("> > > ") << letters << 240000 << bytes;
    QTest::newRow("short enough once quoted") << QByteArray("> > > ") << letters << 1000 << QString();
    // The page lays out each line at a cost of its own, however short.
    QTest::newRow("two million short lines") << QByteArray() << QByteArray("ab") << 2000000
                                             << QStringLiteral("%1 lines").arg(QLocale().toString(qlonglong(longestLines)));
    // With its fences, the line it was pasted after and the empty line the last line ending
    // leaves, the block holds as many lines as a block may.
    QTest::newRow("as many lines as a block may hold") << QByteArray() << QByteArray("ab") << int(longestLines - 4) << QString();
}

// Lines pasted into a fenced code block are written with the markers of the quotes around
// it on every line: a paste that would make the block longer than a note may hold, so
// written, in bytes or in lines, is left out with a toast saying which; one that fits is
// written byte for byte. Either way the note opens again.
void LongBlockJourneys::pasteIntoCodeIsCountedAsWritten()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable() && ClipboardContent::available(), "Pasting needs xdotool, xclip and an X display: the text comes from another program's clipboard.");
    QFETCH(QByteArray, quotes);
    QFETCH(QByteArray, line);
    QFETCH(int, lines);
    QFETCH(QString, refusedOver);
    const QString path = notesFolder() + QStringLiteral("/pasted.md");
    const QByteArray note = quotes + "```\n" + quotes + "code\n" + quotes + "```\n";
    writeFile(path, note);
    const QByteArray pasted = QByteArray(line + "\n").repeated(lines);
    const QByteArray written = quotes + "```\n" + quotes + "code" + QByteArray("\n" + quotes + line).repeated(lines) + "\n" + quotes + "\n" + quotes + "```\n";

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    Paste paste(m_files.path(), pasted);
    QVERIFY2(paste.offered(), "the clipboard does not offer the text");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("pre"), QStringLiteral("code")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("End"), QStringLiteral("Return"), QStringLiteral("ctrl+v")}));
    if (!refusedOver.isEmpty()) {
        QVERIFY2(waitForToast(app, QStringLiteral("Can’t make a block of “pasted” longer"),
                              QStringLiteral("As written, it would hold more than %1, and the note could not be opened again.").arg(refusedOver)),
                 qPrintable(app.lastState()));
        // The Return typed before the paste is the one change.
        QVERIFY2(waitUntil([&] { return readFile(path) == quotes + "```\n" + quotes + "code\n" + quotes + "\n" + quotes + "```\n"; }, savedWithinMs),
                 described(path).constData());
    } else {
        QVERIFY2(waitUntil([&] { return readFile(path) == written; }, savedWithinMs), described(path).constData());
    }
    app.screenshot(QStringLiteral("long-block-pasted-code-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    quitAndOpenAgain(app, path, readFile(path), QStringLiteral("code"));
}

// A note of a long paragraph: Ctrl+A and Delete empty it, autosave writes that; Ctrl+Z
// brings the paragraph back, autosave writes it byte for byte, and it opens again.
void LongBlockJourneys::undoBringsBackALongParagraphDeleted()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString path = notesFolder() + QStringLiteral("/undo.md");
    const QByteArray note = "# Undo\n\n" + proseLine("Long", longestBlock - 512 * 1024) + "\n";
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

// The longest one-line note that opens: its last words deleted and others typed in their
// place, punctuation among them, are saved; Ctrl+Q says it is saving the note while it
// waits, Wait lets the save finish, the application ends with status 0 once the keys are
// in the file, and the note opens again. (A note that long takes no more text: see
// largePastesJoinedOpenAgain.)
void LongBlockJourneys::editAndQuitInTheLongestOneLineNote()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString path = notesFolder() + QStringLiteral("/line.md");
    const QByteArray line = proseLine("Line", longestBlock);
    writeFile(path, line + "\n");

    AppSession app;
    QVERIFY2(app.launch({path}), "the application did not open its automation socket");
    QVERIFY2(showsTheNote(app, path), qPrintable(app.lastState()));
    QVERIFY2(clickIntoTheFirstLine(app, QStringLiteral("p"), QStringLiteral("Line word 0")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys(QStringList{QStringLiteral("ctrl+End")} + QStringList(8, QStringLiteral("BackSpace"))));
    QVERIFY(app.typeText(QStringLiteral(" Done!")));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    // The page takes a second or more over each key in a line this long (as a plain text
    // field does): the quit waits for the note's text, and says which note it is saving.
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “line”"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-longest-line-quit-waits"));
    QVERIFY2(pressButton(app, question, QStringLiteral("Wait")), qPrintable(app.lastState()));
    const bool saved = waitUntil([&] { return app.processId() == 0; }, savedWithinMs);
    if (!saved) {
        // The user who gives up waiting quits without the edits when the question comes
        // back: the application ends at once, the file as it was.
        const QJsonObject again = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “line”"));
        QVERIFY2(pressButton(app, again, QStringLiteral("Quit Without Saving")), qPrintable(app.lastState()));
        QVERIFY2(app.waitForExit(), "the application did not end at Quit Without Saving");
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(readFile(path) == line + "\n");
    }
    QVERIFY2(saved, "the application did not end once the note was saved");
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    const QByteArray edited = line.chopped(8) + " Done!\n";
    QVERIFY2(readFile(path) == edited, readFile(path).right(100).constData());
    openAgain(app, path, edited, QStringLiteral("Done!"));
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

void LongBlockJourneys::tooLongBlockDroppedOntoANoteIsToldAtOpen_data()
{
    QTest::addColumn<QByteArray>("bigText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a paragraph of more bytes") << proseLine("Big", longestBlock + 1536 * 1024) + "\n" << QString::fromUtf8(longParagraphReason);
    QTest::newRow("code of more lines") << "```\n" + QByteArray("ab\n").repeated(longestLines) + "```\n"
                                        << QStringLiteral("This file is too large to edit: it holds a paragraph or code block of more than %1 lines.")
                                               .arg(QLocale().toString(qlonglong(longestLines)));
}

// A note with a block longer than a block may be, in bytes or in lines, dragged from another
// program onto an open note: the user is told at once that it cannot be edited and why,
// before any of it reaches a page, in the pane it was dropped on; neither file changes, and
// Quit ends with status 0.
void LongBlockJourneys::tooLongBlockDroppedOntoANoteIsToldAtOpen()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Dragging needs xdotool and an X display.");
    QFETCH(QByteArray, bigText);
    QFETCH(QString, reason);
    writeNotes(notesFolder());
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QVERIFY(QDir().mkpath(m_files.filePath(QStringLiteral("Elsewhere"))));
    const QString big = m_files.filePath(QStringLiteral("Elsewhere/big.md"));
    writeFile(big, bigText);

    AppSession app;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    DragSource source(app, {big});
    QVERIFY2(source.waitUntilShown(), "the drag source did not show its window");
    const QRect paragraph = pageElement(app, QStringLiteral("p"), QStringLiteral("First paragraph of alpha."));
    QVERIFY2(!paragraph.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.drag(source.grip(), paragraph.center()));
    const QString cannotOpen = QStringLiteral("Can’t open “big.md”");
    QVERIFY2(waitForToast(app, cannotOpen, reason), qPrintable(app.lastState()));
    const auto saysWhy = [&] {
        const QJsonArray shown = shownPanes(app);
        return std::any_of(shown.cbegin(), shown.cend(), [&](const QJsonValue &pane) {
            const QJsonObject content = pane.toObject().value(QStringLiteral("content")).toObject();
            return content.value(QStringLiteral("notice")).toString() == cannotOpen
                && content.value(QStringLiteral("noticeDetail")).toString() == reason;
        });
    };
    QVERIFY2(waitUntil(saysWhy, 60000), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("long-block-dropped-too-long-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    // The other program pressed for the drag has the keyboard: the user clicks back into
    // the note before Ctrl+Q.
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    quit(app);
    QVERIFY(readFile(alpha) == alphaText);
    QVERIFY(readFile(big) == bigText);
}

void LongBlockJourneys::quitWaitingForASaveSaysWhichNote_data()
{
    QTest::addColumn<bool>("wait");
    QTest::newRow("quit without the edits") << false;
    QTest::newRow("wait for the save") << true;
}

// Quit waits for the note's text, which its page, held up, does not give: the question
// says which note is being saved and that quitting now loses its unsaved edits. Quit
// Without Saving ends the application at once, the file as it was; Wait lets the save
// finish once the page goes on, and the application ends with the edits saved.
void LongBlockJourneys::quitWaitingForASaveSaysWhichNote()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    QFETCH(bool, wait);
    writeNotes(notesFolder());
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" More.")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. More.")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("modified")).toBool(); }), qPrintable(app.lastState()));

    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “alpha”"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QCOMPARE(buttonTexts(question), (QStringList{QStringLiteral("Wait"), QStringLiteral("Quit Without Saving")}));
    app.screenshot(QStringLiteral("long-block-quit-waits-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    if (!wait) {
        QVERIFY2(pressButton(app, question, QStringLiteral("Quit Without Saving")), qPrintable(app.lastState()));
        QVERIFY2(app.waitForExit(), "the application did not end at Quit Without Saving");
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(readFile(alpha) == alphaText);
        return;
    }
    QVERIFY2(pressButton(app, question, QStringLiteral("Wait")), qPrintable(app.lastState()));
    QVERIFY(signalPageProcesses(SIGCONT) > 0);
    // Autosave is off: the text comes, and the quit asks whether to save it.
    const QJsonObject save = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save the changes made to “alpha”?"));
    QVERIFY2(!save.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, save, QStringLiteral("Save")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForExit(), "the application did not end once the note was saved");
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(readFile(alpha) == alphaText.chopped(1) + " More.\n");
}

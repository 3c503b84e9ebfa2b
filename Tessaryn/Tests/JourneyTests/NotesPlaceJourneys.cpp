#include "NotesPlaceJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "OutsideWorldSteps.h"

#include "TestSupport/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Alpha with the words at the end of its last paragraph, where the caret stands.
QByteArray alphaWith(const QString &words)
{
    return alphaText.chopped(1) + words.toUtf8() + '\n';
}

const QByteArray secretText = "# Secret\n\nKept outside the notes.\n";
const QByteArray theirs = "# Alpha\n\nWritten by another program.\n";

// Another program puts a symbolic link to `target` in the file's place, as a sync tool or
// a checkout of a repository holding links does: made beside it, then renamed over it.
void linkTakesThePlaceOf(const QString &path, const QString &target)
{
    shell(QStringLiteral("ln -s \"$1\" \"$2.link\" && mv -T \"$2.link\" \"$2\""), {target, path});
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

bool anyVersionHolds(AppSession &app, const QByteArray &text)
{
    const QList<QByteArray> versions = storedVersions(app);
    return std::any_of(versions.cbegin(), versions.cend(), [&](const QByteArray &version) { return version.contains(text); });
}

QString versionsText(AppSession &app)
{
    return QString::fromUtf8(storedVersions(app).join("\n---\n"));
}

// The question about what now stands in the note's place, once it is on the screen.
QJsonObject waitForLinkQuestion(AppSession &app)
{
    return waitForDialog(app, QStringLiteral("alert"), QStringLiteral("File Replaced by a Link"));
}

bool noQuestionAbout(AppSession &app, const QString &text)
{
    return waitUntil([&] {
        for (const QJsonValue &value : dialogs(app))
            if (value.toObject().value(QStringLiteral("text")).toString() == text)
                return false;
        return true;
    }, 60000);
}

} // namespace

// Which link takes the place of an open note.
struct LinkInPlace {
    // The note was opened through a link on purpose (from the command line), and another
    // program turns that link elsewhere; otherwise a link replaces the note's file.
    bool openedThroughALink = false;
    // The link points to the other note of the folder; otherwise to a file outside it.
    bool toAnotherNote = false;
};
Q_DECLARE_METATYPE(LinkInPlace)

void NotesPlaceJourneys::aLinkInTheNotesPlaceIsAskedAbout_data()
{
    QTest::addColumn<LinkInPlace>("link");
    QTest::newRow("a link to a file outside the notes") << LinkInPlace{};
    QTest::newRow("a link to another note") << LinkInPlace{.toAnotherNote = true};
    QTest::newRow("the link it was opened through turned elsewhere") << LinkInPlace{.openedThroughALink = true};
}

// "Always Reload" chosen, another program puts a link in an open note's place while the user
// types: nothing is reloaded from it, the user is asked, told where it points, and Keep Mine
// saves the note in its own place. The file the link points to is never written, and its
// text never enters the history.
void NotesPlaceJourneys::aLinkInTheNotesPlaceIsAskedAbout()
{
    QFETCH(LinkInPlace, link);
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    const QString outside = filePath(QStringLiteral("Outside"));
    const QString secret = outside + QStringLiteral("/secret.txt");
    const QString outsideAlpha = outside + QStringLiteral("/alpha.md");
    writeFile(secret, secretText);
    if (link.openedThroughALink) {
        writeFile(outsideAlpha, alphaText);
        QVERIFY(QFile::remove(alpha));
        QVERIFY(QFile::link(outsideAlpha, alpha));
    }
    const QString target = link.toAnotherNote ? beta : secret;
    const QByteArray targetText = link.toAnotherNote ? betaText : secretText;

    AppSession app;
    app.setUserDefault(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
    if (link.openedThroughALink) {
        QVERIFY2(openForTyping(app, alpha, QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    } else {
        openAlphaAtItsEnd(app, notesFolder());
    }
    if (QTest::currentTestFailed())
        return;
    const QString saved = link.openedThroughALink ? outsideAlpha : alpha;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" before"))));
    QVERIFY2(fileBecomes(saved, alphaWith(QStringLiteral(" before"))), readFile(saved).constData());

    linkTakesThePlaceOf(alpha, target);
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" after"))));
    const QJsonObject question = waitForLinkQuestion(app);
    app.screenshot(QStringLiteral("notes-place-link-question-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(!question.isEmpty(), qPrintable(QStringLiteral("no question; the editor shows: ") + app.editorText()
                                             + QStringLiteral("\nthe file linked to holds: ") + QString::fromUtf8(readFile(target))
                                             + QStringLiteral("\nthe versions: ") + versionsText(app)));
    QVERIFY2(question.value(QStringLiteral("informativeText")).toString().contains(QStringLiteral("“%1”").arg(target)),
             qPrintable(question.value(QStringLiteral("informativeText")).toString()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Keep Mine")), qPrintable(buttonTexts(question).join(QLatin1Char(','))));

    // The note is saved in its own place again: a file of its own where the link stood.
    QVERIFY2(waitUntil([&] { return !isLink(alpha) && readFile(alpha) == alphaWith(QStringLiteral(" before after")); }, withinTheRowsLimitMs()),
             qPrintable(QString::fromUtf8(readFile(alpha)) + app.lastState()));
    QCOMPARE(readFile(target), targetText);
    QVERIFY2(!anyVersionHolds(app, targetText), qPrintable(versionsText(app)));
    quit(app);
    QVERIFY(!isLink(alpha));
    QCOMPARE(readFile(alpha), alphaWith(QStringLiteral(" before after")));
    QCOMPARE(readFile(target), targetText);
    QCOMPARE(readFile(secret), secretText);
    QCOMPARE(readFile(beta), betaText);
    if (link.openedThroughALink)
        QCOMPARE(readFile(outsideAlpha), alphaWith(QStringLiteral(" before")));
    QVERIFY2(!anyVersionHolds(app, targetText), qPrintable(versionsText(app)));
}

// A note opened on purpose through a link (from the command line) is saved through it, and
// another program's save of the file it points to is followed as any change is: the link is
// not what changed.
void NotesPlaceJourneys::aNoteOpenedThroughALinkSavesThroughIt()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString outsideAlpha = filePath(QStringLiteral("Outside/alpha.md"));
    writeFile(outsideAlpha, alphaText);
    QVERIFY(QFile::remove(alpha));
    QVERIFY(QFile::link(outsideAlpha, alpha));
    AppSession app;
    app.setUserDefault(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
    QVERIFY2(openForTyping(app, alpha, QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" typed"))));
    QVERIFY2(fileBecomes(outsideAlpha, alphaWith(QStringLiteral(" typed"))), readFile(outsideAlpha).constData());
    QVERIFY(isLink(alpha));

    anotherProgramWrites(outsideAlpha, theirs, Write::atomically);
    QVERIFY2(app.waitForEditorText(QStringLiteral("Written by another program.")), qPrintable(app.editorText()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" again"))));
    const QByteArray expected = theirs.chopped(1) + " again\n";
    QVERIFY2(fileBecomes(outsideAlpha, expected), readFile(outsideAlpha).constData());
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    quit(app);
    QVERIFY(isLink(alpha));
    QCOMPARE(readFile(outsideAlpha), expected);
}

// A note given on the command line, in a folder no workspace holds, moved by another program
// into another folder: the tab follows the file (its identity, not its name), and what is
// typed next is saved there; nothing is written under the old name.
void NotesPlaceJourneys::aNoteMovedIntoAnotherFolderIsFollowed()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString doc = filePath(QStringLiteral("Loose/doc.md"));
    const QString moved = filePath(QStringLiteral("Elsewhere/doc.md"));
    writeFile(doc, "# Doc\n\nLoose note.\n");
    QVERIFY(QDir().mkpath(QFileInfo(moved).path()));
    AppSession app;
    QVERIFY2(openForTyping(app, doc, QStringLiteral("Loose note.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    QVERIFY2(fileBecomes(doc, "# Doc\n\nLoose note. one\n"), readFile(doc).constData());

    shell(QStringLiteral("mv \"$1\" \"$2\""), {doc, moved});
    const bool followed = app.waitForState([&](const QJsonObject &s) { return s.value(QStringLiteral("focusedFile")).toString() == moved; });
    app.screenshot(QStringLiteral("notes-place-moved-into-another-folder"));
    QVERIFY2(followed, qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" two"))));
    QVERIFY2(fileBecomes(moved, "# Doc\n\nLoose note. one two\n"), readFile(moved).constData());
    quit(app);
    QCOMPARE(readFile(moved), QByteArray("# Doc\n\nLoose note. one two\n"));
    QVERIFY(!QFileInfo::exists(doc));
}

// Another program writes the note in place while a save has checked the file and not yet
// taken its place (the test build pauses it there): the save does not write over that text
// unseen. The user is asked, and the other program's text stays in the file's history.
void NotesPlaceJourneys::aWriteBetweenTheCheckAndTheSaveIsAsked()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    QTemporaryDir pause;
    AppSession app;
    app.addEnvironment(QStringLiteral("TESSARYN_PAUSE_BEFORE_REPLACING"), pause.path());
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    writeFile(pause.filePath(QStringLiteral("pause-at")), alpha.toUtf8());
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" mine"))));
    QVERIFY2(waitUntil([&] { return QFileInfo::exists(pause.filePath(QStringLiteral("paused"))); }, withinTheRowsLimitMs()),
             qPrintable(app.lastState()));
    anotherProgramWrites(alpha, theirs, Write::inPlace);
    writeFile(pause.filePath(QStringLiteral("go")), "");

    const QJsonObject question = waitForExternalChangeQuestion(app);
    app.screenshot(QStringLiteral("notes-place-write-before-the-save"));
    QVERIFY2(!question.isEmpty(), qPrintable(QStringLiteral("no question; the file holds: ") + QString::fromUtf8(readFile(alpha))
                                             + QStringLiteral("\nthe versions: ") + versionsText(app)));
    QVERIFY2(anyVersionHolds(app, theirs) || readFile(alpha) == theirs, qPrintable(versionsText(app)));
    QVERIFY(pressButton(app, question, QStringLiteral("Keep Mine")));
    QVERIFY2(fileBecomes(alpha, alphaWith(QStringLiteral(" mine"))), readFile(alpha).constData());
    QVERIFY2(anyVersionHolds(app, theirs), qPrintable(versionsText(app)));
    quit(app);
    QCOMPARE(readFile(alpha), alphaWith(QStringLiteral(" mine")));
}

// The history's disk is full; the user's words were saved a moment ago, then another program
// rewrites the note and the user answers Reload: the text the screen shows is in no file and
// no version any more, so it counts as unsaved: the question comes again saying it cannot be
// kept, and Keep Mine writes it back.
void NotesPlaceJourneys::reloadWithTheHistoryFullKeepsWhatOnlyTheScreenHolds()
{
    SKIP_WITHOUT_REAL_INPUT();
    AppSession app;
    TestSupport::FullDisk disk(256 * 1024, app.home() + QStringLiteral("/xdg_data_home/Tessaryn/Versions"));
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system for the version history needs the right to mount.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" SAVEDWORD"))));
    QVERIFY2(fileBecomes(alpha, alphaWith(QStringLiteral(" SAVEDWORD"))), readFile(alpha).constData());
    QVERIFY(disk.fill());

    anotherProgramWrites(alpha, theirs, Write::inPlace);
    QJsonObject question = waitForExternalChangeQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    question = waitForQuestionSayingTheTextCannotBeKept(app);
    app.screenshot(QStringLiteral("notes-place-reload-with-the-history-full"));
    QVERIFY2(!question.isEmpty(), qPrintable(QStringLiteral("no question; the editor shows: ") + app.editorText()));
    QVERIFY(app.editorText().contains(QStringLiteral("alpha. SAVEDWORD")));
    QVERIFY(pressButton(app, question, QStringLiteral("Keep Mine")));
    QVERIFY2(noQuestionAbout(app, QStringLiteral("File Changed on Disk")), qPrintable(app.lastState()));
    // The history could not be written: the user was told so, once.
    const QJsonObject notice = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Versions Could Not Be Saved"));
    if (!notice.isEmpty())
        QVERIFY(pressButton(app, notice, QStringLiteral("OK")));
    QVERIFY2(fileBecomes(alpha, alphaWith(QStringLiteral(" SAVEDWORD"))), readFile(alpha).constData());
    quit(app);
    QCOMPARE(readFile(alpha), alphaWith(QStringLiteral(" SAVEDWORD")));
}

// alpha in two panes; the user types at its end in the first, and the page takes the words
// but reports the edit late (the test build parks its reports), when the second pane saves a
// change at alpha's start: the first pane's text is not replaced under the words its page took
// (it is read first), and both changes are saved.
void NotesPlaceJourneys::aSaveInTheOtherPaneLosesNoKeyTypedHere()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("alpha.md"), alpha, QStringLiteral("Second paragraph"));
    if (QTest::currentTestFailed())
        return;
    const auto typeInPane = [&](int pane, const QStringList &keys) {
        return app.clickAndPressKeysAtOnce(app.locate(QStringLiteral("pane"), {}, pane).center(), keys);
    };
    const auto command = [&](const QString &name) {
        return app.request({{QStringLiteral("cmd"), name}}).value(QStringLiteral("ok")).toBool();
    };
    QVERIFY(typeInPane(0, {QStringLiteral("ctrl+End")}));
    QVERIFY(command(QStringLiteral("parkEditReports")));
    const QStringList here = keysOf(QStringLiteral(" here"));
    QVERIFY(typeUntilTaken(app, [&] { return app.pressKeysAtOnce(here); }, int(here.size())));
    QVERIFY(command(QStringLiteral("letEditReportsThrough")));
    // The second pane types at alpha's start, and its save reaches the first pane.
    QVERIFY(typeInPane(1, QStringList{QStringLiteral("ctrl+Home")} + keysOf(QStringLiteral("Be "))));
    QVERIFY2(waitUntil([&] { return readFile(alpha).startsWith("# Be Alpha"); }, withinTheRowsLimitMs()), readFile(alpha).constData());
    QVERIFY(command(QStringLiteral("releaseEditReports")));
    const QByteArray expected = "# Be Alpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha. here\n";
    const bool saved = fileBecomes(alpha, expected);
    app.screenshot(QStringLiteral("notes-place-save-in-the-other-pane"));
    QVERIFY2(saved, qPrintable(QString::fromUtf8(readFile(alpha)) + QStringLiteral("\nthe editor shows: ") + app.editorText()));
    quit(app);
    QCOMPARE(readFile(alpha), expected);
}

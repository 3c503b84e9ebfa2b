#include "OutsideWorldJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "OutsideWorldSteps.h"
#include "WriteAfterRename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <dirent.h>
#include <unistd.h>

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

bool versionHolds(AppSession &app, const QByteArray &text)
{
    const QList<QByteArray> versions = storedVersions(app);
    return std::any_of(versions.cbegin(), versions.cend(), [&](const QByteArray &version) { return version.contains(text); });
}

} // namespace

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
    QVERIFY2(waitForToastShown(app, QStringLiteral("“alpha.md” no longer exists")), qPrintable(app.lastState()));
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
    const QString loose = filePath(QStringLiteral("Loose"));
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
    QVERIFY2(waitForToastShown(app, QStringLiteral("“onlymain.md” no longer exists")), qPrintable(app.lastState()));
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
    // The save is over once the tab shows no unsaved edits: a file deleted while its save is
    // still being settled keeps its tab, with the text, as a note with unsaved edits does.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }),
             qPrintable(app.lastState()));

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

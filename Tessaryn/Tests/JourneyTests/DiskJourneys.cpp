#include "DiskJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "OutsideWorldSteps.h"
#include "TestSupport/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

void DiskJourneys::settingsChangedOnAFullDiskKeepTheFile()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering the alert with the mouse needs xdotool and an X display.");
    AppSession app;
    TestSupport::FullDisk disk(256 * 1024, app.home() + QStringLiteral("/xdg_config_home/Tessaryn"));
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system for the settings needs the right to mount.");
    const QString settings = disk.filePath(QStringLiteral("defaults.json"));
    app.setUserDefault(QStringLiteral("prefillHeading"), false);
    app.setUserDefault(QStringLiteral("hideMarkdownExtensions"), true);
    app.setUserDefault(QStringLiteral("outlineFollowsCursor"), false);
    // The sidebar starts hidden: three toggles below leave it shown.
    app.setUserDefault(QStringLiteral("sidebarVisible"), false);
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    const QByteArray before = readFile(settings);
    QVERIFY(before.contains("prefillHeading"));
    QVERIFY(disk.fill());

    // The sidebar toggled on a full disk: the user is told, and the file keeps every setting.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("view.toggleSidebar")), qPrintable(app.lastState()));
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Settings Could Not Be Saved"));
    QVERIFY2(!alert.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(alert.value(QStringLiteral("text")).toString().contains(settings) || QJsonDocument(alert).toJson().contains(settings.toUtf8()),
             QJsonDocument(alert).toJson().constData());
    app.screenshot(QStringLiteral("full-disk-settings"));
    QVERIFY(pressButton(app, alert, QStringLiteral("OK")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QCOMPARE(readFile(settings), before);

    // Toggled back while still full: nothing more to tell, the file as it was.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("view.toggleSidebar")), qPrintable(app.lastState()));
    app.state();
    QVERIFY2(dialogs(app).isEmpty(), qPrintable(app.lastState()));
    QCOMPARE(readFile(settings), before);

    // With room again the next change stores it with every setting that was there.
    QVERIFY(disk.makeRoom());
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("view.toggleSidebar")), qPrintable(app.lastState()));
    // The values kept in memory may reach the file first (sidebar hidden), then the change.
    QVERIFY2(waitUntil([&] { return app.userDefault(QStringLiteral("sidebarVisible")) == QJsonValue(true); }, 60000),
             readFile(settings).constData());
    QCOMPARE(app.userDefault(QStringLiteral("prefillHeading")).toBool(true), false);
    QCOMPARE(app.userDefault(QStringLiteral("hideMarkdownExtensions")).toBool(false), true);
    QCOMPARE(app.userDefault(QStringLiteral("outlineFollowsCursor")).toBool(true), false);
    QVERIFY2(dialogs(app).isEmpty(), qPrintable(app.lastState()));
}

void DiskJourneys::steadyTypingReachesTheDiskBeforeItStops()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    // A key every 150 ms, never half a second without one, in pieces of ten keys one after
    // another, until the disk has some of the text: however slow the machine, the typing
    // goes on for as long as the rule needs, and the test knows every key it typed.
    const QString sentence = QStringLiteral(" steady typing never pauses");
    constexpr int mostPieces = 200; // five minutes of typing: far beyond the longest wait
    // Only what the disk holds while a piece is being typed counts, and only a save that
    // holds some of that piece but not all of it: on a loaded machine the next piece may
    // start late enough for autosave to save in the gap, as it should (a save of the
    // pieces before, landing while this one is typed), and the typist's end may be noticed
    // late, so a save that holds none or the whole of the piece is no proof.
    QString typed;
    QByteArray seen = alphaText;
    bool savedWhileTyping = false;
    for (int piece = 0; piece < mostPieces && !savedWhileTyping; ++piece) {
        QString keys;
        while (keys.size() < 10)
            keys += sentence.at((typed.size() + keys.size()) % sentence.size());
        QProcess typist;
        typist.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"),
                                                 QStringLiteral("--"), keys});
        QVERIFY(typist.waitForStarted(30000));
        QVERIFY(waitUntil([&] {
            if (!savedWhileTyping) {
                const QByteArray now = readFile(alpha);
                const qsizetype piecesBefore = alphaText.size() + typed.toUtf8().size();
                const qsizetype whole = piecesBefore + keys.toUtf8().size();
                if (now.size() > piecesBefore && now.size() < whole && typist.state() != QProcess::NotRunning) {
                    seen = now;
                    savedWhileTyping = true;
                }
            }
            return typist.state() == QProcess::NotRunning;
        }, 60000));
        QCOMPARE(typist.exitCode(), 0);
        typed += keys;
    }
    app.screenshot(QStringLiteral("steady-typing"));
    // The disk had part of the text while the user was still typing: a beginning of what
    // was typed by then, and not all of it.
    const QByteArray head = alphaText.chopped(1);
    QVERIFY2(savedWhileTyping, "nothing reached the disk during the typing");
    QVERIFY2(seen.startsWith(head) && seen.endsWith("\n"), seen.constData());
    QVERIFY2(typed.toUtf8().startsWith(seen.mid(head.size()).chopped(1)), seen.constData());
    QVERIFY2(seen.size() < head.size() + typed.toUtf8().size() + 1, seen.constData());

    // Everything once the typing ends.
    QVERIFY2(waitUntil([&] { return readFile(alpha) == head + typed.toUtf8() + "\n"; }, 60000), readFile(alpha).constData());
}

void DiskJourneys::saveThatFailedIsRetriedOnceThereIsRoom()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    TestSupport::FullDisk disk(512 * 1024, filePath(QStringLiteral("Full")));
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system for the notes needs the right to mount.");
    writeNotes(disk.path());
    const QString alpha = disk.filePath(QStringLiteral("alpha.md"));
    openAlphaAtItsEnd(app, disk.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(disk.fill());

    // Typed on a full disk: the user is told, and the file keeps its text.
    const QString typed = QStringLiteral(" Typed while the disk was full.");
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        for (const QJsonValue &toast : s.value(QStringLiteral("toasts")).toArray())
            if (toast.toObject().value(QStringLiteral("message")).toString() == QStringLiteral("Couldn’t save “alpha”"))
                return true;
        return false;
    }), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("full-disk-note"));
    QCOMPARE(readFile(alpha), alphaText);

    // Room again: the note is saved without another key.
    QVERIFY(disk.makeRoom());
    QVERIFY2(waitUntil([&] { return readFile(alpha) == alphaText.chopped(1) + typed.toUtf8() + "\n"; }, 60000),
             readFile(alpha).constData());
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }),
             qPrintable(app.lastState()));
}

namespace {

// What the shown pane says above its text about the text not reaching its file; empty for nothing.
QString unsavedNotice(AppSession &app)
{
    const QJsonArray panes = app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray();
    return panes.at(0).toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("unsavedNotice")).toString();
}

// Sets or clears the immutable flag of a file, as `chattr` does; false when the file
// system or the user's rights do not allow it.
bool setImmutable(const QString &path, bool immutable)
{
    QProcess chattr;
    chattr.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    chattr.start(QStringLiteral("chattr"), {immutable ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    return chattr.waitForFinished(30000) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

} // namespace

// A note that cannot be written (made immutable under the typing): the user is told once,
// the title marks the text unsaved, and the save is tried again by itself until the note
// takes it.
void DiskJourneys::autosaveRefusedByAnImmutableNoteIsToldAndRetried()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const bool flagged = setImmutable(alpha, true);
    REQUIRE_PREREQUISITE(flagged && setImmutable(alpha, false), "Making a file immutable needs chattr and the right to set the flag.");
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(setImmutable(alpha, true));
    const auto writable = qScopeGuard([&] { setImmutable(alpha, false); });

    const QString typed = QStringLiteral(" Typed into a note that takes nothing.");
    QVERIFY(app.typeText(typed));
    QVERIFY2(app.waitForState([](const QJsonObject &s) {
        for (const QJsonValue &toast : s.value(QStringLiteral("toasts")).toArray())
            if (toast.toObject().value(QStringLiteral("message")).toString() == QStringLiteral("Couldn’t save “alpha”"))
                return s.value(QStringLiteral("modified")).toBool();
        return false;
    }), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("immutable-note"));
    QCOMPARE(readFile(alpha), alphaText);
    // Once the toast has gone, the title still marks the text unsaved, and the tab says why.
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("toasts")).toArray().isEmpty(); }),
             qPrintable(app.lastState()));
    QVERIFY2(app.state().value(QStringLiteral("modified")).toBool(), qPrintable(app.lastState()));
    QCOMPARE(unsavedNotice(app), QStringLiteral("Couldn’t save “alpha”"));

    // Writable again: the note is saved without another key, and the mark and the notice go.
    QVERIFY(setImmutable(alpha, false));
    QVERIFY2(waitUntil([&] { return readFile(alpha) == alphaText.chopped(1) + typed.toUtf8() + "\n"; }, 60000),
             readFile(alpha).constData());
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("modified")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return unsavedNotice(app).isEmpty(); }, 60000), qPrintable(app.lastState()));
}

void DiskJourneys::theNoticeOfAFailedSaveLeavesTheLineInSightAndNoToastOverIt_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

// Typed at the bottom of a long note that cannot be written: the notice that comes above
// the text makes it shorter, and the line being written stays in sight; the toast saying
// the same rests below the tab strip and the notice, never over them.
void DiskJourneys::theNoticeOfAFailedSaveLeavesTheLineInSightAndNoToastOverIt()
{
    QFETCH(QString, theme);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    const QString note = notesFolder() + QStringLiteral("/long.md");
    QByteArray text = "# Long\n";
    for (int line = 1; line <= 60; ++line)
        text += "\nLine " + QByteArray::number(line) + " of a long note.\n";
    writeFile(note, text);
    const bool flagged = setImmutable(note, true);
    REQUIRE_PREREQUISITE(flagged && setImmutable(note, false), "Making a file immutable needs chattr and the right to set the flag.");
    AppSession app;
    app.setUserDefault(QStringLiteral("activeThemeID"), theme);
    QVERIFY2(app.launch({note}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Line 60 of a long note.")), qPrintable(app.lastState()));
    QVERIFY2(waitUntil([&] { return editorHasKeyboard(app); }, 30000), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(setImmutable(note, true));
    const auto writable = qScopeGuard([&] { setImmutable(note, false); });
    const QString typed = QStringLiteral(" Typed at the bottom.");
    QVERIFY(app.typeText(typed));

    // While the toast shows, every look at its card at rest finds it clear of both.
    const auto pane = [&] {
        return app.request({{QStringLiteral("cmd"), QStringLiteral("panes")}}).value(QStringLiteral("panes")).toArray().at(0).toObject();
    };
    QString covered;
    int looks = 0;
    waitUntil([&] {
        const QJsonObject state = app.state();
        const QJsonArray toasts = state.value(QStringLiteral("toasts")).toArray();
        if (looks > 0 && toasts.isEmpty())
            return true;
        const QJsonObject shown = pane();
        const QRect notice = rectangle(shown.value(QStringLiteral("content")).toObject().value(QStringLiteral("unsavedNoticeRect")));
        if (toasts.isEmpty() || notice.isEmpty() || state.value(QStringLiteral("toastsMoving")).toBool())
            return false;
        const QRect card = rectOf(toasts.at(0).toObject());
        const QRect strip = rectangle(shown.value(QStringLiteral("tabStrip")));
        if (looks++ == 0)
            app.screenshot(QStringLiteral("disk-notice-toast-") + theme);
        if (card.intersects(notice) || card.intersects(strip))
            covered = QStringLiteral("toast %1,%2 %3x%4; notice at %5, strip at %6")
                          .arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height()).arg(notice.y()).arg(strip.y());
        return !covered.isEmpty();
    }, 30000);
    QVERIFY2(looks > 0, qPrintable(app.lastState()));
    QVERIFY2(covered.isEmpty(), qPrintable(covered));

    // The line being written, in the shorter text's sight.
    QRect editor;
    QRect line;
    const bool inSight = waitUntil([&] {
        editor = app.locate(QStringLiteral("editor"));
        line = pageElement(app, QStringLiteral("p"), typed.trimmed());
        return !line.isEmpty() && editor.contains(line);
    }, 15000);
    app.screenshot(QStringLiteral("disk-notice-line-") + theme);
    QVERIFY2(inSight, qPrintable(QStringLiteral("line %1..%2, text %3..%4").arg(line.top()).arg(line.bottom()).arg(editor.top()).arg(editor.bottom())));

    // Writable again: the text reaches the file, byte for byte.
    QVERIFY(setImmutable(note, false));
    const QByteArray saved = text.chopped(1) + typed.toUtf8() + "\n";
    QVERIFY2(waitUntil([&] { return readFile(note) == saved; }, 60000), readFile(note).constData());
}

void DiskJourneys::folderAddedOnAFullDiskIsTold()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Answering the alert with the mouse needs xdotool and an X display.");
    AppSession app;
    TestSupport::FullDisk disk(2 * 1024 * 1024, QFileInfo(app.databasePath()).path());
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system for the database needs the right to mount.");
    QVERIFY2(app.launch(), "the application did not open its automation socket");
    QVERIFY2(app.waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("startPageVisible")).toBool(); }),
             qPrintable(app.lastState()));
    QVERIFY(disk.fill());

    // The folder shows, and the user learns that it will not be kept.
    addFolderThroughOpenPanel(app, notesFolder(), {QStringLiteral("alpha.md"), QStringLiteral("beta.md")});
    if (QTest::currentTestFailed())
        return;
    const QJsonObject alert = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Changes Could Not Be Saved"));
    QVERIFY2(!alert.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("full-disk-folder"));
    QVERIFY(pressButton(app, alert, QStringLiteral("OK")));
}

void DiskJourneys::reloadAsksWhenTheTypingCannotBeKeptAsAVersion()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    AppSession app;
    TestSupport::FullDisk disk(256 * 1024, app.home() + QStringLiteral("/xdg_data_home/Tessaryn/Versions"));
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system for the version history needs the right to mount.");
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(disk.fill());
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.typeText(QStringLiteral(" Mine, unsaved.")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. Mine, unsaved.")), qPrintable(app.lastState()));

    // Another program writes the note; the user answers Reload. The typing cannot be kept
    // in the history: it stays, the question comes again and says so, and the user is
    // told that versions cannot be stored.
    const QByteArray theirs = "# Alpha\n\nTheirs, written meanwhile.\n";
    writeFile(alpha, theirs);
    QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("File Changed on Disk"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    question = waitForQuestionSayingTheTextCannotBeKept(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    const QJsonObject notice = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Versions Could Not Be Saved"));
    QVERIFY2(!notice.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.editorText().contains(QStringLiteral("alpha. Mine, unsaved.")));
    app.screenshot(QStringLiteral("full-disk-versions-question"));
    QVERIFY(pressButton(app, question, QStringLiteral("Keep Mine")));
    // The question lies over the notice's button: the user presses it once the question is
    // gone and the button shows. A click sent while the question was still up went to it.
    QVERIFY2(waitUntil([&] {
        for (const QJsonValue &value : dialogs(app))
            if (value.toObject().value(QStringLiteral("text")).toString() == QLatin1String("File Changed on Disk"))
                return false;
        return true;
    }, 60000), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, notice, QStringLiteral("OK")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
    QVERIFY(app.editorText().contains(QStringLiteral("alpha. Mine, unsaved.")));
    QCOMPARE(readFile(alpha), theirs);

    // Changed again: the question says so again, nothing more is told, and Reload on it
    // replaces the typing, as the user chose.
    const QByteArray theirsAgain = "# Alpha\n\nTheirs again.\n";
    writeFile(alpha, theirsAgain);
    question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("File Changed on Disk"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    question = waitForQuestionSayingTheTextCannotBeKept(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QCOMPARE(dialogs(app).size(), 1);
    QVERIFY(pressButton(app, question, QStringLiteral("Reload")));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs again.")), qPrintable(app.lastState()));
    QVERIFY(!app.editorText().contains(QStringLiteral("Mine, unsaved.")));
    QVERIFY2(noDialogShown(app), qPrintable(app.lastState()));
}

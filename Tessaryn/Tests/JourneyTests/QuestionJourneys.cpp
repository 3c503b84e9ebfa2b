#include "QuestionJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "KeyJourneySteps.h"
#include "PageProcessHold.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <signal.h>

namespace {

const QString fileChanged = QStringLiteral("File Changed on Disk");

void writePicture(const QString &path)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 30));
    QVERIFY(picture.save(path, "PNG"));
}

void rewrite(const QString &path, const QByteArray &text)
{
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""), QStringLiteral("sh"),
                                             QString::fromUtf8(text), path});
}

// The File Changed on Disk questions shown now.
QList<QJsonObject> fileChangedQuestions(AppSession &app)
{
    QList<QJsonObject> shown;
    for (const QJsonValue &value : dialogs(app))
        if (value.toObject().value(QStringLiteral("text")).toString() == fileChanged)
            shown << value.toObject();
    return shown;
}

// The File Changed on Disk question in front, once it is on the screen; empty when none came.
QJsonObject waitForFileChangedQuestion(AppSession &app)
{
    QJsonObject question;
    waitUntil([&] {
        for (const QJsonObject &shown : fileChangedQuestions(app))
            if (shown.value(QStringLiteral("exposed")).toBool() && shown.value(QStringLiteral("inFront")).toBool())
                question = shown;
        return !question.isEmpty();
    }, 60000);
    return question;
}

// Answers the File Changed on Disk questions that come, the one in front each time, until
// none is left: "q" typed at the first and "r" at the second (not theirs to take), then,
// read, the key `answer` gives for its note pressed at it. Answers the notes asked about.
QStringList answerEachQuestion(AppSession &app, const QString &shot, const std::function<QString(const QString &note)> &answer)
{
    QStringList asked;
    for (const QString &letter : {QStringLiteral("q"), QStringLiteral("r")}) {
        const QJsonObject question = waitForFileChangedQuestion(app);
        if (question.isEmpty())
            break;
        const QString note = question.value(QStringLiteral("title")).toString();
        asked << note;
        app.screenshot(shot + letter);
        if (!app.pressKeysAtOnce({letter}))
            break;
        readTheQuestion();
        if (!app.pressKeys({answer(note)}) || !waitUntil([&] { return !fileChangedQuestions(app).contains(question); }, 60000)) {
            QTest::qFail(qPrintable(QStringLiteral("the question about %1 ignored its key: %2")
                                         .arg(note, QString::fromUtf8(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)))),
                         __FILE__, __LINE__);
            return asked;
        }
    }
    if (!noDialogShown(app))
        QTest::qFail(qPrintable(QString::fromUtf8(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact))), __FILE__, __LINE__);
    return asked;
}

// Saves alpha, in front, with Ctrl+S and quits: alpha holds `typed`, beta `beta`, and no
// other file appeared.
void saveAlphaAndQuit(AppSession &app, const QString &folder, const QByteArray &typed, const QByteArray &beta)
{
    const QString alpha = folder + QStringLiteral("/alpha.md");
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    QVERIFY2(fileBecomes(alpha, typed), qPrintable(QString::fromUtf8(readFile(alpha))));
    quitAndCompareTheFolder(app, folder, {{QStringLiteral("alpha.md"), typed}, {QStringLiteral("beta.md"), beta}});
}

const QByteArray theirsAlpha = "# Alpha\n\nTheirs.\n";
const QByteArray theirsBeta = "# Beta\n\nTheirs too.\n";

// The user types " mine" at the end of alpha's text in the pane in front, then another
// program rewrites alpha and beta (theirsAlpha, theirsBeta) one right after the other.
void typeAtAlphasEndAsBothAreRewritten(AppSession &app, const QString &alpha, const QString &beta)
{
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" mine"))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mine")), qPrintable(app.lastState()));
    rewrite(alpha, theirsAlpha);
    rewrite(beta, theirsBeta);
}

} // namespace

void QuestionJourneys::keysTypedAtTheMediaSheetGoOnToTheNote_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("answered with a click") << true;
    QTest::newRow("answered with Return") << false;
}

// The first picture dropped into a folder asks where its media go; the words typed at the
// sheet are not its to take: they reach the note after the picture once it is answered.
void QuestionJourneys::keysTypedAtTheMediaSheetGoOnToTheNote()
{
    QFETCH(bool, byClick);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    writePicture(notesFolder() + QStringLiteral("/pic.png"));
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
    const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"));
    QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.drag(row.center(), QPoint(second.right() - 4, second.center().y())));
    const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
    QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState()));
    // Typed on at the sheet, as a user does who has not looked up yet.
    const QString typed = QStringLiteral("AT SHEET");
    QVERIFY(app.pressKeysAtOnce(keysOf(typed)));
    if (byClick) {
        QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), qPrintable(buttonTexts(sheet).join(QLatin1Char(','))));
    } else {
        readTheQuestion();
        QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    }
    expected[QStringLiteral("alpha.md")] = alphaText.chopped(1) + "![pic](pic.png)" + typed.toUtf8() + '\n';
    const bool typedThere = fileBecomes(alpha, expected[QStringLiteral("alpha.md")]);
    app.screenshot(QStringLiteral("question-media-sheet"));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QStringLiteral("\nalpha: ") + QString::fromUtf8(readFile(alpha))));
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

// Another program rewrites two open notes: two questions, one after the other, each
// answered by Escape pressed at it; what is typed at them reaches the note in front.
void QuestionJourneys::twoQuestionsAtOnceAreEachAnsweredByTheirKeys()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    // beta in a pane of its own beside alpha, which has the keyboard at its end again.
    openFromTree(app, QStringLiteral("beta.md"), beta, QStringLiteral("link"));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("alpha.md"), alpha, QStringLiteral("Second paragraph"));
    typeAtAlphasEndAsBothAreRewritten(app, alpha, beta);
    if (QTest::currentTestFailed())
        return;
    // Escape pressed at each keeps the note's text.
    answerEachQuestion(app, QStringLiteral("question-two-at-once-"), [](const QString &) { return QStringLiteral("Escape"); });
    if (QTest::currentTestFailed())
        return;
    // The letters went on to alpha, which kept the user's text, in the order typed.
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mineqr")), qPrintable(app.editorText()));
    saveAlphaAndQuit(app, notesFolder(), alphaText.chopped(1) + " mineqr\n", theirsBeta);
}

// alpha open in both panes, a background tab in the first, beside beta; another program
// rewrites both notes at once. One question per note, however many tabs show it, and each
// answers the keys pressed at it on purpose: Return reloads alpha in both its tabs, Escape
// keeps beta's text; the letters typed at them reach the note in front, in order.
void QuestionJourneys::oneChangeOfANoteInTwoPanesAsksOnce()
{
    SKIP_WITHOUT_REAL_INPUT();
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString beta = notesFolder() + QStringLiteral("/beta.md");
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaInTheNotes(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    // alpha in a pane of its own too, then beta in a new tab before alpha's in the first.
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.splitRight")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForState(panes(2)), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("alpha.md"), alpha, QStringLiteral("Second paragraph"));
    QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, 0).center()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("file.newTab")), qPrintable(app.lastState()));
    openFromTree(app, QStringLiteral("beta.md"), beta, QStringLiteral("link"));
    QVERIFY2(app.waitForState([&](const QJsonObject &s) {
        return paneFiles(s, 0) == QStringList{alpha, beta} && paneFiles(s, 1) == QStringList{alpha};
    }), qPrintable(app.lastState()));
    // Typing at the end of alpha in the second pane.
    QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, 1).center()));
    typeAtAlphasEndAsBothAreRewritten(app, alpha, beta);
    if (QTest::currentTestFailed())
        return;
    QStringList asked = answerEachQuestion(app, QStringLiteral("question-one-change-two-panes-"), [](const QString &note) {
        return note == QLatin1String("alpha") ? QStringLiteral("Return") : QStringLiteral("Escape");
    });
    if (QTest::currentTestFailed())
        return;
    asked.sort();
    QCOMPARE(asked, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));

    // alpha reloaded in front, with the letters at its end; the typing it replaced is a version.
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs.qr")), qPrintable(app.editorText()));
    QVERIFY(storedVersions(app).contains(alphaText.chopped(1) + " mine\n"));
    // beta kept its text, and alpha's background tab took the answer too.
    QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, 0).center()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("link.")), qPrintable(app.editorText()));
    QVERIFY(!app.editorText().contains(QStringLiteral("Theirs too.")));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("window.previousTab")), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs.")), qPrintable(app.editorText()));
    QVERIFY(!app.editorText().contains(QStringLiteral("qr")));
    QVERIFY(app.click(app.locate(QStringLiteral("pane"), {}, 1).center()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs.qr")), qPrintable(app.editorText()));
    saveAlphaAndQuit(app, notesFolder(), theirsAlpha.chopped(1) + "qr\n", theirsBeta);
}

// Letters typed at File Changed on Disk before it is answered with Reload are not the
// question's: they reach the note's new text, at its caret carried through the change, once
// the reload is in.
void QuestionJourneys::lettersTypedAtAQuestionReachTheNoteItReloads()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" mine"))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mine")), qPrintable(app.lastState()));
    const QByteArray theirs = alphaText + "\nTheirs.\n";
    rewrite(alpha, theirs);
    const QJsonObject question = waitForFileChangedQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("abc"))));
    QVERIFY2(pressButton(app, question, QStringLiteral("Reload")), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    // The caret was at the end of the last paragraph, and is carried through the reload to
    // where that paragraph's words end in the new text: the letters land there, not after
    // the paragraph the other program appended.
    const QByteArray typed = alphaText.chopped(1) + "abc\n\nTheirs.\n";
    const bool there = fileBecomes(alpha, typed);
    app.screenshot(QStringLiteral("question-reload-then-letters"));
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(alpha)) + QLatin1Char('\n') + app.editorText()));
    quitAndCompareTheFolder(app, notesFolder(), {{QStringLiteral("alpha.md"), typed}, {QStringLiteral("beta.md"), betaText}});
}

// Return held down as File Changed on Disk comes up: the window system repeats it, and no
// repeat answers the question (its first button would reload the note, dropping what the
// user typed); the user answers it with Escape, and the note keeps its text.
void QuestionJourneys::aKeyHeldDownNeverAnswersAQuestion()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" mine"))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mine")), qPrintable(app.lastState()));
    KeyRepeat repeat;
    QVERIFY2(repeat.isOn(), "the display does not repeat keys");
    rewrite(alpha, "# Alpha\n\nTheirs.\n");
    QVERIFY(keyDown(QStringLiteral("Return")));
    const bool asked = !waitForFileChangedQuestion(app).isEmpty();
    // Held on a while at the question, as a hand resting on the key does.
    QTest::qWait(1500);
    QVERIFY(keyUp(QStringLiteral("Return")));
    app.screenshot(QStringLiteral("question-key-held"));
    QVERIFY2(asked, qPrintable(app.lastState()));
    QVERIFY2(!fileChangedQuestions(app).isEmpty(), "a repeated Return answered the question");
    readTheQuestion();
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    // Keep Mine: the text typed stays; the Returns held down went on to it as lines.
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mine")), qPrintable(app.editorText()));
    QVERIFY(!app.editorText().contains(QStringLiteral("Theirs")));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("end"))));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray start = alphaText.chopped(1) + " mine\n";
    QVERIFY2(waitUntil([&] { return readFile(alpha).startsWith(start) && readFile(alpha).endsWith("end\n"); }, 60000),
             qPrintable(QString::fromUtf8(readFile(alpha))));
    // Between them only the empty lines the Returns made.
    const QByteArray between = readFile(alpha).mid(start.size()).chopped(4);
    QVERIFY2(between.trimmed().isEmpty() || QString::fromUtf8(between).remove(QStringLiteral("<br />")).trimmed().isEmpty(),
             between.constData());
    quitAndCompareTheFolder(app, notesFolder(), {{QStringLiteral("alpha.md"), readFile(alpha)}, {QStringLiteral("beta.md"), betaText}});
}

// A database a newer version wrote is told in an alert at launch, over the note: the alert has
// the keyboard, letters typed at it go on to the note, and Return pressed at it answers it.
void QuestionJourneys::theNewerDatabaseAlertTakesTheKeyboard()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    leaveWorkspacesOfANewerVersion(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    const QJsonObject notice = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Your Workspaces Are From a Newer Version"));
    QVERIFY2(!notice.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("Hi"))));
    readTheQuestion();
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    // The letters reached the note at its caret, at its start; the Return answered the alert.
    const QByteArray typed = "# HiAlpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.\n";
    const bool there = fileBecomes(alpha, typed);
    app.screenshot(QStringLiteral("question-newer-database"));
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(alpha))));
    quitAndCompareTheFolder(app, notesFolder(), {{QStringLiteral("alpha.md"), typed}, {QStringLiteral("beta.md"), betaText}});
}

// Quit waits for a note whose page is held up (its process stopped) and asks; the user
// chooses Wait and types on at the note. Once the page goes on, the quit ends with every
// word typed, those after Wait too, in the file.
void QuestionJourneys::keysTypedAfterWaitAtTheQuitQuestionAreSaved()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" one"))));
    QVERIFY2(fileBecomes(alpha, alphaText.chopped(1) + " one\n"), qPrintable(QString::fromUtf8(readFile(alpha))));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" two"))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. one two")), qPrintable(app.editorText()));
    QVERIFY(signalPageProcesses(SIGSTOP) > 0);
    auto goOn = qScopeGuard([] { signalPageProcesses(SIGCONT); });
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+q")}));
    const QJsonObject question = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Saving “alpha”"));
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY2(pressButton(app, question, QStringLiteral("Wait")), qPrintable(app.lastState()));
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" three"))));
    app.screenshot(QStringLiteral("question-keys-after-wait-at-quit"));
    // The page goes on a moment after the user has typed, as a busy machine catches up:
    // the words are in the application's hands by then, not still on their way from the
    // window system.
    readTheQuestion();
    QVERIFY(signalPageProcesses(SIGCONT) > 0);
    QVERIFY2(app.waitForExit(), qPrintable(app.lastState()));
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(readFile(alpha), alphaText.chopped(1) + " one two three\n");
}

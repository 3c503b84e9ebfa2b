#include "QuestionJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "KeyJourneySteps.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>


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

// The first File Changed on Disk question, once it is on the screen; empty when none came.
QJsonObject waitForFileChangedQuestion(AppSession &app)
{
    QJsonObject question;
    waitUntil([&] {
        const QList<QJsonObject> shown = fileChangedQuestions(app);
        if (!shown.isEmpty() && shown.first().value(QStringLiteral("exposed")).toBool())
            question = shown.first();
        return !question.isEmpty();
    }, 60000);
    return question;
}

// The user reads the question before answering it: longer than the desktop's double-click
// interval, after which a key is pressed at it on purpose.
void readTheQuestion()
{
    QTest::qWait(1500);
}

} // namespace

QString QuestionJourneys::notesFolder() const
{
    return m_files.path() + QStringLiteral("/notes");
}

void QuestionJourneys::init()
{
    QVERIFY(m_files.isValid());
    QDir(m_files.path()).removeRecursively();
    QVERIFY(QDir().mkpath(notesFolder()));
    writeNotes(notesFolder());
}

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
    std::map<QString, QByteArray> expected = everyFileIn(notesFolder());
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
    QVERIFY(app.pressKeysAtOnce(keysTyping(typed)));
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
    quitAndCompareEveryFile(app, notesFolder(), expected);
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
    QVERIFY2(clickIntoEditor(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+End")}));
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral(" mine"))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mine")), qPrintable(app.lastState()));

    const QByteArray theirsAlpha = "# Alpha\n\nTheirs.\n";
    const QByteArray theirsBeta = "# Beta\n\nTheirs too.\n";
    rewrite(alpha, theirsAlpha);
    rewrite(beta, theirsBeta);
    for (int answered = 0; answered < 2; ++answered) {
        const QJsonObject question = waitForFileChangedQuestion(app);
        QVERIFY2(!question.isEmpty(), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
        app.screenshot(QStringLiteral("question-two-at-once-") + QString::number(answered + 1));
        // Letters typed at it are not its to take; Escape pressed at it keeps the note's text.
        QVERIFY(app.pressKeysAtOnce(keysTyping(answered == 0 ? QStringLiteral("q") : QStringLiteral("r"))));
        readTheQuestion();
        QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
        QVERIFY2(waitUntil([&] {
            const QList<QJsonObject> shown = fileChangedQuestions(app);
            return shown.size() == 1 - answered || (!shown.isEmpty() && shown.first() != question);
        }, 60000), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    }
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    // The letters went on to alpha, which kept the user's text, in the order typed.
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mineqr")), qPrintable(app.editorText()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray kept = alphaText.chopped(1) + " mineqr\n";
    QVERIFY2(fileBecomes(alpha, kept), qPrintable(QString::fromUtf8(readFile(alpha))));
    quitAndCompareEveryFile(app, notesFolder(), {{QStringLiteral("alpha.md"), kept}, {QStringLiteral("beta.md"), theirsBeta}});
}

// Letters typed at File Changed on Disk before it is answered with Reload are not the
// question's: they reach the note's new text, at its caret, once the reload is in.
void QuestionJourneys::lettersTypedAtAQuestionReachTheNoteItReloads()
{
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral(" mine"))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mine")), qPrintable(app.lastState()));
    const QByteArray theirs = alphaText + "\nTheirs.\n";
    rewrite(alpha, theirs);
    const QJsonObject question = waitForFileChangedQuestion(app);
    QVERIFY2(!question.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral("abc"))));
    QVERIFY2(pressButton(app, question, QStringLiteral("Reload")), qPrintable(buttonTexts(question).join(QLatin1Char(','))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs.")), qPrintable(app.lastState()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    // The caret was at the note's end, and is at the end of its new text.
    const QByteArray typed = theirs.chopped(1) + "abc\n";
    const bool there = fileBecomes(alpha, typed);
    app.screenshot(QStringLiteral("question-reload-then-letters"));
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(alpha)) + QLatin1Char('\n') + app.editorText()));
    quitAndCompareEveryFile(app, notesFolder(), {{QStringLiteral("alpha.md"), typed}, {QStringLiteral("beta.md"), betaText}});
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
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral(" mine"))));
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
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral("end"))));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray start = alphaText.chopped(1) + " mine\n";
    QVERIFY2(waitUntil([&] { return readFile(alpha).startsWith(start) && readFile(alpha).endsWith("end\n"); }, 60000),
             qPrintable(QString::fromUtf8(readFile(alpha))));
    // Between them only the empty lines the Returns made.
    const QByteArray between = readFile(alpha).mid(start.size()).chopped(4);
    QVERIFY2(between.trimmed().isEmpty() || QString::fromUtf8(between).remove(QStringLiteral("<br />")).trimmed().isEmpty(),
             between.constData());
    quitAndCompareEveryFile(app, notesFolder(), {{QStringLiteral("alpha.md"), readFile(alpha)}, {QStringLiteral("beta.md"), betaText}});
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
    QVERIFY(app.pressKeysAtOnce(keysTyping(QStringLiteral("Hi"))));
    readTheQuestion();
    QVERIFY(app.pressKeys({QStringLiteral("Return")}));
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    // The letters reached the note at its caret, at its start; the Return answered the alert.
    const QByteArray typed = "# HiAlpha\n\nFirst paragraph of alpha.\n\nSecond paragraph of alpha.\n";
    const bool there = fileBecomes(alpha, typed);
    app.screenshot(QStringLiteral("question-newer-database"));
    QVERIFY2(there, qPrintable(QString::fromUtf8(readFile(alpha))));
    quitAndCompareEveryFile(app, notesFolder(), {{QStringLiteral("alpha.md"), typed}, {QStringLiteral("beta.md"), betaText}});
}

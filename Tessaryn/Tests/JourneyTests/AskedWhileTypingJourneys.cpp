#include "AskedWhileTypingJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "TransitionSteps.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

// Whether no file panel shows: the one Save opens for a draft, when a key typed on
// answered its question.
bool noSavePanel(AppSession &app)
{
    const QJsonArray shown = dialogs(app);
    return std::none_of(shown.begin(), shown.end(), [](const QJsonValue &value) {
        return value.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("file");
    });
}

// A question the window asks while the user types on.
enum class Question {
    // A draft left by Quick Open: the user typed the note's name and Return, and types on.
    draftLeftByQuickOpen,
    // Another program rewrites the note the user is typing in.
    fileChangedOnDisk,
};

} // namespace

Q_DECLARE_METATYPE(Question)

void AskedWhileTypingJourneys::keysTypedAtAQuestionNeverAnswerIt_data()
{
    QTest::addColumn<Question>("question");
    QTest::newRow("a draft's save question, raised by Quick Open") << Question::draftLeftByQuickOpen;
    QTest::newRow("File Changed on Disk, raised while typing") << Question::fileChangedOnDisk;
}

// A question raised while the user types is answered only by a key pressed at it: keys
// typed on press none of its buttons and no letter answers it; what it did not take goes,
// in order, to the text in front once it closes (the note the command opened, or the note
// kept); a key pressed after a pause answers it.
void AskedWhileTypingJourneys::keysTypedAtAQuestionNeverAnswerIt()
{
    QFETCH(Question, question);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");

    if (question == Question::draftLeftByQuickOpen) {
        std::map<QString, QByteArray> expectedFiles;
        for (int note = 0; note < 10; ++note)
            writeFile(notesFolder() + QStringLiteral("/q%1.md").arg(note), QByteArrayLiteral("# Note ") + QByteArray::number(note) + '\n');
        expectedFiles = filesIn(notesFolder());
        AppSession app;
        openAlphaInTheNotes(app, notesFolder());
        if (QTest::currentTestFailed())
            return;
        for (int note = 0; note < 10; ++note) {
            const QString name = QStringLiteral("q%1").arg(note);
            QVERIFY(app.pressKeys({QStringLiteral("ctrl+n")}));
            QVERIFY(app.typeText(QStringLiteral("Draft %1").arg(note)));
            QVERIFY2(app.waitForEditorText(QStringLiteral("Draft %1").arg(note)), qPrintable(app.lastState()));
            QVERIFY(app.pressKeysAtOnce(quickOpen(name) + keysOf(QStringLiteral("More words "))));
            const QJsonObject asked = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Do you want to save the changes"));
            app.screenshot(QStringLiteral("transition-draft-question"));
            QVERIFY2(!asked.isEmpty() && noSavePanel(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
            QVERIFY(pressButton(app, asked, QStringLiteral("Don't Save")));
            // Every key typed after Return reaches the note Quick Open showed, at its caret.
            const QString path = notesFolder() + QLatin1Char('/') + name + QStringLiteral(".md");
            const QByteArray typed = QByteArrayLiteral("# More words Note ") + QByteArray::number(note) + '\n';
            QVERIFY2(fileBecomes(path, typed), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(path))));
            QVERIFY2(noSavePanel(app), qPrintable(app.lastState()));
            expectedFiles[name + QStringLiteral(".md")] = typed;
        }
        quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
        return;
    }

    std::map<QString, QByteArray> expectedFiles = filesIn(notesFolder());
    AppSession app;
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    QString typed = QStringLiteral(" t00");
    QVERIFY(app.pressKeysAtOnce(keysOf(typed)));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.lastState()));
    // Another program rewrites the note; the user types on until the question shows, and
    // types a few letters at it before reading it. Each burst of keys starts with a Space,
    // which the journey's look at the dialogs between bursts follows after a pause: typed
    // at a question that came up by itself, it is for the text all the same.
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '# Alpha\\n\\nRewritten.\\n' > \"$1\""),
                                             QStringLiteral("sh"), alpha});
    QJsonObject asked;
    for (int word = 1; word < 200 && asked.isEmpty(); ++word) {
        const QString more = QStringLiteral(" t%1").arg(word, 2, 10, QLatin1Char('0'));
        QVERIFY(app.pressKeysAtOnce(keysOf(more)));
        typed += more;
        for (const QJsonValue &value : dialogs(app))
            if (value.toObject().value(QStringLiteral("text")).toString() == QLatin1String("File Changed on Disk"))
                asked = value.toObject();
    }
    QVERIFY2(!asked.isEmpty(), qPrintable(app.lastState()));
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" abc"))));
    typed += QStringLiteral(" abc");
    app.screenshot(QStringLiteral("transition-file-changed-question"));
    QVERIFY2(!waitForDialog(app, QStringLiteral("alert"), QStringLiteral("File Changed on Disk")).isEmpty(), qPrintable(app.lastState()));
    // The user reads the question, then presses Escape: Keep Mine.
    QTest::qWait(1500);
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(noDialogShown(app), qPrintable(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact)));
    // What was typed at it reached the note kept, in order, after what was typed before.
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha.") + typed), qPrintable(app.editorText()));
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray kept = alphaText.chopped(1) + typed.toUtf8() + '\n';
    QVERIFY2(fileBecomes(alpha, kept), qPrintable(QString::fromUtf8(readFile(alpha))));
    expectedFiles[QStringLiteral("alpha.md")] = kept;
    quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
}

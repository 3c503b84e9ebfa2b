#include "OnPurposeJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "KeyJourneySteps.h"
#include "OutsideWorldSteps.h"
#include "TestSupport/FullDisk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

const QByteArray theirs = "# Alpha\n\nTheirs.\n";

// How a question comes up by itself while the user types.
enum class Unasked {
    // Another program rewrites the note.
    changed,
    // Another program leaves a named pipe in the note's place.
    pipe,
    // Another program leaves a link to a device in the note's place.
    deviceLink,
    // Another program rewrites the note while the version history cannot be written (a full
    // disk): the user is told that too, in an alert of its own.
    historyUnwritable,
};

// What the user, looking at the keys, types at a question once it has been up a while.
enum class AtTheQuestion {
    // A word, Space first.
    words,
    // Space, held down.
    spaceHeldDown,
    // Tab, then Space.
    tabThenSpace,
    // An arrow, then Space.
    arrowThenSpace,
};

// The dialog in front, once it is on the screen; empty when none is.
QJsonObject dialogInFront(AppSession &app)
{
    for (const QJsonValue &value : dialogs(app)) {
        const QJsonObject dialog = value.toObject();
        if (dialog.value(QStringLiteral("exposed")).toBool() && dialog.value(QStringLiteral("inFront")).toBool())
            return dialog;
    }
    return {};
}

// Whether a dialog with the same title and text is up.
bool isUp(AppSession &app, const QJsonObject &dialog)
{
    const QJsonArray shown = dialogs(app);
    return std::any_of(shown.begin(), shown.end(), [&](const QJsonValue &value) {
        const QJsonObject other = value.toObject();
        return other.value(QStringLiteral("text")) == dialog.value(QStringLiteral("text"))
            && other.value(QStringLiteral("title")) == dialog.value(QStringLiteral("title"));
    });
}

// The text of the dialog's button that has its focus.
QString focusedButton(const QJsonObject &dialog)
{
    for (const QJsonValue &value : dialog.value(QStringLiteral("buttons")).toArray())
        if (value.toObject().value(QStringLiteral("focused")).toBool())
            return value.toObject().value(QStringLiteral("text")).toString();
    return {};
}

QString dialogsNow(AppSession &app)
{
    return QString::fromUtf8(QJsonDocument(dialogs(app)).toJson(QJsonDocument::Compact));
}

} // namespace

Q_DECLARE_METATYPE(Unasked)
Q_DECLARE_METATYPE(AtTheQuestion)

void OnPurposeJourneys::aSpaceAtAQuestionThatCameByItselfIsForTheNote_data()
{
    QTest::addColumn<Unasked>("unasked");
    QTest::addColumn<AtTheQuestion>("typed");
    QTest::newRow("File Changed on Disk, a word after a pause") << Unasked::changed << AtTheQuestion::words;
    QTest::newRow("a named pipe in the note's place, a word after a pause") << Unasked::pipe << AtTheQuestion::words;
    QTest::newRow("a link to a device in the note's place, a word after a pause") << Unasked::deviceLink << AtTheQuestion::words;
    QTest::newRow("a history that cannot be written, a word after a pause") << Unasked::historyUnwritable << AtTheQuestion::words;
    QTest::newRow("File Changed on Disk, Space held down") << Unasked::changed << AtTheQuestion::spaceHeldDown;
    QTest::newRow("File Changed on Disk, Tab then Space") << Unasked::changed << AtTheQuestion::tabThenSpace;
    QTest::newRow("File Changed on Disk, an arrow then Space") << Unasked::changed << AtTheQuestion::arrowThenSpace;
}

// A question that comes up by itself while the user types (another program's change, a pipe
// or a link in the note's place, a history that cannot be written) is answered only on
// purpose: the user, looking at the keys, types a word at it after a pause, Space first, or
// holds Space down, and the question stays, the keys going on to the note once it is answered
// (Escape: Keep Mine), byte for byte. Space presses one of its buttons once the user has gone
// to it with Tab or an arrow.
void OnPurposeJourneys::aSpaceAtAQuestionThatCameByItselfIsForTheNote()
{
    QFETCH(Unasked, unasked);
    QFETCH(AtTheQuestion, typed);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession app;
    std::optional<TestSupport::FullDisk> versions;
    if (unasked == Unasked::historyUnwritable) {
        versions.emplace(256 * 1024, app.home() + QStringLiteral("/xdg_data_home/Tessaryn/Versions"));
        REQUIRE_PREREQUISITE(versions->isMounted(), "Mounting a small file system for the version history needs the right to mount.");
    }
    app.setUserDefault(QStringLiteral("autoSaveEnabled"), false);
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;
    if (versions)
        QVERIFY(versions->fill());
    QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral(" mine"))));
    QVERIFY2(app.waitForEditorText(QStringLiteral("alpha. mine")), qPrintable(app.lastState()));

    switch (unasked) {
    case Unasked::changed:
    case Unasked::historyUnwritable:
        anotherProgramWrites(alpha, theirs, Write::inPlace);
        break;
    case Unasked::pipe:
        shell(QStringLiteral("rm \"$1\" && mkfifo \"$1\""), {alpha});
        break;
    case Unasked::deviceLink:
        shell(QStringLiteral("ln -s /dev/zero \"$1.new\" && mv -T \"$1.new\" \"$1\""), {alpha});
        break;
    }
    // A link in the note's place is asked about as a link, saying where it points.
    const QString asking = unasked == Unasked::deviceLink ? QStringLiteral("File Replaced by a Link") : QStringLiteral("File Changed on Disk");
    QVERIFY2(!waitForDialog(app, QStringLiteral("alert"), asking).isEmpty(), qPrintable(app.lastState()));

    // Each dialog that came up, the one in front each time: read, typed at, then answered
    // with Escape after a pause; or, after Tab or an arrow, answered by Space.
    QString inTheNote = QStringLiteral("alpha. mine");
    std::optional<QString> pressed;
    for (int asked = 1; !pressed; ++asked) {
        QJsonObject question;
        if (!waitUntil([&] { return !(question = dialogInFront(app)).isEmpty(); }, asked == 1 ? 60000 : 5000))
            break;
        QVERIFY2(asked <= 2, qPrintable(dialogsNow(app)));
        readTheQuestion();
        switch (typed) {
        case AtTheQuestion::words: {
            const QString word = QStringLiteral(" w%1").arg(asked);
            QVERIFY(app.pressKeysAtOnce(keysOf(word)));
            inTheNote += word;
            break;
        }
        case AtTheQuestion::spaceHeldDown: {
            KeyRepeat repeat;
            QVERIFY2(repeat.isOn(), "the display does not repeat keys");
            QVERIFY(keyDown(QStringLiteral("space")));
            // Held on a while, as a hand resting on the key does.
            QTest::qWait(1500);
            QVERIFY(keyUp(QStringLiteral("space")));
            break;
        }
        case AtTheQuestion::tabThenSpace:
        case AtTheQuestion::arrowThenSpace: {
            const QString before = focusedButton(question);
            QVERIFY(app.pressKeys({typed == AtTheQuestion::tabThenSpace ? QStringLiteral("Tab") : QStringLiteral("Right")}));
            QString now;
            QVERIFY2(waitUntil([&] { return !(now = focusedButton(dialogInFront(app))).isEmpty() && now != before; }, 60000),
                     qPrintable(before + QStringLiteral(": ") + dialogsNow(app)));
            pressed = now;
            QVERIFY(app.pressKeysAtOnce({QStringLiteral("space")}));
            break;
        }
        }
        app.screenshot(QStringLiteral("on-purpose-space-at-an-unasked-question-%1").arg(asked));
        if (pressed) {
            QVERIFY2(waitUntil([&] { return !isUp(app, question); }, 60000),
                     qPrintable(QStringLiteral("Space did not press %1: ").arg(*pressed) + dialogsNow(app)));
            break;
        }
        // Nothing typed answered it: it is still up once the keys are in.
        readTheQuestion();
        QVERIFY2(isUp(app, question), qPrintable(QStringLiteral("answered by what was typed at it; the note: ") + app.editorText()));
        QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
        QVERIFY2(waitUntil([&] { return !isUp(app, question); }, 60000), qPrintable(dialogsNow(app)));
    }
    QVERIFY2(noDialogShown(app), qPrintable(dialogsNow(app)));

    if (pressed && *pressed != QLatin1String("Keep Mine")) {
        // Reload or Always Reload: the note shows the other program's text, which the file keeps.
        QVERIFY2(app.waitForEditorText(QStringLiteral("Theirs.")), qPrintable(app.editorText()));
        QVERIFY(!app.editorText().contains(QStringLiteral("mine")));
        expected[QStringLiteral("alpha.md")] = theirs;
        quitAndCompareTheFolder(app, notesFolder(), expected);
        return;
    }
    if (typed == AtTheQuestion::spaceHeldDown) {
        // The spaces held down reached the note kept, at its caret, and a letter after them.
        QVERIFY(app.pressKeysAtOnce(keysOf(QStringLiteral("x"))));
        QVERIFY2(waitUntil([&] { return app.editorText().contains(QRegularExpression(QStringLiteral("alpha\\. mine[ \\x{a0}]+x"))); }, 60000),
                 qPrintable(app.editorText()));
        QVERIFY(!app.editorText().contains(QStringLiteral("Theirs")));
        QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
        QVERIFY2(waitUntil([&] {
            const QByteArray saved = readFile(alpha);
            return saved.startsWith(alphaText.chopped(1) + " mine") && saved.endsWith("x\n") && !saved.contains("Theirs");
        }, 60000), readFile(alpha).constData());
        expected[QStringLiteral("alpha.md")] = readFile(alpha);
        quitAndCompareTheFolder(app, notesFolder(), expected);
        return;
    }
    // Keep Mine: the words typed at the questions reached the note, in order, after its text.
    QVERIFY2(app.waitForEditorText(inTheNote), qPrintable(app.editorText()));
    QVERIFY(!app.editorText().contains(QStringLiteral("Theirs")));
    if (unasked == Unasked::pipe || unasked == Unasked::deviceLink) {
        // Nothing is written over what the other program left there.
        quitWithoutSaving(app, QStringLiteral("alpha"));
        shell(unasked == Unasked::pipe ? QStringLiteral("test -p \"$1\"") : QStringLiteral("test -L \"$1\""), {alpha});
        return;
    }
    QVERIFY(app.pressKeys({QStringLiteral("ctrl+s")}));
    const QByteArray kept = alphaText.chopped(1) + inTheNote.mid(QStringLiteral("alpha.").size()).toUtf8() + '\n';
    QVERIFY2(fileBecomes(alpha, kept), qPrintable(QString::fromUtf8(readFile(alpha))));
    expected[QStringLiteral("alpha.md")] = kept;
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

void OnPurposeJourneys::aReturnAsRestartRequiredComesDoesNotRestart_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("Return typed on right behind a letter") << false;
    QTest::newRow("Return held down as it comes") << true;
}

// Settings ▸ Language changed with the keyboard: "Restart Required" comes up over the settings
// window, its default Restart Now. A Return typed on at it, or held down as it comes, does not
// restart the application: the alert stays until it is answered on purpose (Escape: Later), and
// the application then quits as usual, with exit status 0.
void OnPurposeJourneys::aReturnAsRestartRequiredComesDoesNotRestart()
{
    QFETCH(bool, held);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const std::map<QString, QByteArray> expected = filesIn(notesFolder());
    AppSession::adoptRestartedInstances();
    AppSession app;
    QVERIFY2(app.launch({alpha}), "the application did not open its automation socket");
    QVERIFY2(app.waitForEditorText(QStringLiteral("Second paragraph of alpha.")), qPrintable(app.lastState()));
    QVERIFY2(chooseMenuCommand(app, QStringLiteral("edit.settings")), qPrintable(app.lastState()));
    QRect picker;
    QVERIFY2(waitUntil([&] { return !(picker = app.locate(QStringLiteral("button"), QStringLiteral("AppleLanguages"))).isEmpty(); }, 60000),
             qPrintable(app.lastState()));
    QVERIFY(app.click(picker.center()));
    QVERIFY(app.typeText(QStringLiteral("Deutsch")));
    QJsonObject restart;
    if (held) {
        // The Return that chooses the language is held on as the alert comes.
        KeyRepeat repeat;
        QVERIFY2(repeat.isOn(), "the display does not repeat keys");
        QVERIFY(keyDown(QStringLiteral("Return")));
        restart = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Restart Required"));
        QTest::qWait(1500);
        QVERIFY(keyUp(QStringLiteral("Return")));
    } else {
        QVERIFY(app.pressKeys({QStringLiteral("Return")}));
        restart = waitForDialog(app, QStringLiteral("alert"), QStringLiteral("Restart Required"));
        // Typed on at it: a letter, and a Return right behind it.
        QVERIFY(app.pressKeysAtOnce({QStringLiteral("x"), QStringLiteral("Return")}));
    }
    QVERIFY2(!restart.isEmpty(), qPrintable(app.lastState()));
    app.screenshot(QStringLiteral("on-purpose-restart-required"));
    readTheQuestion();
    if (!isUp(app, restart)) {
        // Restart Now: the instance started in its place ends with the session.
        const bool restarted = app.followRestart();
        QFAIL(restarted ? "a Return not pressed on purpose restarted the application" : "Restart Required was answered");
    }
    QCOMPARE(app.userDefault(QStringLiteral("AppleLanguages")).toArray(), QJsonArray{QStringLiteral("de")});
    // Later, on purpose.
    QVERIFY(app.pressKeys({QStringLiteral("Escape")}));
    QVERIFY2(waitUntil([&] { return !isUp(app, restart); }, 60000), qPrintable(dialogsNow(app)));
    quitAndCompareTheFolder(app, notesFolder(), expected);
}

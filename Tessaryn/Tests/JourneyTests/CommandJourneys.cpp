#include "CommandJourneys.h"

#include "AppSession.h"
#include "JourneySteps.h"
#include "TransitionSteps.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <map>

#include <signal.h>

namespace {

// Every core kept busy by another program for as long as it lives. stress-ng ends its
// workers when it is asked to stop (SIGTERM); killed, it would leave them running.
class BusyMachine
{
public:
    BusyMachine()
    {
        m_stress.start(QStringLiteral("stress-ng"), {QStringLiteral("--cpu"), QStringLiteral("8"), QStringLiteral("--timeout"), QStringLiteral("180s")});
    }
    ~BusyMachine()
    {
        m_stress.terminate();
        if (!m_stress.waitForFinished(30000))
            m_stress.kill();
    }
    bool started() { return m_stress.waitForStarted(10000); }

private:
    QProcess m_stress;
};

// A command that takes the keyboard elsewhere, typed with the keys around it at once.
enum class Command {
    // Ctrl+W on a large note still loading, behind the keys typed at it meanwhile.
    closeALoadingNote,
    // The same on a small note, whose keys may reach its page before Ctrl+W or wait with it.
    closeANoteJustOpened,
    // New Window, on a machine busy with other work.
    newWindowOnABusyMachine,
    // The first picture dropped on a note of a folder without media settings: the sheet
    // that asks for them comes up.
    firstPictureOfAFolder,
};

// `count` characters of words of five: "q000 q001 …" for the letter q.
QString words(QChar letter, int count)
{
    QString text;
    for (int word = 0; text.size() < count; ++word)
        text += letter + QString::number(word).rightJustified(3, QLatin1Char('0')) + QLatin1Char(' ');
    return text.left(count);
}

} // namespace

Q_DECLARE_METATYPE(Command)

void CommandJourneys::keysTypedAfterACommandGoWhereItLeads_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Ctrl+W behind keys kept for a large note loading") << Command::closeALoadingNote;
    QTest::newRow("Ctrl+W behind keys typed at a small note just opened") << Command::closeANoteJustOpened;
    QTest::newRow("New Window on a busy machine") << Command::newWindowOnABusyMachine;
    QTest::newRow("the first picture dropped into a folder") << Command::firstPictureOfAFolder;
}

// Keys typed after a command go where the command takes the user, in order, and only once
// the keys typed before it have reached theirs: every file of the folder compared byte for
// byte after Quit.
void CommandJourneys::keysTypedAfterACommandGoWhereItLeads()
{
    QFETCH(Command, command);
    REQUIRE_PREREQUISITE(AppSession::realInputAvailable(), "Typing needs xdotool and an X display: the page's editor takes keys only from the window system.");
    const QString alpha = notesFolder() + QStringLiteral("/alpha.md");
    const QString big = notesFolder() + QStringLiteral("/big.md");
    const bool closesANote = command == Command::closeALoadingNote || command == Command::closeANoteJustOpened;
    const QByteArray bigText = command == Command::closeALoadingNote ? largeNote() : QByteArrayLiteral("# Big\n\nA short note.\n");
    if (closesANote)
        writeFile(big, bigText);
    if (command == Command::firstPictureOfAFolder)
        writePicture(notesFolder() + QStringLiteral("/pic.png"));
    std::map<QString, QByteArray> expectedFiles = filesIn(notesFolder());
    AppSession app;
    openAlphaAtItsEnd(app, notesFolder());
    if (QTest::currentTestFailed())
        return;

    switch (command) {
    case Command::closeALoadingNote:
    case Command::closeANoteJustOpened: {
        // The note opens in a second tab; 300 characters are typed at it at once (the large
        // note still loads), then Ctrl+W and 20 more: those are for alpha, in front once the
        // note's tab is gone.
        searchANewTabsStartPage(app, QStringLiteral("big"), big);
        if (QTest::currentTestFailed())
            return;
        const QString atTheLargeNote = words(QLatin1Char('q'), 300);
        const QString afterTheCommand = QStringLiteral("ZZ20zz20ZZ20zz20ZZ20");
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("Return")} + keysOf(atTheLargeNote)
                                    + QStringList{QStringLiteral("ctrl+w")} + keysOf(afterTheCommand)));
        expectedFiles[QStringLiteral("big.md")] = "# " + atTheLargeNote.toUtf8() + bigText.mid(2);
        expectedFiles[QStringLiteral("alpha.md")] = alphaText.chopped(1) + afterTheCommand.toUtf8() + '\n';
        break;
    }
    case Command::newWindowOnABusyMachine: {
        // Every core busy with another program while the new window comes up: what is typed
        // right after New Window is for its search, none of it for the note left behind.
        BusyMachine busy;
        QVERIFY2(busy.started(), "stress-ng did not start");
        const QString first = app.state().value(QStringLiteral("windowId")).toString();
        const QString typed = QStringLiteral("NW1 ");
        QVERIFY(app.pressKeysAtOnce(QStringList{QStringLiteral("ctrl+shift+n")} + keysOf(typed)));
        const bool searched = app.waitForState([&](const QJsonObject &s) {
            return s.value(QStringLiteral("windows")).toInt() == 2 && s.value(QStringLiteral("windowId")).toString() != first
                && s.value(QStringLiteral("startPageQuery")).toString() == typed;
        }, 120000);
        QVERIFY2(searched, qPrintable(QString::fromUtf8(QJsonDocument(app.state()).toJson(QJsonDocument::Compact))
                                      + QStringLiteral("\nalpha: ") + QString::fromUtf8(readFile(alpha))));
        // Nothing reached the note of the first window: it is saved as it was at Quit.
        break;
    }
    case Command::firstPictureOfAFolder: {
        // The picture of the tree dropped at the end of alpha, and keys typed at once, before
        // the sheet asking where the folder's media go shows: they wait for the note, after
        // the picture, once the sheet is answered.
        const QRect second = pageElement(app, QStringLiteral("p"), QStringLiteral("Second paragraph of alpha."));
        const QRect row = app.locate(QStringLiteral("treeRow"), QStringLiteral("pic.png"));
        QVERIFY2(!second.isEmpty() && !row.isEmpty(), qPrintable(app.lastState()));
        const QString typed = QStringLiteral("AFTER PIC");
        QVERIFY(app.dragAndPressKeysAtOnce(row.center(), QPoint(second.right() - 4, second.center().y()), keysOf(typed)));
        const QJsonObject sheet = waitForDialog(app, QStringLiteral("sheet"), QString());
        QVERIFY2(!sheet.isEmpty(), qPrintable(app.lastState() + QLatin1Char('\n') + QString::fromUtf8(readFile(alpha))));
        QVERIFY2(pressButton(app, sheet, QStringLiteral("Continue")), qPrintable(buttonTexts(sheet).join(QLatin1Char(','))));
        expectedFiles[QStringLiteral("alpha.md")] = alphaText.chopped(1) + "![pic](pic.png)" + typed.toUtf8() + '\n';
        break;
    }
    }
    const bool typedThere = waitUntil([&] {
        for (const auto &[name, text] : expectedFiles)
            if (readFile(notesFolder() + QLatin1Char('/') + name) != text)
                return false;
        return true;
    }, 180000);
    app.screenshot(QStringLiteral("transition-command-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY2(typedThere, qPrintable(app.lastState() + QStringLiteral("\nalpha: ") + QString::fromUtf8(readFile(alpha))
                                    + QStringLiteral("\nbig: ") + QString::fromUtf8(readFile(big).left(400))));
    quitAndCompareTheFolder(app, notesFolder(), expectedFiles);
}

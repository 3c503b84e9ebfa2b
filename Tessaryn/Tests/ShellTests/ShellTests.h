/*
 * Declares the test classes for the application's shell, one for each area, so that several source
 * files can implement them. Qt Test finds the tests by itself: it runs the private slots of a
 * class in the order in which they are declared here. A slot ending in `_data` is not a test but
 * fills the table for the slot of the same name without the ending, which then runs once for each
 * row. Adding a test therefore takes a declaration under `private slots` as well as a body.
 */
#pragma once

#include <QObject>

class StartupTests : public QObject {
    Q_OBJECT
private slots:
    void stepsRunInOrder();
    void fallbacks_data();
    void fallbacks();
    void quitKeepsWindowsIsWrittenFalse();
    void fileFilterFollowsStoredSwitches();
    void databaseOpensInItsFolder();
    void unopenableDatabaseRunsInMemory();
};

// These tests share the process-wide terminating flag of AppDelegate, so they depend on `init` to
// start from a process that is not quitting.
class QuitTests : public QObject {
    Q_OBJECT
private slots:
    // A name reserved by Qt Test: it runs before each test and each row, and a failure in it skips
    // the test itself.
    void init();
    void nothingToSaveQuitsAtOnce();
    // The two names have to change together: renamed alone, the table is no longer found and
    // `QFETCH` has nothing to read.
    void windowsAreAskedInTurn_data();
    void windowsAreAskedInTurn();
    void keysThatReachAWindowAskedBeforeAreSettledToo();
    void modifiedDraftAnswers_data();
    void modifiedDraftAnswers();
    void discardedDraftStaysUntilAQuitGoesAhead();
    void readOnlyDocumentNeverAsks();
    void quitRequestsDoNotOverlap();
    void quitWaitingForASaveSaysWhichNotes_data();
    void quitWaitingForASaveSaysWhichNotes();
    void closeProxy_data();
    void closeProxy();
    void closeDuringQuitIsNotAskedAgain();
    void sessionEndLeavesNothingQuitting_data();
    void sessionEndLeavesNothingQuitting();
    void quitEventRunsTheQuitRoutine();
    void terminationSignalsAskToQuit_data();
    void terminationSignalsAskToQuit();
};

class FocusedValuesTests : public QObject {
    Q_OBJECT
private slots:
    void recordFollowsTheActiveWindow();
    void destroyedWindowDropsItsRecord();
    void keyboardFocusIsRinged();
    void ringedToolbarControlGoesWithItsWindow();
};

// Every alert of the application is as wide as its title and texts need.
class AlertWidthsTests : public QObject {
    Q_OBJECT
private slots:
    void alertShowsItsTitleAndTextWhole_data();
    void alertShowsItsTitleAndTextWhole();
};

class MenuTests : public QObject {
    Q_OBJECT
private slots:
    void menusAndShortcuts();
    void formatAndInsertMenus();
    void reportIssueAddress();
};

class WindowCommandsTests : public QObject {
    Q_OBJECT
private slots:
    void statesWithoutValues();
    void statesFollowTheWindow();
    void commandsActOnTheirWindow();
    void columnCommandsReachTheirWindowsColumns();
    void editorModesAreSharedSettings();
    void tabCommandsTakeTheUserKeyEquivalents();
    void addressesNoProgramOpensAreNamed_data();
    void addressesNoProgramOpensAreNamed();
};

class ExceptionReporterTests : public QObject {
    Q_OBJECT
private slots:
    void messageForm_data();
    void messageForm();
    void entriesAreAppended();
    void concurrentEntriesStayWhole();
    void eventHandlerExceptionIsReported();
};

class WindowAppearanceTests : public QObject {
    Q_OBJECT
private slots:
    void everyWindowTakesTheThemesAppearance_data();
    void everyWindowTakesTheThemesAppearance();
    void theSystemThemeFollowsTheDesktopNotTheThemeBefore();
};

class GlassBackdropTests : public QObject {
    Q_OBJECT
private slots:
    void composition_data();
    void composition();
};

// Each test that needs a socket puts it in a temporary folder of its own, so the tests do not meet
// each other or an instance the user is running.
class SingleInstanceTests : public QObject {
    Q_OBJECT
private slots:
    void commandLineFiles_data();
    void commandLineFiles();
    void commandLineFoldersAreMarked();
    void messageReading_data();
    void messageReading();
    void secondLaunchHandsOverItsFiles();
    void secondLaunchWithoutInstanceSaysSo();
    void socketOfADeadProcessIsReplaced();
    void laterListenerLeavesTheFirstAlone();
    void runningInstanceThatDoesNotAnswerIsLeftAlone();
    void somethingElseAtTheSocketPathStopsTheLaunch_data();
    void somethingElseAtTheSocketPathStopsTheLaunch();
};

/*
 * Declares the Qt Test classes for the application's windows, from single parts up to a whole main
 * window. Qt Test finds the private slots by name through the meta-object and runs each as a test.
 * A slot whose name ends in _data is not a test itself: it runs first and fills a table, and the
 * test of the same name then runs once for each row.
 */
#pragma once

#include <QObject>

// The window's pieces on their own: looks derived from the theme, the sidebar's
// opening plugin, the space menus, the overlay host, the toolbar.
class WindowPartsTests : public QObject {
    Q_OBJECT
private slots:
    void glassAndChromeColours_data();
    void glassAndChromeColours();
    void navButtonPlacement_data();
    void navButtonPlacement();
    void openingPluginOpensOnlyOneUserPickedFile();
    void openingPluginMenuOffersNewTabForOneFile();
    void overlayShowsAtOnceWithTheKeyboardAndGivesItBack();
    void overlayCoversTheWindowAndSelectDismissesFirst();
    void toastCardCutsOnlyTheDetail();
    void toastsStackAtTheTopAndLetClicksThrough();
    void toastsMoveBelowANoticeThatComesAndAreNeverDrawnOverIt();
    void toolbarOptionsFollowTheFocusedFile();
    void toolbarMenuButtonsFollowThePalette();
    void tabPassesOverControlsOutOfSight();
    void prefilledHeading();
    void windowBackgroundFollowsTheTheme_data();
    void windowBackgroundFollowsTheTheme();
    void disabledNavigationArrowIsTheFainterOne_data();
    void disabledNavigationArrowIsTheFainterOne();
};

// A whole main window over a temporary folder, offscreen.
class MainWindowTests : public QObject {
    Q_OBJECT
private slots:
    // Each of these tests builds its own window fixture in its body, so none relies on a window or
    // a file another one left behind, and one can be run alone.
    void windowIsWholeOnceBuiltAndTakesFilesOnceShown();
    void selectingAFileInTheTreeOpensItInATab();
    void splitRightThenOpenASecondFile();
    // Two rows: the split by its key on the focused pane, and from the add menu of a pane that is
    // not focused.
    void splitShowsTheNewPanesStartPage_data();
    void splitShowsTheNewPanesStartPage();
    void closingAModifiedTabAsksFirst();
    void closingTheWindowAsksAboutUnsavedDocuments();
    void switchingWorkspacesKeepsEachOnesTabs();
    void droppingATreeFileOnAPaneEdgeSplits();
    void tabContentFollowsItsAddress();
    void contentReplacedInPlaceKeepsTheKeyboard_data();
    void contentReplacedInPlaceKeepsTheKeyboard();
    void hiddenTabContentFollowsItsRenamedFile_data();
    void hiddenTabContentFollowsItsRenamedFile();
    void tabMenusActOnTheirPane();
    // Four rows: Split Right with a user's key, with none and with an unparseable one, then New
    // Draft with a user's key.
    void userShortcutRunsTheTabCommand_data();
    void userShortcutRunsTheTabCommand();
    void treeMenusReachTheWindow();
    void dropConflictAlertClearsTheConflict();
    void revealShowsTheSidebarAndSelectsTheFile();
    void sidebarAndTrailingPanelToggle();
    void treeRowWithTheKeyboardIsRinged();
    void iconButtonsHaveAccessibleNames();
    void newDraftActsWhereItsSurfaceIs_data();
    void newDraftActsWhereItsSurfaceIs();
    void toolbarTogglesRunTheWindowsCommands_data();
    void toolbarTogglesRunTheWindowsCommands();
    void toolbarExportMenuRunsTheWindowsCommands_data();
    void toolbarExportMenuRunsTheWindowsCommands();
    void toolbarRevealRunsTheWindowsCommand();
    void openPanelAddsFoldersAndOpensFiles();
    void removingTheActiveWorkspaceMovesTheWindow();
    // Three rows: a start page, a document that paints, and one whose page never does and so waits
    // out a short limit.
    void windowAppearsWithItsFirstDocument_data();
    void windowAppearsWithItsFirstDocument();
    void windowsGoOnTheScreenInTheOrderTheyWereShown_data();
    void windowsGoOnTheScreenInTheOrderTheyWereShown();
    void workspaceNamesOnHoverReachTheOpenWindow();
    void navButtonPlacementReachesTheOpenWindow();
    void hiddenExtensionsReachOpenTabsAndTree();
    void backAndForwardFollowTheFocusedTabsHistory_data();
    void backAndForwardFollowTheFocusedTabsHistory();
    void autoSaveSettingReachesTheUnsavedMark();
};

// Which keys pressed at a question or panel press its buttons.
class QuestionKeysTests : public QObject {
    Q_OBJECT
private slots:
    // The two slots are tied by name alone. Rename them together, or the test finds no data to
    // fetch.
    void keyPressesAButtonOnlyWhenPressedAtTheQuestion_data();
    void keyPressesAButtonOnlyWhenPressedAtTheQuestion();
};

// Where the window's keyboard owner keeps keys, and when it lets them go.
class WindowKeyboardTests : public QObject {
    Q_OBJECT
private slots:
    void keysHeldGoOnInOrderUntilTheNextHold();
    void quitIsNeverHeld();
    void aModalDialogOfAWidgetInsideTheWindowIsGuarded();
    void ofQuestionsAskedOverQuestionsTheOneInFrontGetsTheKeyboard_data();
    void ofQuestionsAskedOverQuestionsTheOneInFrontGetsTheKeyboard();
    void aQuestionBehindAnotherIsAnsweredOnlyOnceInFront();
    void spacePressesAButtonOnlyOnceTheUserWentAmongThem_data();
    void spacePressesAButtonOnlyOnceTheUserWentAmongThem();
    void aWindowWithoutTabsGuardsItsDialogsToo();
};

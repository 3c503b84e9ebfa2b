/*
 * Declares the Qt Test classes of the workspace tests. Qt Test runs the private slots of a test
 * object as its test functions, so a test has to be declared here as well as defined in its source
 * file.
 */
#pragma once

#include <QObject>

class TabAddressTests : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test pairs a _data slot with its test by name and runs the test once for each row added,
       so rename both together. */
    void withoutFragment_data();
    void withoutFragment();
    void tabKeyIsTheUpperCaseUUID();
    void userKeyEquivalents_data();
    void userKeyEquivalents();
    void effectiveShortcutHonoursUserEntry();
};

class ToastCenterTests : public QObject {
    Q_OBJECT
private slots:
    /* Five toasts are shown one second apart, from 0 s to 4 s. At 5 s only t3, t4 and t5 remain,
       and t3 goes at 6 s, four seconds after it was shown. */
    void keepsTheNewestThreeAndDismissesEachAfterItsDelay();
    void dismissingByHandLeavesTheOthers();
    void delayRunsOnlyOnceTheWindowIsOnScreen();
};

class ToastStackLayoutTests : public QObject {
    Q_OBJECT
private slots:
    /* In a 600 wide container a 200 wide card sits at x = (600 - 200) / 2 = 200. The second card's
       y is 12 + 40 + 8 = 60. */
    void cardsStackCentredFromTheTop();
    /* At y = 98 the 60 high second card would reach the strip at 140, so it moves to 140 + 38 + 12
       = 190. */
    void cardsRestBelowWhatTheyWouldCover();
    void cardsComeAndGoThroughTheTopEdge();
};

class TabManagerTests : public QObject {
    Q_OBJECT
private slots:
    void openFileNavigatesOrOpensBesideAPinnedTab();
    void fileDropsPerZone_data();
    void fileDropsPerZone();
    void droppedFolderOpensInTheViewer_data();
    void droppedFolderOpensInTheViewer();
    void movesRewriteAndDeletionsCloseTabs();
    void deletionNeverClosesATabOverTextItsFileLacks();
    void closeWaitsForTheUsersAnswer();
    void closeTimeSaveFinishesBeforeTheContextIsReleased();
    void workspacesKeepTheirControllers();
    void configurationDiffersFromTheDefaultsOnlyWhereTheWindowNeeds();
    void lookupsDoNotBuildControllers();
    void titlesAndIcons_data();
    void titlesAndIcons();
    void folderTabIsNamedByTheFolder();
    void followedLinkOpensPerSetting_data();
    void followedLinkOpensPerSetting();
    void aReadyPageNeverTakesTheKeyboardByItself();
    void wikiEmbedsPickTheFileLinksPick();
};

class FileOpenRouterTests : public QObject {
    Q_OBJECT
private slots:
    void filesGoToTheActiveOrElseTheNewestLiveWindow();
    void filesWaitForTheFirstWindow();
    void onlyLocalFilesAreTaken_data();
    void onlyLocalFilesAreTaken();
    void externalFileSelectsReusesOrOpensATab();
    void filesArrivingTogetherMountOnlyTheLast_data();
    void filesArrivingTogetherMountOnlyTheLast();
};

class StartPageModelTests : public QObject {
    Q_OBJECT
private slots:
    void createNamed_data();
    void createNamed();
    void createNamedKeepsExistingFilesAndReportsFailures();
    void openSelectedCreatesWhenNoRowIsHighlighted();
    void searchFieldKeys();
    void emptyMessages_data();
    void emptyMessages();
    void shortcutLabelsUseLinuxKeyNames();
};

class TabContentTests : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

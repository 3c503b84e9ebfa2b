/*
 * Declares the Qt Test classes for the workspace logic. Qt Test finds the private slots through
 * the meta-object and runs them as test functions in the order they are declared. A slot whose
 * name ends in _data is not a test itself: it fills the table of rows for the slot it is named
 * after, which then runs once per row. The classes hold no fields, so whatever a test needs is
 * built inside its slot.
 */
#pragma once

#include <QObject>

class OpenerTests : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test calls this once before the first test of the class; if it fails, the tests of the
       class are not run. */
    void initTestCase();
    void freshFileGetsEveryMigrationOnce();
    void noPathRunsInMemoryWithEveryTable();
    void damagedFileIsKeptAsideForANewDatabase_data();
    void damagedFileIsKeptAsideForANewDatabase();
    void unopenablePathRunsInMemoryAndSaysSo_data();
    void unopenablePathRunsInMemoryAndSaysSo();
    void databaseStillHeldByTheInstanceBeforeIsWaitedFor();
    void databaseOfARunningInstanceIsToldWithoutWaiting();
    void newerDatabaseIsLeftUntouchedAndToldOfEveryTime_data();
    void newerDatabaseIsLeftUntouchedAndToldOfEveryTime();
    void failedMigrationIsToldAndStartUpGoesOn_data();
    void failedMigrationIsToldAndStartUpGoesOn();
};

/* Q_OBJECT and the slots section are both required: a test moved to a plain private section still
   compiles but is silently left out of the run. */
class WorkspaceSchemaTests : public QObject {
    Q_OBJECT
private slots:
    void rowsNeedTheirWorkspace();
    void primaryKeysAndKindCheckHold_data();
    void primaryKeysAndKindCheckHold();
    void deletingAWorkspaceCascades();
    void deletingABookmarkClearsReferences();
};

/* Each of these slots opens its own database and folder, so any of them can be run alone or in
   another order. */
class WorkspaceStoreTests : public QObject {
    Q_OBJECT
private slots:
    void firstRunCreatesOneWorkspaceOnce();
    void mutationsWriteBeforeTheyBroadcast();
    void removeKeepsTheLastWorkspaceAndLeavesPositionGaps();
    void reorderPutsOmittedWorkspacesLast();
    void sameFolderThroughASymlinkIsOneRoot();
    void removingANonRootStillRewritesAndBroadcasts();
    void unknownWorkspaceIsIgnored();
    void renameAndIconSendNoEvent();
    void movedRootIsFollowedAtTheNextStart();
    void rootsThatLandOnOneFolderAreMerged();
    void addSpaceDropsRepeatedFolders();
    void unreadableWorkspacesAreNotTakenForAFirstRun();
    void failedRemovalIsNotAnnounced();
};

class RecentFilesTests : public QObject {
    Q_OBJECT
private slots:
    void capsAtTwentyAndMovesRepeatsToTheFront();
    void loadKeepsMoreThanTwentyAndSkipsMissingFiles();
    void movesAndDeletionsFollowEveryList();
    void untouchedListsAreNotWritten();
    void workspaceEventsAddAndDropLists();
    void indexReportsReachTheLists();
    void unresolvedFilesAreKeptUntilSearched();
};

class PinStoreTests : public QObject {
    Q_OBJECT
private slots:
    void moveOrdersAndPersists_data();
    void moveOrdersAndPersists();
    void unpinAndOtherWorkspacesUntouched();
    void loadFollowsBookmarksAndDropsVanishedPins();
    void unresolvedPinsAreKeptUntilSearched();
    void rowsNamingOneFileAreMergedAtLoad();
    void entriesWithoutPathAreLeftOutWithoutGaps();
};

class LegacyImportTests : public QObject {
    Q_OBJECT
private slots:
    void nothingStoredWritesOnlyTheMarkerOnce();
    void fullManifestIsImportedAfterExistingWorkspaces();
    void malformedManifestWritesNothingAndRetries();
    void malformedKeysOnlyEmptyTheirPart();
    void flatRecentsGoToTheFirstWorkspaceCappedAtTwenty();
    void failedWriteLeavesNoMarker();
};

/* The name before _data must match the test slot exactly, otherwise the test runs without its rows
   and QFETCH fails. */
class SwitcherTests : public QObject {
    Q_OBJECT
private slots:
    void capacity_data();
    void capacity();
    void split_data();
    void split();
    void dragTargetsAndOffsets_data();
    void dragTargetsAndOffsets();
    void reorderedIDs_data();
    void reorderedIDs();
    void renameCommitsTrimmedNames_data();
    void renameCommitsTrimmedNames();
};

class FileSortOrderTests : public QObject {
    Q_OBJECT
private slots:
    void sortOrders_data();
    void sortOrders();
};

class FileRefusalMessageTests : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
};

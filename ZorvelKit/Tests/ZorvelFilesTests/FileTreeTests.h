/*
 * Declares the Qt Test classes that cover the file tree, from its entry registry to its icons. Qt
 * Test finds the private slots through the meta-object that Q_OBJECT gives a class, and runs them
 * in the order they are declared. A slot whose name ends in _data is not a test itself: it fills a
 * table, and the slot of the same name then runs once for each row.
 */
#pragma once

#include <QObject>

class EntryRegistryTests : public QObject {
    Q_OBJECT
private slots:
    void idsGrowAndAreNeverReused();
    void moveRekeysTheSubtreeOnly();
    void moveOntoAnotherEntryLeavesItWithoutPath();
    void removeWithAndWithoutSubtree();
    void rowIdentityAndEquality();
};

class FileTreeRootsTests : public QObject {
    Q_OBJECT
private slots:
    void createdTreeHasEmptySectionsAndEmitsNothing();
    void rootsNamingOneFolderAreKeptOnce();
    void addAndRemoveRoots();
    /* Tied to mostSpecificRoot() by name alone, so the two must be renamed together or the test
       loses its rows. */
    void mostSpecificRoot_data();
    void mostSpecificRoot();
    void removingANestedRootKeepsSharedIDs();
    void backgroundAddRemovedBeforeItsListingIsIgnored();
    void backgroundAddAndRescan();
    void sentinelsAndSections();
    void queriesOverOverlappingRoots();
    void teardownKeepsTheRegistry();
};

class FileTreeMergeTests : public QObject {
    Q_OBJECT
private slots:
    void folderLookup();
    void shallowMerge();
    void deepMergeReplacesAChangedKind();
    void baseSortPutsFoldersFirst();
    void ancestorsOnly_data();
    void ancestorsOnly();
};

class FileTreeChangeTests : public QObject {
    Q_OBJECT
private slots:
    void touchedDatesEmitAtOnce();
    void changedFoldersEmitOnceAfterTheirListings();
    void rescansAreReducedToTopmostFolders();
    void listingsMergeIntoEveryRootHoldingTheFolder();
    void listingOutsideEveryRootStillEmits();
    void reloadWaitIsBounded();
    void releasedTreeDropsItsListings();
    void outsideChangesArriveThroughTheWatcher();
};

class FileTreeOperationTests : public QObject {
    Q_OBJECT
private slots:
    void renameKeepsIdentity();
    /* Runs before renameRefusals() and adds its columns and rows; the test fetches them by column
       name and type. */
    void renameRefusals_data();
    void renameRefusals();
    void moveOutcomes();
    void moveFolderKeepsIdentitiesAcrossRoots();
    void moveIntoUnloadedOrUnknown();
    void moveAcrossFileSystems();
    void copyNamesAndSkips();
    void createUntitled();
    void deletePermanently();
    void deleteToTrash();
    void refusalsAreAnnounced_data();
    void refusalsAreAnnounced();
    void indexHearsMovesAndDeletes();
};

class FileTreeIconTests : public QObject {
    Q_OBJECT
private slots:
    void rowIconsAndEmissions();
    void rootIcons();
    void iconsSurviveAFullRescan();
};

/*
 * Declares the persistence test classes, whose private slots Qt Test finds through the meta-object
 * and calls in the order of declaration. A slot ending in _data supplies rows to the slot of the
 * same name without the suffix, which then runs once per row.
 */
#pragma once

#include <QObject>

class DatabaseTests : public QObject {
    Q_OBJECT
private slots:
    void fileDatabaseUsesWalAndEnforcesForeignKeys();
    void writeRollsBackWhenTheFunctionThrows();
    void writeLostToTheDiskIsToldOncePerSpell();
    void databaseIsHeldByItsWriterAlone();
    void migratorAppliesEachMigrationOnceInOrder();
    void failingMigrationLeavesNothingBehind();
    void migrationRunsWithoutForeignKeysButIsChecked();
    /* Must stay declared before holderReplacesAndReleasesTheWriter, which leaves a writer open:
       after it, the forked child would inherit that writer and ZorvelDatabase::writer() would have
       no reason to stop the process. */
    void holderStopsTheProcessWhenUnset();
    void holderReplacesAndReleasesTheWriter();
};

class BookmarkTableTests : public QObject {
    Q_OBJECT
private slots:
    void migrationCreatesTableAndIndex();
    void idsGrowAndAreNeverReused();
    void updateOfDeletedRowFails();
    void codingKeysAreExact_data();
    void codingKeysAreExact();
};

class BookmarkStoreTests : public QObject {
    Q_OBJECT
private slots:
    void registeringTwiceGivesTheSameID();
    void foldersAreKeyedWithTrailingSlash();
    void missingItemGivesNoneAndWritesNothing();
    void fileSavedAtItsPathKeepsItsRow_data();
    void fileSavedAtItsPathKeepsItsRow();
    void replacedFolderGetsANewRow();
    void folderMoveRekeysTheSubtreeOnly();
    void fileMoveRekeysOnlyItsRow();
    void folderDeletionRemovesTheSubtree();
    void fileDeletionRemovesOnlyItsRow();
    void renameByAnotherProgramResolvesStaleAndRenews();
    void resolvedURLAnswersFromMemoUntilAMove();
    void adoptReusesTheRegisteredRow();
    void adoptOfMalformedDataGivesNone();
    void indexMovesAndDeletionsRekeyRows();
    void movedItemsAreFoundOffTheGUIThread();
    void securityScopeBalances();
};

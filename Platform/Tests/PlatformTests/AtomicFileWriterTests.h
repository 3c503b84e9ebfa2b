/*
 * Declares the Qt Test classes for saving files atomically and for keeping their earlier versions.
 * Qt Test runs each private slot as a test of its own, except that a slot ending in _data fills
 * the table for the slot of the same name without that ending. Rename such a pair together, or the
 * test loses its rows.
 */
#pragma once

#include <QObject>

class AtomicFileWriterTests : public QObject {
    Q_OBJECT
private slots:
    void replacesContentKeepingModeAndUserAttributes();
    void writesThroughASymbolicLink();
    void aNoteSaveWritesOnlyOverWhatItExpects_data();
    void aNoteSaveWritesOnlyOverWhatItExpects();
    void createsANewFileWithTheUsualMode();
    void failedWriteLeavesTheOriginalUntouched_data();
    void failedWriteLeavesTheOriginalUntouched();
    void whatIsNoRegularFileIsToldForWhatItIs_data();
    void whatIsNoRegularFileIsToldForWhatItIs();
    void readOnlyFileIsRefused();
    void fullDiskKeepsTheOriginal_data();
    void fullDiskKeepsTheOriginal();
    void staleTemporariesAreRemoved_data();
    void staleTemporariesAreRemoved();
    void temporaryOfALiveSaveIsKeptUntilItsWriterDies();
};

class FileVersionStoreTests : public QObject {
    Q_OBJECT
private slots:
    void addListAndRemoveVersions();
    void historyFollowsARenameAndAnAtomicSave();
    void replaceItemRestoresBytesAndDate();
    void removeOtherVersionsForgetsTheHistory();
    void damagedRecordNumbersReadAsNone();
    void fullDiskStoresNoVersion_data();
    void fullDiskStoresNoVersion();
    void damagedCopyIsNotRestored();
};

/*
 * Declares the QtTest classes for watching files: event rewriting, pairing removals with
 * additions, and the watcher itself. Each private slot here runs as a test, except those ending in
 * _data, which supply the rows for the slot that has the same name without that ending.
 */
#pragma once

#include <QObject>

class FileEventsTests : public QObject {
    Q_OBJECT
private slots:
    void rewrite_data();
    void rewrite();
    void covers_data();
    void covers();
};

class MovePairerTests : public QObject {
    Q_OBJECT
private slots:
    void pairsWithinOneBatch_data();
    void pairsWithinOneBatch();
    void pairsAcrossBatches_data();
    void pairsAcrossBatches();
    void reportsLoneRemovalOnceTheWindowHasPassed();
    void forgetsLoneAdditions();
    void oneSweepAtATime();
    void folderRenamedWhileChildrenChange();
};

class FileWatcherTests : public QObject {
    Q_OBJECT
private slots:
    void classify_data();
    void classify();
    void filtersBeforeDelivery();
    void sharesOneStreamPerRoot();
    void resolvesLinkedRoots();
    void lateObserverLearnsOfWatchedRoots();
    void observersRunBeforeSubscribers();
    void reportsChangesOnDisk();
    void foldersMovedInAndOutOfTheRoot();
    void lostEventsAskToRescanTheRoot();
    void stoppingInsideADeliveryIsSafe();
};

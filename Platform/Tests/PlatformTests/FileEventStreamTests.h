/*
 * Declares the tests of the folder event stream. Each slot builds its own stream, so they share no
 * state, and each _data slot fills the table of its namesake.
 */
#pragma once

#include <QObject>

class FileEventStreamTests : public QObject {
    Q_OBJECT
private slots:
    void masksMapToStreamFlags_data();
    void masksMapToStreamFlags();
    void reportsItemChanges_data();
    void reportsItemChanges();
    void followsFoldersMovedInWithinAndOut();
    void reportsContentOfNewFolders();
    void deliversFirstEventAtOnceAndGathersTheRest();
    void burstOfCreatesLosesNothing();
    void overflowAsksForRescanAndWatchesNewFolders();
    void foldersRefusedByThePredicateAreNotEntered();
    void stopInsideAReceiverEndsDelivery();
    void missingRootDoesNotStart();
};

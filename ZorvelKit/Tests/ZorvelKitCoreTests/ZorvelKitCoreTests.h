/*
 * Declares three Qt Test suites whose cases are private slots. Qt Test finds them through the
 * meta-object, so a test is run merely by being a private slot here. A slot whose name ends in
 * _data is not a test itself: it supplies the rows for the slot of the same name without that
 * ending.
 */
#pragma once

#include <QObject>

class BroadcastTests : public QObject {
    Q_OBJECT
private slots:
    void tokensCountUpAndAreNeverReused();
    void removingUnknownTokensChangesNothing();
    void deliveryRunsOverACopy();
    void nestedBroadcastCompletesBeforeTheNextHandler();
    void sameCallbackTwiceIsCalledTwice();
    void subscribeCancelIsDeferredToTheEventLoop();
    void cancelCallbacksOutliveTheirBroadcaster();
    void eventTokenCancelsExactlyOnce();
    void tokenBroadcasterRemovesAtOnceEvenDuringDelivery();
};

class StoredFormsTests : public QObject {
    Q_OBJECT
private slots:
    void uuidTextIsUpperCaseHyphenated();
    void uuidParseIsStrict_data();
    void uuidParseIsStrict();
    void referenceDateRoundTrips();
};

class TreeValuesTests : public QObject {
    Q_OBJECT
private slots:
    void rootSnapshotHasOneSection();
    void insertSectionClampsTheIndex();
    void emptyChildListIsNoLeaf();
    void findItemSearchesHiddenDepthFirst();
    void removeTopLevelItemsKeepsNestedOnes();
    void diffCases_data();
    void diffCases();
    void randomDiffsApplyAndAreShortest();
    void stateAnnouncesOnlyRealAssignments();
};

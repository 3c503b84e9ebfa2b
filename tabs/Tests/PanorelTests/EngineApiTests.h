/*
 * Declares three QObject test classes whose private slots Qt Test finds through the meta-object
 * and runs as test functions, in the order they are declared. A slot must stay under private
 * Q_SLOTS to be run, and Q_OBJECT must stay in each class for the lookup to work.
 */
#pragma once

#include <QObject>

class ControllerTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void constructionAndQueries();
    void delegateIsHeldWithoutOwnership();
    void configurationPresets();
    void createTabCallOrder();
    void createTabPositions();
    void createTabInUnknownPaneAsksNothing();
    void placeholderBeforeTheFirstTab();
    void updateTabWritesOnlyStoredChanges();
    void selectTabCallOrder();
    void closeTabCallOrderAndAutoClosePane();
    void closePaneRules();
    void moveAndReorder();
    void selectionStepping();
    void splitCallOrders();
    void splitByMovingTheOnlyTab();
    void staleSplitTargetIsRefused();
    void focusZoomAndDividers();
    /* The _data suffix pairs this slot with the test of the same name: Qt Test calls it first for
       its rows, so both must be renamed together. */
    void announcesWhatHappenedInOrder_data();
    void announcesWhatHappenedInOrder();
    void announcementsCarryTheNewValues();
};

class StoredTreeTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void externalTabKeys();
    void decodeErrors_data();
    void decodeErrors();
    void nonFiniteNumbersAreRefused();
    void exportFramesAndHistories();
    void restoreConvertsAndClamps();
    void failedRestoreWritesNoHistory();
    void restoreReportsOnlyNewTabs();
    void randomTreesRoundTrip();
    void layoutSnapshot();
};

class StripAndDropTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dropZoneFromCursor_data();
    void dropZoneFromCursor();
    void tabStripWidths();
    void insertionWidths();
    void tabDropsInsideTheArea();
    void tabDropsFromElsewhere();
    void fileDrops();
};

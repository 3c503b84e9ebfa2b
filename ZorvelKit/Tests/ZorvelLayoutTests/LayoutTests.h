/*
 * Declares seven Qt Test classes for the layout database and the window sessions built on it. Qt
 * Test calls the private slots of a class in the order they stand here, on one object, and feeds a
 * slot from its _data partner where there is one. No class has members to carry a database or a
 * store from slot to slot. A test therefore has to build what it needs itself, as those of
 * EngineTabStoreTests do with Fixture.
 */
#pragma once

#include <QObject>

class SchemaTests : public QObject {
    Q_OBJECT
private slots:
    void openerRegistersLayoutMigrationLast();
    /* Adds the rows for constraints(). A single row can be run from the command line by giving the
       slot name, a colon and the row's name. */
    void constraints_data();
    void constraints();
    void deletingAWindowTakesEverythingBelowIt();
    void deletingAWorkspaceTakesItsLayoutsAndKeepsWindows();
    void deletingASplitCascadesButKeepsMovedPanes();
};

class LayoutTreeTests : public QObject {
    Q_OBJECT
private slots:
    void collapsingEmptyPanes_data();
    void collapsingEmptyPanes();
    void tabsAndPanesInTreeOrder();
};

/* Each test opens its own in-memory database, and positionArithmetic opens a new one for every
   data row, so the order of the slots can change freely. */
class EngineTabStoreTests : public QObject {
    Q_OBJECT
private slots:
    void positionArithmetic_data();
    void positionArithmetic();
    void unchangedValuesWriteNothing();
    void insertTakesOverARowOfAnotherLayoutWithItsHistory();
    void failedInsertLeavesNothing();
    void selectionAndFocus();
    void replaceSplitsAndCollapses();
    void replaceIgnoresNodesOfOtherLayouts();
    void engineStoreHandsOutStoredOrNewLayout();
    void engineEditsMatchAWholeTreeSave();
};

/* Qt Test treats a private slot without parameters as a test, so a helper method belongs outside
   the slots section. */
class TabHistoryTests : public QObject {
    Q_OBJECT
private slots:
    void pushKeepsCursorAsPosition();
    void pushTrimsToFifty();
    void replaceClampsCursor_data();
    void replaceClampsCursor();
    void removeEntryMovesCursor_data();
    void removeEntryMovesCursor();
    void outOfRangeIndexesDoNothing();
    void subtreeRewriteLeavesSiblingsWithSharedPrefix();
    void exactRewriteRenamesMatchingTitles();
    void purgeStepsBackOrRemovesTabsOfUnloadedLayouts();
    void purgeLeavesRowsOfLoadedLayouts();
    void failedPurgeLeavesRowsAndHistoriesAsTheyWere();
    void subtreePurgeLeavesSiblingsWithSharedPrefix();
    void scopeMatchingNothingWritesNothing();
};

class WindowSessionTests : public QObject {
    Q_OBJECT
private slots:
    void positionsAndLastActive();
    void upsertKeepsPositionAndFlag();
    void setOperationsChangeOnlyWhatDiffers();
    void layoutReadsBackWhatWasWritten();
    void rewritingATreeUpdatesInPlace();
    void assemblyEdgeCases_data();
    void assemblyEdgeCases();
    void frameOffTheScreensMovesOntoTheNearest_data();
    void frameOffTheScreensMovesOntoTheNearest();
    void newWindowsCascade_data();
    void newWindowsCascade();
    void frameCoveringAScreenIsMaximized_data();
    void frameCoveringAScreenIsMaximized();
};

class LegacyImportTests : public QObject {
    Q_OBJECT
private slots:
    void importsWindowsLayoutsAndHistories();
    void windowFieldsAreLenient_data();
    void windowFieldsAreLenient();
    void layoutsAreStrict_data();
    void layoutsAreStrict();
    void historyCursor_data();
    void historyCursor();
    void missingWorkspaceKeepsWindowWithoutLayout();
    void failingLayoutLeavesNothingHalfWritten();
    void nothingHappensWhenWindowsExistOrValueIsUnusable();
};

/* The slot names initTestCase, cleanupTestCase, init and cleanup are reserved: Qt Test runs them
   around the tests and not as tests. */
class RestorationTests : public QObject {
    Q_OBJECT
private slots:
    void claimOrder_data();
    void claimOrder();
    void openRemainingWindowsOnce();
    void closeRules_data();
    void closeRules();
    void closedRecordIsClaimedAgainOnlyWhenKept();
    void adoptionAppliesStoredFrame_data();
    void adoptionAppliesStoredFrame();
    void adoptionReplacesOnlyAnotherWindow();
    void newWindowCascadesFromTheActiveOne();
    void framesAreWrittenAfterThePause();
    void fullScreenChangesAreWrittenAtOnce();
    void lastActiveOnlyOnceSettled();
    void fullScreenWindowsReturnOneAtATime_data();
    void fullScreenWindowsReturnOneAtATime();
};

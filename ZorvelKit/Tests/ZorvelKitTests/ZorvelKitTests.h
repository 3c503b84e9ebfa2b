/*
 * Declares four Qt Test classes whose private slots are the test functions. Qt Test finds the
 * slots through the meta-object and runs them in declaration order. A slot ending in _data runs
 * before the slot of the same name and fills a table, and that slot is then called once per row.
 * The classes hold no data members and no init or cleanup slots, so a test can't find anything
 * left in the object by an earlier one. main.cpp passes the four types to the runner, and a new
 * class has to join that list to be run.
 */
#pragma once

#include <QObject>

class EngineTests : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test pairs this with the next slot by the text of the name alone, so both must be renamed
       together or the test loses its rows. */
    void randomStepsKeepModelAndViewConsistent_data();
    void randomStepsKeepModelAndViewConsistent();
    void firstApplyIsAFullReload();
    void equalSnapshotPlaysAnEmptyBatch();
    void changedItemRefreshesItsContentInPlace();
    void expandabilityChangesReloadTheRow();
    void moveWithinParentCostsTwoOperations();
    void batchesOverTheLimitReload_data();
    void batchesOverTheLimitReload();
    void sectionLosingItsTitleShowsItsItemsAtTheTop();
    void fullReloadKeepsExpansionSelectionAndScroll();
    void collapsedSectionStaysCollapsedUntilTheUserOpensIt();
    void revealOpensTheWayAndScrolls();
    void selectionInsideACollapsedFolderWaitsInTheState();
    void removedSelectedRowStaysInTheState();
    void reexpandedFolderReopensItsSubfolders();
    void expandAllEntersTheState();
    void userSelectionReportsTheModifier_data();
    void userSelectionReportsTheModifier();
    void boxesKeepTheNewestItem();
};

class ContextTests : public QObject {
    Q_OBJECT
private slots:
    void transformPrioritiesOrderByRawValue();
    void invalidateBeforeApplyDoesNothing();
    void sectionProvidersReplaceTheRawSections();
    void transformsRunByPriorityThenRegistration();
    void dropHandlersSortByPriorityStably();
    void menusGroupWithSeparators_data();
    void menusGroupWithSeparators();
    void disabledMenuItemsStayDisabled();
    void uninstallRemovesEveryRole();
    void observersSeeUserSelectionsAndApplies();
};

class ViewTests : public QObject {
    Q_OBJECT
private slots:
    void singleClickTogglesFolders();
    void doubleClickActivatesRows();
    void sectionRowsToggleWithoutSelection();
    void rightClickAsksForTheTargetsMenu();
    void pressSelectsOnlyOnRelease_data();
    void pressSelectsOnlyOnRelease();
    void programmaticSelectionMovesTheKeyboardRow();
    void rowHeightsFollowTheStyle();
    void hoverReachesSectionHeaders();
    void lastDescendantRowFollowsTheVisibleSubtree();
    void dragExpandKeepsItsDelayForTheSameRow();
    void rowCacheBuildsOncePerItem();
    void sectionHeadersAnnounceOnlyChanges();
    void actionRowsRunTheirActionOrMenu();
};

/* Four of the 13 slots are _data tables, which leaves nine test functions. */
class PluginTests : public QObject {
    Q_OBJECT
private slots:
    void filterKeepsMatchesAndTheirAncestors_data();
    void filterKeepsMatchesAndTheirAncestors();
    void filterQueryChangesReloadOnce();
    void filterRunsBeforeEarlierLevelTransforms();
    void stemRanges_data();
    void stemRanges();
    void renameEndsExactlyOnce();
    void renameFieldTellsItsEndingsApart_data();
    void renameFieldTellsItsEndingsApart();
    void dropsResolveTheirTarget_data();
    void dropsResolveTheirTarget();
    void dropHandlerChainStopsAtTheFirstAnswer();
    void dragsCarryLocalRowsOrOutsideData();
};

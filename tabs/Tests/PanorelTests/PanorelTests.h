/*
 * Declares the test classes as QObject subclasses whose private slots are the test functions. Qt
 * Test finds the slots through the meta-object and runs them in the order of declaration. A slot
 * whose name ends in _data is not a test itself: it fills a table for the slot of the same name
 * without the suffix, which then runs once per row. The classes hold no fields and declare no init
 * or cleanup slots, so a test builds its own state and leaves nothing behind in the object.
 */
#pragma once

#include <QObject>

/* Works on the split tree and its model directly, apart from randomOperationsKeepTheInvariants,
   which drives a whole controller and looks into its tree after each step. */
class SplitModelTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    /* The pairing goes by name alone. If one of the two slots is renamed without the other, the
       test runs without rows and its QFETCH calls have nothing to read. */
    void flatLayout_data();
    void flatLayout();
    void proportionalBoundsAndTreeOrder();
    void dividerClamp_data();
    void dividerClamp();
    void unchangedValuesPublishNothing();
    void creationAndTabBarVisibility();
    void zoomRules();
    void splitBuildsTheExpectedTree();
    void closePaneCollapsesAndRefocuses();
    void closingAnUnknownPaneChangesNothing();
    void focusNavigationByGeometry();
    void leafCacheKeepsFirstViewAndDetaches();
    void randomOperationsKeepTheInvariants();
};

class PaneRecordTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void insertKeepsPinnedTabsInFront();
    void removeSelectsTheNeighbour_data();
    void removeSelectsTheNeighbour();
    void moveTab_data();
    void moveTab();
    void tabListEqualityLooksAtIdsOnly();
    void tabRecordJson();
    void tabRecordRejectsBadValues_data();
    void tabRecordRejectsBadValues();
    void transferPayloadAndProcessCheck();
    void identifiersAndSnapshots();
};

class HistoryTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pushAndCursorRules();
    void capKeepsFiftyEntries();
    void removeEntry_data();
    void removeEntry();
    void inMemoryStoreClampsAndSeeds();
    void scopeMatching_data();
    void scopeMatching();
    void scopeRewriting_data();
    void scopeRewriting();
    void storeRewriteAndPurge();
};

class NavigationTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void navigateToTheSameUrlDoesNothing();
    void navigationWithinADocument();
    void navigationToAnotherDocument();
    void historyEligibilityAndBackForward();
    void goBackDroppingOrigin();
    void mountsOfHistoryStepsAreToldFromNewAddresses();
    void movedFolderRewritesTabsAndParkedNavigations();
    void deletedFolderGoesBackOrCloses();
    void deletedFileNeverDropsASurvivingEntry();
    void deletedFileGoesForwardWhenOnlyForwardSurvives();
};

/* Has no _data slots, so each scenario runs exactly once and carries its own set-up. */
class LifecycleTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusedNavigationsShareOneSettle();
    void refusedCloseReplacesParkedNavigation();
    void settledCommandIsNotRefusedAgain();
    void settleFalseDropsTheCommand();
    void withinDocumentNavigationCancelsTheReplay();
    void closedTabDropsItsSettle();
    void mountingFollowsSelectionAndInteractivity();
    void backgroundTabMountsOnFirstSelection();
    void withoutDelegateMountsAreStillRecorded();
};

class StylingTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hexParsing_data();
    void hexParsing();
    void chromeRules();
    void fallbacksAndTranslucency();
    void cornerRadiusFollowsTheSystemVersion();
};


class ViewDecisionTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placementParksPanesOutsideTheZoom();
    void entryAnimationsStartOnlyForNewSplits();
    void dividerDragRatio_data();
    void dividerDragRatio();
    void dividerHitAreaAndLine();
    void dropHighlightRects_data();
    void dropHighlightRects();
    void contentPlan();
};

/* Most slots here come in pairs; the unpaired ones check their cases in a single run. */
class TabStripDecisionTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reorderDestination_data();
    void reorderDestination();
    void reorderOffsets_data();
    void reorderOffsets();
    void reorderCommitAndHandOver();
    void indexForLocation_data();
    void indexForLocation();
    void liftedTabAndDropAcceptance();
    void displayTitle_data();
    void displayTitle();
    void itemParts_data();
    void itemParts();
    void iconAndBadgeRules();
    void globeFallback();
    void shortcutDigits_data();
    void shortcutDigits();
    void hintModifiers_data();
    void hintModifiers();
    void addMenuEntries();
    void transferEncoding_data();
    void transferEncoding();
};

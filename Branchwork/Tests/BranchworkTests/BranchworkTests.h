/*
 * Declares the Qt Test classes for the tree list. Qt Test finds their private slots through the
 * meta-object, which is why each class carries Q_OBJECT, and runs them as test functions in the
 * order declared. A slot ending in _data is not a test itself: it fills the table for the slot of
 * the same name without the suffix, which then runs once per row. The two names must therefore
 * change together.
 */
#pragma once

#include <QObject>

class ModelTests : public QObject {
    Q_OBJECT
private slots:
    void sectionIdentity_data();
    void sectionIdentity();
    void sectionEquality();
    void sectionNodeCacheKeepsOneNodePerIdentity();
    void anyHashableComparesTypeAndValue();
    void liveSelectionAnnouncesOnlyChanges();
    void listModelPublishesEveryAssignment();
    void inlineEditStateAnnouncements_data();
    void inlineEditStateAnnouncements();
    void itemProtocolDefaults();
    void stylePresets_data();
    void stylePresets();
    void controllerPendingMoveAndViewlessOperations();
};

class UpdateCycleTests : public QObject {
    Q_OBJECT
private slots:
    void firstDataIsShownAtOnceLaterDataAfterTheEventLoop();
    void unchangedDataRebuildsNothing();
    void refreshReloadsAndKeepsExpansionCollapsedSectionsAndScroll();
    void rootPlacement();
    void remapCarriesExpansionAndSelection_data();
    void remapCarriesExpansionAndSelection();
    void animatedMovePlaysABatchThenQuietWindowEndsInOneReload();
    void animatedMoveOfAnUnshownItemReloadsInstead();
    void pruneKeepsOnlyReachableNodes();
};

class SelectionTests : public QObject {
    Q_OBJECT
private slots:
    void pushExpandsAncestorsAndSelectsWithoutEcho_data();
    void pushExpandsAncestorsAndSelectsWithoutEcho();
    void repeatedPushDoesNothing();
    void emptyPushClearsTheView();
    void userSelectionReachesModelAndHandlerLater();
    void singleSelectionAdapter();
};

/* Each test slot builds its own DropFixture, so no drop target, recorded call or expansion passes
   from one test to the next, and their order can change freely. */
class DropTests : public QObject {
    Q_OBJECT
private slots:
    void retargeting_data();
    void retargeting();
    void feedbackStyleFollowsThePrivateFlag();
    void hoverExpansionOnlyWhenAccepted();
    void dropsWithoutURLsOrCallbacksAreRefused();
    void acceptUsesTheRetargetedDrop();
    void pasteboardWriterOnlyForItemRows();
};

class ListViewTests : public QObject {
    Q_OBJECT
private slots:
    void inlineEditHandOverAndWriteBack();
    void inlineEditorFollowsTheState();
    void clicksToggleContainersAndSections();
    void doubleClickTogglesAndReports();
    void sectionCollapseIsRecorded();
    void hostedRowsAreCachedAndReused();
    void controllerOperatesTheView();
    void sectionHeadersAndMenus();
};

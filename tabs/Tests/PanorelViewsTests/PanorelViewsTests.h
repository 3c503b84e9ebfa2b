/*
 * Declares the QObject classes that hold the view tests, grouped by the part of the interface they
 * exercise. Qt Test finds the tests through the meta-object, so each class needs Q_OBJECT and each
 * test has to be a private slot; a plain member function would compile but not run. Slots run in
 * the order of declaration.
 */
#pragma once

#include <QObject>

class SplitAreaTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contentsSurviveSplitZoomCloseAndRestore();
    void dividerDragMovesTheSplitAndSettles();
    void containerPublishesItsFrame();
    void newSplitsShowAtOnceWithoutAnimations();
};

class PaneTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void focusFollowsPresses();
    void contentLifecycles();
    void contentIsActiveOnlyWhereLive();
    void dropTargetFollowsTheTabStrip();
    void emptyPaneShowsTheDefaultView();
    /* The _data suffix is a Qt Test convention: this slot fills the rows for dragClassification,
       so the two names have to stay in step when one is renamed. */
    void dragClassification_data();
    void dragClassification();
    void fileDragsHighlightZonesAndDrop();
    void otherDragsReachTheContent();
};

class SafeTooltipTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registrationFollowsTextAndBounds();
    void registrationNeedsAParentAndAWindow();
};

class TabStripTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clicksSelectAndClose();
    void clicksAreAnnouncedAndTheAreaFollows();
    void itemHandlersFollowTheShownTab();
    void contextMenuClosesOrIsTheApplications();
    void reorderBySideways_data();
    void reorderBySideways();
    void reorderEndsWithoutRelease();
    void draggingOutLiftsTheTab();
    void untransferableTabLeavesNoDragState();
    void dropClosingTheSourcePaneKeepsTheDrag();
    void dropsOnTheStrip();
    void addButtonOpensItsMenu();
    void itemsShowTheirPaneState();
    void shortcutHintsFollowTheHeldModifier();
    void focusedStripShowsDigitBadges();
    void faviconKeepsTheLastGoodImage();
};

class TabAccessoryTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shellsOnlyWithABuilder();
    void placementsLayOutTheirAccessories();
    void shellsFollowTheTabStrip();
    void coverTakesClicksAndPaintsTheBackdrop();
};

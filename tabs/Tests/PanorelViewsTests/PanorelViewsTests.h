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

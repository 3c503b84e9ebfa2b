/*
 * Declares three QObject test suites in the Qt Test style, where every private slot is a test case
 * or supplies data for one. A slot ending in _data fills a table of rows, and the slot with the
 * same name less that ending then runs once for each row.
 */
#pragma once

#include <QObject>

class WorkspaceTreeViewTests : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test pairs this with showsTree by name alone, so the two have to be renamed together. */
    void showsTree_data();
    void showsTree();
    void placeholderReplacesTheTreeWhenTheRootsGo();
    void rowLabels_data();
    void rowLabels();
    void sectionHeaders_data();
    void sectionHeaders();
    void actionRowsCreateInTheFirstRoot();
    void userEventsReachTheSignals();
    void iconPickersFollowTheTargets();
    void renameFieldSitsInsideItsRow();
};

class WorkspaceSwitcherTests : public QObject {
    Q_OBJECT
private slots:
    void chipsAndOverflowFollowTheWidth_data();
    void chipsAndOverflowFollowTheWidth();
    void clickAndOverflowMenuSwitch();
    void chipsAreReachedWithTabInRowOrder();
    void deleteFallsBackAndNeedsTwoWorkspaces();
    void renameCommitsTrimmedNames_data();
    void renameCommitsTrimmedNames();
    void iconPickerSetsAndRemoves();
    void newWorkspaceIsNamedAfterItsFolder();
    void newWorkspaceAsksInQtsOwnPanel();
    void dragsReorderThroughTheStore_data();
    void dragsReorderThroughTheStore();
    void noBalloonsWhileAPopoverIsOpen();
    void aDragEndsWhenItsWorkspaceGoes();
};

class WorkspaceFilmstripTests : public QObject {
    Q_OBJECT
private slots:
    void activeTreeFillsTheArea();
    void followsTheListsTrees();
    void forwardsOnlyTheActiveTreesEvents();
};

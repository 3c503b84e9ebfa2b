/*
 * Declares the Qt Test classes for the sidebar, grouped by area: tree and pins, menus, creating
 * entries, and drag and drop. Qt Test finds the tests through the meta-object, so a test has to be
 * a private slot of a class with Q_OBJECT.
 */
#pragma once

#include <QObject>

class SidebarTreeTests : public QObject {
    Q_OBJECT
private slots:
    void rootSectionsCarryTheirPathAndIcon();
    void aReleasedContextIsNotKeptAlive();
    void sortOrderIsStoredAndAlwaysReloads();
    /* A slot ending in _data fills the table for the slot of the same name without that ending,
       which then runs once for each row. Both names must change together, or the test runs without
       its table. */
    void pinnedSectionShowsEachPinOnce_data();
    void pinnedSectionShowsEachPinOnce();
    void pinningCarriesExpansionAndSelection();
    void pinMenuItem_data();
    void pinMenuItem();
    void pinnedSectionDrops_data();
    void pinnedSectionDrops();
    void failedPinWriteIsLoggedAndUndone();
};

class SidebarMenuTests : public QObject {
    Q_OBJECT
private slots:
    /* Adding a column in this slot needs a matching fetch or QTEST in menusPerTarget, by the same
       name and type. */
    void menusPerTarget_data();
    void menusPerTarget();
    void copyPathsSkipsRowsWithoutAPath();
    void renameCommitsOnlySinglePathComponents_data();
    void renameCommitsOnlySinglePathComponents();
    void revealFallsBackToOpeningTheFolder();
    void removeFromSidebarHandsOverTheRootPath();
};

class SidebarCreateTests : public QObject {
    Q_OBJECT
private slots:
    void targetFolderIsVotedBySelection_data();
    void targetFolderIsVotedBySelection();
    void newFileIsNamedInPlace_data();
    void newFileIsNamedInPlace();
    void escapeRemovesOnlyAStillEmptyEntry_data();
    void escapeRemovesOnlyAStillEmptyEntry();
    void editorNamingWritesAnEmptyHeading();
};

class SidebarDropTests : public QObject {
    Q_OBJECT
private slots:
    void moveDropValidation_data();
    void moveDropValidation();
    void conflictsAreReportedAndTheRestMoves_data();
    void conflictsAreReportedAndTheRestMoves();
    void movedRowsKeepSelectionExpansionAndLeaveThePins();
    void outsideFilesMoveUnlessOnlyCopyingIsAllowed();
    void copyOnlyDropOntoOwnFolderMakesACopy();
    void duplicateCopiesBesideAndSelects();
    void emptyAreaDrops_data();
    void emptyAreaDrops();
    void dragSourceWritesTheFile();
};

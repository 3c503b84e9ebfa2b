/*
 * Declares three QtTest classes, whose private slots are run as tests. A slot ending in "_data"
 * fills the table for the slot of the same name without the ending, which then runs once for each
 * row, so rename the two together.
 */
#pragma once

#include <QObject>

class WorkspaceTreeTests : public QObject {
    Q_OBJECT
private slots:
    void pluginsAreInstalledInOrder();
    void treeStateSurvivesReopening();
    void storedKeys_data();
    void storedKeys();
    void teardownStopsSaving();
    void rowsOfFiles_data();
    void rowsOfFiles();
    void renameTakesOneComponent_data();
    void renameTakesOneComponent();
    void rootsChangeTouchesOnlyChangedRoots();
    void workspacesOnOneFolderShareWatches();
    void fullWatchTableIsShownOnce();
    void recentPinnedNoteMovedWhileClosedIsFollowed();
};

class WorkspaceListTests : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheRestoredWorkspace_data();
    void startsOnTheRestoredWorkspace();
    void followsTheStore();
    void windowsKeepTheirOwnTrees();
};

class PlaceholderTests : public QObject {
    Q_OBJECT
private slots:
    void folderDrop_data();
    void folderDrop();
    void openFolderAsksInQtsOwnPanel();
};

/*
 * Declares the sidebar's test classes; Qt Test runs their private slots, with a _data slot
 * supplying the rows for its namesake.
 */
#pragma once

#include <QObject>

class WorkspaceListAdapterTests : public QObject {
    Q_OBJECT
private slots:
    void answersForTheActiveWorkspace();
    void selectionKeepsFilesUnderTheRoots_data();
    void selectionKeepsFilesUnderTheRoots();
    void revealAndRenameGoThroughTheTree();
    void goesWithItsList();
};

class MediaSettingsMenuTests : public QObject {
    Q_OBJECT
private slots:
    void menuItemOnRootSectionsOnly();
};

/*
 * Declares the palette test classes; Qt Test finds their private slots through the meta-object, so
 * no test has to be registered by hand.
 */
#pragma once

#include <QObject>

class FileResultRowTests : public QObject {
    Q_OBJECT
private slots:
    /* A slot ending in _data is not run as a test but fills the table for the slot it is named
       after, so both must be renamed together. */
    void fileIcon_data();
    void fileIcon();
    void highlightedName_data();
    void highlightedName();
    void recentTag_data();
    void recentTag();
    void namesAreDrawnAsText();
};

class QuickOpenTests : public QObject {
    Q_OBJECT
private slots:
    void emptyQueryListsRecentsFirst();
    void keys_data();
    void keys();
    void returnChoosesTheSelectedFile();
    void noMatchesShowsMessageAndReturnDoesNothing();
    void clicksChooseOrDismiss();
};

class MoveToTests : public QObject {
    Q_OBJECT
private slots:
    void candidates_data();
    void candidates();
    void slashFavoursRootsAndRowsMarkTheName();
    void placeholder_data();
    void placeholder();
    void failureReports_data();
    void failureReports();
    void conflictKeepsThePaletteOpen();
    void singleConflictNamesTheShownName();
    void movesAndCloses();
    void failedMoveIsReported();
    void keysAndEmptyResults();
    void menuItem_data();
    void menuItem();
};

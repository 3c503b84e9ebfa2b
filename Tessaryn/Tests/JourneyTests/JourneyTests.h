#pragma once

#include <QObject>
#include <QTemporaryDir>

// The user's journeys through the real application, in order; each leaves a
// screenshot of its last step under the build folder's journeys/.
class JourneyTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstRunAddsAFolderAndTheTreeShowsIt();
    void typedParagraphIsAutosavedAsOneBlock();
    void typingIntoAFileWithAByteOrderMarkKeepsItsBytes();
    void typingInTwoPanesOfOneFileKeepsBoth();
    void quickOpenSplitAndClosePane();
    void renameInTheTreeKeepsUnsavedEdits();
    void renameOntoATakenNameSaysSo();
    void quitAndRelaunchBringsTheWindowBack();
    void secondLaunchHandsTheFileToTheRunningInstance();
    void secondLaunchLeavesAnUnresponsiveInstanceAlone();
    void missingFileOnTheCommandLineIsReportedAndTheOthersOpen_data();
    void missingFileOnTheCommandLineIsReportedAndTheOthersOpen();
    void helpAndVersionAnswerWithoutADisplay_data();
    void helpAndVersionAnswerWithoutADisplay();
    void windowComesBackWithItsFrameAndMaximized_data();
    void windowComesBackWithItsFrameAndMaximized();
    void noteFoundByNameTakesTheKeysAtOnce();
    void keysTypedRightAfterQuickOpenReachIt_data();
    void keysTypedRightAfterQuickOpenReachIt();
    void editingKeysTypedRightAfterQuickOpenActOnce_data();
    void editingKeysTypedRightAfterQuickOpenActOnce();
    void everyWindowFitsTheScaledScreen_data();
    void everyWindowFitsTheScaledScreen();
    void deletingAWorkspaceAsksAboutItsOpenNoteAndKeepsTheWindow();
    void renamedNoteShowsItsNewNameInEveryTab();
    void treeMenuActsOnTheRowsTheUserChose();
    void filePanelsStartWhereTheNotesAre();

private:
    QString notesFolder() const;

    QTemporaryDir m_files;
};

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
    void quickOpenSplitAndClosePane();
    void renameInTheTreeKeepsUnsavedEdits();
    void quitAndRelaunchBringsTheWindowBack();
    void secondLaunchHandsTheFileToTheRunningInstance();
    void secondLaunchLeavesAnUnresponsiveInstanceAlone();

private:
    QString notesFolder() const;

    QTemporaryDir m_files;
};

#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys where the application meets the world around it: another program
// rewriting, renaming or deleting an open file or moving a note while the
// application is closed, an image or a long line of text on the system clipboard, a
// picture embedded in a note, a PDF written to disk and
// opened again, pipes and devices with a note's name, the real pointer dragging a tab
// between panes, and damaged files of its own. Each leaves a screenshot of its last
// step under the build folder's journeys/.
class OutsideWorldJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void anotherProgramRewritesACleanOpenFile();
    void anotherProgramRewritesAFileWithUnsavedEdits();
    void aChangeRightAfterASaveIsNotMissed();
    void anotherProgramLeavesWhatTheEditorCannotRead();
    void fileTooLargeToEditSaysWhyInItsTab_data();
    void fileTooLargeToEditSaysWhyInItsTab();
    void pictureEmbeddedAsDataAddressOpensAndEdits();
    void longLinePastedOpensAgainAfterQuit();
    void unreadableFileOpenedOverANoteSaysWhy_data();
    void unreadableFileOpenedOverANoteSaysWhy();
    void tabDraggedToTheOtherPane();
    void pasteImageFollowLinkExportAndViewPdf();
    void terminateSignalQuitsAsQuitDoes();
    void quitEndsCleanlyWhateverWindowsAreOpen_data();
    void quitEndsCleanlyWhateverWindowsAreOpen();
    void damagedDatabaseAndSettingsAreKeptAsideAndToldOnce();
    void recentPinnedNoteMovedWhileClosedIsFollowed();
    void fileThatIsNotRegularIsRefusedAndQuitEnds();
    void fileDeletedWhileTypingKeepsEveryTypedCharacter();
    void fileOutsideTheFoldersRenamedThenDeleted();
    void renameToANameThatIsNotUtf8IsNoDelete();
    void branchCheckoutUnderTwoPanes();
    void fileDeletedAndWrittenAgainKeepsItsTab();
    void keysAfterADeletedCleanFileClosedReachWhatIsShown();
    void filesDroppedOnANoteLandUnderThePointer();
    void dialogsOpenOverTheirWindow_data();
    void dialogsOpenOverTheirWindow();

private:
    QString notesFolder() const;

    QTemporaryDir m_files;
};

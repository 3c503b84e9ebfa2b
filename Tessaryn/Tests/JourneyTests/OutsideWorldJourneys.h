#pragma once

#include "JourneySuite.h"

// Journeys where other programs change the notes: rewriting a clean file or one with
// unsaved edits, right after a save, with what the editor cannot read, renaming or
// deleting an open file (outside the folders too, onto a name that is not UTF-8), a branch
// checked out under two panes, and a note moved while the application is closed. Each
// leaves a screenshot of its last step under the build folder's journeys/.
class OutsideWorldJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void anotherProgramRewritesACleanOpenFile();
    void anotherProgramRewritesAFileWithUnsavedEdits();
    void aChangeRightAfterASaveIsNotMissed();
    void anotherProgramLeavesWhatTheEditorCannotRead();
    void recentPinnedNoteMovedWhileClosedIsFollowed();
    void fileDeletedWhileTypingKeepsEveryTypedCharacter();
    void fileOutsideTheFoldersRenamedThenDeleted();
    void renameToANameThatIsNotUtf8IsNoDelete();
    void branchCheckoutUnderTwoPanes();
    void fileDeletedAndWrittenAgainKeepsItsTab();
    void keysAfterADeletedCleanFileClosedReachWhatIsShown();
};

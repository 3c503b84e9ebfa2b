/*
 * Declares the document tests as Qt Test classes. The runner calls each private slot as a test
 * function, in declaration order; a slot whose name ends in _data is not a test but fills the rows
 * for the slot named without that ending, which then runs once per row. The classes have no fields
 * and no set-up or clean-up slots, so nothing passes from one test to the next through them.
 */
#pragma once

#include <QObject>

/* The runner finds tests through the meta-object that Q_OBJECT provides: a function declared
   outside the private slots section would compile but not be run as a test. */
class FileTypesTests : public QObject {
    Q_OBJECT
private slots:
    /* Tied to its test by name alone, so the two have to be renamed together; otherwise the test
       runs without its rows. */
    void editableAndInApp_data();
    void editableAndInApp();
    void switchesWidenTheSidebarAndOpenPanel();
    void soundAndVideoByType_data();
    void soundAndVideoByType();
    void editorExtensionsLeaveOutMdx();
};

class VersionStoreTests : public QObject {
    Q_OBJECT
private slots:
    void snapshotsAreThrottledPerFile();
    void unchangedContentIsNotStoredTwice();
    void historyOffTakesNothing();
    void expiryRule_data();
    void expiryRule();
    void retentionExpiresOldVersions_data();
    void retentionExpiresOldVersions();
    void holdsVersionRecognisesARestoredFile();
    void restoreNeverMakesAFileThatIsGone();
    void restoreWritesNothingOverTextItCannotKeep();
    void textTakenOffTheScreenIsKeptUnlessAVersionHoldsIt_data();
    void textTakenOffTheScreenIsKeptUnlessAVersionHoldsIt();
    void newestCacheLooksUpOnce();
};

class DocumentLoadingTests : public QObject {
    Q_OBJECT
private slots:
    void loadHandsTheTextToThePage();
    void loadRemovesWhatAKilledSaveLeftBehind();
    void bytesSurviveALoadAndSaveRoundTrip_data();
    void bytesSurviveALoadAndSaveRoundTrip();
    void invalidUtf8IsRefusedWithoutTouchingTheFile();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void sizeRule_data();
    void sizeRule();
    void fileTooLargeIsRefusedBeforeItIsRead();
    void longestTextBlock_data();
    void longestTextBlock();
    void blockRule_data();
    void blockRule();
    void addressWithoutFileFails();
    void laterOpenWins();
    void missingFileIsReportedOnlyWhenItStaysMissing();
    void sameFileWithFragmentOnlyScrolls();
    void draftsAndNames();
    void closeKeepsUnsavedChanges();
};

class DocumentSavingTests : public QObject {
    Q_OBJECT
private slots:
    void autosaveWritesOnceAfterTypingStops();
    void saveWhileTypingKeepsNewerTextUnsaved();
    void keysTypedWhileLeavingAreSavedWithoutAQuestion();
    void keysHeldWhileClosingGoOnWhenTheEditorStopsAnswering();
    void failedWriteIsShownAndKeepsTheDocumentModified();
    void steadyTypingIsSavedWithinTheLongestWait();
    void aLongNotesSavesKeepItsTextAndFollowInOrder();
    void failedSaveIsRetriedUntilItSucceeds_data();
    void failedSaveIsRetriedUntilItSucceeds();
    void twoDocumentsOnOneFile();
    void typingInTwoDocumentsOfOneFileKeepsBoth_data();
    void typingInTwoDocumentsOfOneFileKeepsBoth();
    void mergeWaitsForEditsMadeDuringThePull();
    void userSaveMergesEditsMadeDuringThePull();
    void saveQuestionAnswers();
    void aStoppedEditorLetsTheUserGoOnWithoutWhatItLost();
    void draftSaveUsesTheTitleAndMovesTheTab();
    void restoredVersionReloadsWithoutAsking();
};

/* The tests play the other program themselves, by writing, renaming or removing the note's file.
   The watch reports from the event loop, so they poll for an expected change and use a fixed wait
   where nothing should happen. */
class DocumentWatchingTests : public QObject {
    Q_OBJECT
private slots:
    /* Three policies times two ways of writing, in place and renamed over, give six rows. */
    void outsideRewriteOfACleanDocumentFollowsThePolicy_data();
    void outsideRewriteOfACleanDocumentFollowsThePolicy();
    /* One row sets a policy value that does not exist, "whatever", which has to behave like "ask". */
    void outsideRewriteOfADirtyDocumentFollowsThePolicy_data();
    void outsideRewriteOfADirtyDocumentFollowsThePolicy();
    /* The writer flushes but stays open, so the page must change without the file being closed. */
    void writerThatKeepsTheFileOpenIsNoticed();
    void keepMineWritesTheLocalTextBack();
    /* The test itself reports the new path here, as the file index would; in
       renameByAnotherProgram the document has to find it unaided. */
    void renameOrMoveWhileDirtyFollowsTheFile();
    void renameByAnotherProgram_data();
    void renameByAnotherProgram();
    /* The new name holds the byte 0xff, which a QString path cannot carry, so the test renames,
       reads and removes that file with C calls. */
    void renameToANameThatIsNotUtf8NeverMakesTheOldNameAgain();
    void deleteWhileDirtyKeepsTheTextUntilTheUserSaves();
    /* Removes and rewrites the file twenty times and checks each time that the new inode differs
       from the first, so one lucky number does not pass the test. */
    void newFileWithTheOldInodeNumberIsStillWatched();
    void changeTheWatchHasNotReportedIsNeverSavedOver_data();
    /* The save follows the other program's write with no event loop turn between, so the save
       itself has to notice the change. */
    void changeTheWatchHasNotReportedIsNeverSavedOver();
    void outsideChangeThatCannotBeReadIsNeverSavedOver_data();
    void outsideChangeThatCannotBeReadIsNeverSavedOver();
    void reloadOfAFileThatCannotBeReadSaysWhy_data();
    void reloadOfAFileThatCannotBeReadSaysWhy();
    void changesThatCannotBeKeptAreReplacedOnlyWhenConfirmed_data();
    /* Puts the version history on a mounted disk of 256 KiB and fills it, so storing a version
       fails for want of space. This needs the right to mount. */
    void changesThatCannotBeKeptAreReplacedOnlyWhenConfirmed();
    void everyReplacementHoldsTheNoteAndKeepsTheTextShown_data();
    /* Its six rows each count the stored copies of the text shown before, and more than one fails. */
    void everyReplacementHoldsTheNoteAndKeepsTheTextShown();
    void aNamedPipeInTheNotesPlaceIsToldForWhatItIs();
    void oneChangeOfAFileInTwoTabsAsksOnce_data();
    /* The question is presented on both tabs, but the prompter's log must hold one entry. */
    void oneChangeOfAFileInTwoTabsAsksOnce();
};

class DocumentPluginTests : public QObject {
    Q_OBJECT
private slots:
    void fileOpenedBeforeReadyReachesThePageAtReady();
    void textLeftOutIsToldAtOnce();
    void documentGoesToAPageStillBeingBuilt();
    void draftsAndReadyWithoutDocument();
    void pullsThroughGetMarkdown();
    void reloadedPageGetsTheTextLastSaved();
    void aPageThatEndedStartsAgainWithTheTextLastKnownAndItsPlace();
    void aPageThatEndedIsHandedWhatItTookAgain();
    void aSaveAskedOfAPageThatEndsWritesNothing();
    void theNoteTakesKeysOnceItsCaretIsAtItsPlace();
    void aCaretReportedBeforeItsPlaceIsPutBackIsNotTheUsers();
    void onlyANoteReadWholeCountsThePagesEndsAnew();
    void aNoteReloadedWhileItsPageStartsKeepsItsPlace();
    void aNoteComesBackWhereTheTabLeftIt();
    void aReplacementHoldsTheNoteUntilThePageCarriedTheCaret();
    void aPlaceIsThreeWholePositions_data();
    void aPlaceIsThreeWholePositions();
};

class DocumentServicesTests : public QObject {
    Q_OBJECT
private slots:
    void bookmarksAndDeletionsReachTheFileSystemModel();
    void savedFileKeepsItsBookmark_data();
    /* Three rows of ten rounds each make thirty saves, with a move of the file at the end of each
       row. */
    void savedFileKeepsItsBookmark();
};

class TitleBindingTests : public QObject {
    Q_OBJECT
private slots:
    void committedTitleNamesAPlaceholderFile_data();
    void committedTitleNamesAPlaceholderFile();
    void othersDocumentsAndFilesOutsideTheTreeStay();
    void treeRenameNeverReplacesAndTakesOneComponent_data();
    void treeRenameNeverReplacesAndTakesOneComponent();
    void settingReadsItsValue_data();
    void settingReadsItsValue();
};

class LatestResultTests : public QObject {
    Q_OBJECT
private slots:
    void onlyTheLatestRunIsDelivered();
    void aGoneReceiverIsNeverCalled();
};

class NotesPlaceTests : public QObject {
    Q_OBJECT
private slots:
    void aLinkInTheNotesPlaceIsAskedAbout_data();
    void aLinkInTheNotesPlaceIsAskedAbout();
    void followingTheLinkShowsItsFileAndSavesThroughIt();
    void aChangeBetweenTheCheckAndTheSaveIsNeverWrittenOver_data();
    void aChangeBetweenTheCheckAndTheSaveIsNeverWrittenOver();
    void anotherTabsSaveNeverWipesKeysNotYetReported();
    void aStoredVersionsTextFromAnotherProgramIsAskedAbout();
};

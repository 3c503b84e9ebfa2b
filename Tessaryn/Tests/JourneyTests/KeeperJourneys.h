#pragma once

#include "JourneySuite.h"

// Every wait for the keyboard ends: keys kept for a note whose page restarts, for a tab
// closing, for a quit, reach the note once it can take them, or are counted as unsaved when
// the user quits, and Quit always lets the user leave, saying what would be lost. Real keys,
// the page's process really killed or stopped, another program rewriting files, every file
// compared byte for byte after Quit, the exit status read.
class KeeperJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void aNoteReloadedWhileItsCaretIsPutBackTakesKeys();
    void keysTypedAfterThePageEndsTwiceReachTheCaret();
    void quitLeavesAnEditorThatStoppedRestarting();
    void quitIsNeverHeldBehindAPageThatDoesNotAnswer();
    void aCloseWaitingForAPageThatNeverAnswersEnds();
    void aCommandTypedRightBehindNewWindowRunsThere();
    void aPageHeldUpWhileKeysAloneAreTypedIsToldAndTakesThemOnce();
    void keysBehindACommandWhenThePageStopsAnsweringReachTheNoteOnce();
    void wordsTypedAfterWaitAtTheQuitQuestionWithTwoPanesAreSaved();
    void keysHeldBehindACloseAtTheBoundReachTheNote();
};

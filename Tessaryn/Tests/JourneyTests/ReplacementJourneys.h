#pragma once

#include "JourneySuite.h"

// Every way a note's content is replaced while the user types at it: reloaded from its file
// (Reload, Always Reload, unasked), a version restored, its file renamed or moved by another
// program, its editor's page ended and started again, Try Again at an editor that stopped
// restarting. The page is held still while the replacement lands, or the replacement waits
// on its way to the page after the decision to replace (the test build parks it there), and
// the words are typed at once: they reach the note in order at its caret, carried through the
// change, and the text
// the replacement took off the screen is in the version history. Letters typed at an editor
// that stopped restarting are kept: Try Again types them, and Quit says they would be lost.
// Real keys, the files compared byte for byte after Quit, the exit status read.
class ReplacementJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void wordsTypedAsANoteIsReplacedReachItsCaret_data();
    void wordsTypedAsANoteIsReplacedReachItsCaret();
    void quitSaysWhatWasTypedAtAStoppedEditor();
};

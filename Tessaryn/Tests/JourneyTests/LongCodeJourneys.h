#pragma once

#include "JourneySuite.h"

// Journeys with code blocks near the longest a block may be: pastes into code (inside
// quotes, and of many short lines) counted as written, and a note with a longer block
// dropped onto another, told at open. Each quits as a user does; those that write a note
// open it again in a new launch. Each leaves a screenshot of its last step under the build
// folder's journeys/.
class LongCodeJourneys : public JourneySuite {
    Q_OBJECT
public:
    LongCodeJourneys() : JourneySuite(Start::EmptyNotesFolder) {}

private slots:
    void pasteIntoCodeIsCountedAsWritten_data();
    void pasteIntoCodeIsCountedAsWritten();
    void tooLongBlockDroppedOntoANoteIsToldAtOpen_data();
    void tooLongBlockDroppedOntoANoteIsToldAtOpen();
};

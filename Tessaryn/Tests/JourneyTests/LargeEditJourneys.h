#pragma once

#include "JourneySuite.h"

// Journeys of large edits in long notes: everything selected (by Ctrl+A or the Edit menu)
// and deleted in a note of tens of thousands of paragraphs, Undo, typing after it, and
// Quit. Each quits as a user does and checks the file byte for byte and the exit status.
// Each leaves a screenshot of its last step under the build folder's journeys/.
class LargeEditJourneys : public JourneySuite {
    Q_OBJECT
public:
    LargeEditJourneys() : JourneySuite(Start::EmptyNotesFolder) {}

private slots:
    void deleteEverythingThenUndoAndType_data();
    void deleteEverythingThenUndoAndType();
};

#pragma once

#include "JourneySuite.h"

// Journeys with one paragraph near the longest a block may be: typing and a paste past the
// longest a block may be, and Undo of such a paragraph deleted. Each quits as a user does
// and opens the note it wrote again in a new launch, and leaves a screenshot of its last
// step under the build folder's journeys/.
class LongParagraphJourneys : public JourneySuite {
    Q_OBJECT
public:
    LongParagraphJourneys() : JourneySuite(Start::EmptyNotesFolder) {}

private slots:
    void undoBringsBackALongParagraphDeleted();
    void typingPastTheLongestBlockKeepsWhatFits();
};

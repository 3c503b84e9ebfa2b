#pragma once

#include "JourneySuite.h"

// The editor's page process ending at a note long enough to go to the page in parts: while
// the user types at its end, twice in a row, while a save waits for it, or as a note of
// 20 MB is read or shows its first part. What was typed reaches the note when it comes
// back, and every file of the folder is checked byte for byte once the application has
// ended.
class LongPageEndJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysTypedAsThePageEndsReachTheNoteWhenItComesBack_data();
    void keysTypedAsThePageEndsReachTheNoteWhenItComesBack();
};

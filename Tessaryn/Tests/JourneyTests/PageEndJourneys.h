#pragma once

#include "JourneySuite.h"

// The editor's page process ending at a short note: while the user types, twice in a row,
// behind an editor command, or each time it is loaded. What was typed reaches the note when
// it comes back, and every file of the folder is checked byte for byte once the application
// has ended.
class PageEndJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysTypedAsThePageEndsReachTheNoteWhenItComesBack_data();
    void keysTypedAsThePageEndsReachTheNoteWhenItComesBack();
};

#pragma once

#include "JourneySuite.h"

// Journeys with notes whose blocks come near the longest a block may be: large pastes from
// another program's clipboard joined by Backspace. Each quits as a user does and opens the
// note it wrote again in a new launch, and leaves a screenshot of its last step under the
// build folder's journeys/.
class LongBlockJourneys : public JourneySuite {
    Q_OBJECT
public:
    LongBlockJourneys() : JourneySuite(Start::EmptyNotesFolder) {}

private slots:
    void largePastesJoinedOpenAgain();
};

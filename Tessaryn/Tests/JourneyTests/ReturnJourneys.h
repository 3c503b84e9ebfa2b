#pragma once

#include "JourneySuite.h"

// The keyboard coming back to the note, each time followed at once by keys typed with the
// real keyboard: from the controls beside the note, the find bar, a link's field, a
// question, and another window, also while the note's page starts again; what is typed lands
// where the user looks, once, in the order typed, the files checked byte for byte, and every
// other file of the folder left as it was once the application has ended.
class ReturnJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysTypedRightAfterATransitionLandWhereTheUserLooks_data();
    void keysTypedRightAfterATransitionLandWhereTheUserLooks();
};

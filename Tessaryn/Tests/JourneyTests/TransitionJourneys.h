#pragma once

#include "JourneySuite.h"

// The everyday ways the window changes what it shows (Quick Open, a tab closed or clicked,
// a pane, Back and Forward, a workspace, the tree, a drop, Undo), each followed at once by
// keys typed with the real keyboard: what is typed lands where the user looks, once, in the
// order typed, the files checked byte for byte, and every other file of the folder left as
// it was once the application has ended. Runs the same on a busy machine.
class TransitionJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysTypedRightAfterATransitionLandWhereTheUserLooks_data();
    void keysTypedRightAfterATransitionLandWhereTheUserLooks();
};

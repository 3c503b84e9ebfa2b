#pragma once

#include "JourneySuite.h"

// Journeys across a launch: many notes handed over at once (on the command line or by a
// second launch), a workspace database a newer version wrote, and drafts whose text the
// user discarded at quit. Each leaves a screenshot of its last step under the build
// folder's journeys/.
class RelaunchJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void manyNotesBuildOnlyTheTabInFront_data();
    void manyNotesBuildOnlyTheTabInFront();
    void newerDatabaseIsToldAndLeftUntouched();
    void discardedDraftsDoNotComeBack_data();
    void discardedDraftsDoNotComeBack();
};

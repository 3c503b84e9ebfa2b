#pragma once

#include "JourneySuite.h"

// Quit while a note is being saved: an edit in the longest one-line note that opens, and a
// note whose page is held up, each told by name while Quit waits, ended at once or after
// the save. Each leaves a screenshot of its last step under the build folder's journeys/.
class QuitSaveJourneys : public JourneySuite {
    Q_OBJECT
public:
    QuitSaveJourneys() : JourneySuite(Start::EmptyNotesFolder) {}

private slots:
    void editAndQuitInTheLongestOneLineNote();
    void quitWaitingForASaveSaysWhichNote_data();
    void quitWaitingForASaveSaysWhichNote();
};

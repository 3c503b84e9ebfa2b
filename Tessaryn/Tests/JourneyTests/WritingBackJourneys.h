#pragma once

#include "JourneySuite.h"

// Journeys that edit a note around Markdown the screen does not show as written (link
// definitions, references, character references, a task's box) with the real keyboard and
// the menus' keys, quit as users do and check the file byte for byte: what is written reads
// back as what was shown, and what the user did not change keeps its spelling, whatever
// its block became. Each leaves a screenshot of its last step under the build
// folder's journeys/.
class WritingBackJourneys : public JourneySuite {
    Q_OBJECT
public:
    WritingBackJourneys() : JourneySuite(Start::EmptyFolder) {}

private slots:
    void theFileReadsBackAsTheScreenShowedIt_data();
    void theFileReadsBackAsTheScreenShowedIt();
};

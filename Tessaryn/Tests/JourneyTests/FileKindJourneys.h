#pragma once

#include "JourneySuite.h"

// Journeys with files the editor cannot take whole or at all: too large to edit, a picture
// embedded as a data address, a long line pasted, files it cannot read opened over a
// note, pipes and devices with a note's name, and damaged files of its own. Each leaves a
// screenshot of its last step under the build folder's journeys/.
class FileKindJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void fileTooLargeToEditSaysWhyInItsTab_data();
    void fileTooLargeToEditSaysWhyInItsTab();
    void pictureEmbeddedAsDataAddressOpensAndEdits();
    void longLinePastedOpensAgainAfterQuit();
    void unreadableFileOpenedOverANoteSaysWhy_data();
    void unreadableFileOpenedOverANoteSaysWhy();
    void damagedDatabaseAndSettingsAreKeptAsideAndToldOnce();
    void fileThatIsNotRegularIsRefusedAndQuitEnds();
};

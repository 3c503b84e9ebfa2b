#pragma once

#include "JourneySuite.h"

// Journeys where saving meets a disk that does not take everything: settings changed,
// a note typed into, a folder added and a note reloaded while the disk is full, a note
// made immutable under the typing (and what its notice leaves in sight), and the steady
// typing of a user who never pauses.
// Each leaves a screenshot of its last step under the build folder's journeys/.
class DiskJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void settingsChangedOnAFullDiskKeepTheFile();
    void steadyTypingReachesTheDiskBeforeItStops();
    void saveThatFailedIsRetriedOnceThereIsRoom();
    void autosaveRefusedByAnImmutableNoteIsToldAndRetried();
    void theNoticeOfAFailedSaveLeavesTheLineInSightAndNoToastOverIt_data();
    void theNoticeOfAFailedSaveLeavesTheLineInSightAndNoToastOverIt();
    void folderAddedOnAFullDiskIsTold();
    void reloadAsksWhenTheTypingCannotBeKeptAsAVersion();
};

#pragma once

#include "JourneySuite.h"

// Where the keyboard goes after the window changes what it shows: a viewer opened from
// Quick Open or the command line, a picture dropped on a note, a click on the shown note's
// row or a note's row dropped on the note shown, a wiki link followed, Quick Open while a
// note is still opening. Real keys typed at once, with no wait a
// user would not make; the files checked byte for byte.
class FocusJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysAfterAViewerReachTheNoteChosenNext_data();
    void keysAfterAViewerReachTheNoteChosenNext();
    void droppedPictureLeavesTheKeyboardInTheNote_data();
    void droppedPictureLeavesTheKeyboardInTheNote();
    void droppedNoteRowTakesTheKeyboard();
    void keysAfterAFollowedLinkReachTheNoteItOpens();
    void clickOnAFilesRowGivesItsTextTheKeyboard();
    void quickOpenTakesTheKeysWhileANoteIsStillOpening_data();
    void quickOpenTakesTheKeysWhileANoteIsStillOpening();
    void inputMethodTextKeepsItsPlaceAmongTheKeysWhileANoteOpens_data();
    void inputMethodTextKeepsItsPlaceAmongTheKeysWhileANoteOpens();
};

#pragma once

#include "JourneySuite.h"

// Journeys that look at a note as it is written in and read: a block written at the
// bottom of the view or one taller than the view, a match found, a long note while the
// rest of it comes in, the counts under it, the list of notes to link to and a link's
// popover. Each checks what a user sees on the screen, leaves a screenshot of its last
// step under the build folder's journeys/ and ends the application with its Quit key.
class NoteLooksJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void aBlockWrittenAtTheBottomStaysInSight_data();
    void aBlockWrittenAtTheBottomStaysInSight();
    void aBlockTallerThanTheViewStaysStillWhileWrittenIn_data();
    void aBlockTallerThanTheViewStaysStillWhileWrittenIn();
    void aFoundMatchIsShownInTheMiddle_data();
    void aFoundMatchIsShownInTheMiddle();
    void aLongNoteStaysWhereItShowsWhileTheRestComesIn();
    void theCountsFollowTheTextAtOnce_data();
    void theCountsFollowTheTextAtOnce();
    void theLinkListCoversNothingBelowTheNote();
    void aLinkPopoverGoesWithItsNote_data();
    void aLinkPopoverGoesWithItsNote();
};

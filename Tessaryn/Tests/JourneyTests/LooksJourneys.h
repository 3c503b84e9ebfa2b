#pragma once

#include "JourneySuite.h"

// Journeys that look at what the windows show, with and without a window manager: where
// a new window opens, the tab strip of a pane made narrow, the keyboard's mark on every
// stop Tab reaches, the find bar over the note, tooltips after an alert, the media
// sheet's choices. Each checks what a user sees on the screen, leaves a screenshot of its
// last step under the build folder's journeys/ and ends the application with its Quit
// key. A change of theme or of the desktop's look is checked in every open window: its
// palette as the application reports it, and what the screen shows of it.
class LooksJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void aNewWindowCascadesFromTheOneItIsOpenedFrom_data();
    void aNewWindowCascadesFromTheOneItIsOpenedFrom();
    void theSelectedTabStaysWholeWhenTheOutlineOpens();
    void everyStopShowsAWholeMark_data();
    void everyStopShowsAWholeMark();
    void theFindBarCoversNoLineOfTheNote_data();
    void theFindBarCoversNoLineOfTheNote();
    void aThemeSwitchReachesEveryOpenWindow_data();
    void aThemeSwitchReachesEveryOpenWindow();
    void theDesktopsLookReachesEveryOpenWindow();
    void tooltipsShowAfterAnAlertWasAnswered_data();
    void tooltipsShowAfterAnAlertWasAnswered();
    void theMediaSheetsChoicesStandOut_data();
    void theMediaSheetsChoicesStandOut();
};

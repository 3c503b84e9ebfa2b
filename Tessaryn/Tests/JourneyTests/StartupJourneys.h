#pragma once

#include "JourneySuite.h"

// Journeys across the application's starts: the window a relaunch brings back, with its
// frame and maximized, a second launch handing its file over or leaving a hung instance
// alone, files missing from the command line, --help and --version without a display, and
// every window fitting a scaled screen. Each leaves a screenshot of its last step under the
// build folder's journeys/.
class StartupJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void quitAndRelaunchBringsTheWindowBack();
    void secondLaunchHandsTheFileToTheRunningInstance();
    void secondLaunchLeavesAnUnresponsiveInstanceAlone();
    void missingFileOnTheCommandLineIsReportedAndTheOthersOpen_data();
    void missingFileOnTheCommandLineIsReportedAndTheOthersOpen();
    void helpAndVersionAnswerWithoutADisplay_data();
    void helpAndVersionAnswerWithoutADisplay();
    void windowComesBackWithItsFrameAndMaximized_data();
    void windowComesBackWithItsFrameAndMaximized();
    void everyWindowFitsTheScaledScreen_data();
    void everyWindowFitsTheScaledScreen();
};

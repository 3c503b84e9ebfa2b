/*
 * Declares the version window suite, whose private slots Qt Test runs in turn; the slot ending in
 * _data fills the rows for the test it is named after.
 */
#pragma once

#include <QObject>

class VersionWindowTests : public QObject {
    Q_OBJECT
private slots:
    void restoresTheChosenVersion();
    void restoreActsOnTheBrowsedFileOnly();
    void browsingAgainReadsTheFileAgain();
    void windowFollowsItsFileAcrossARename();
    void theChosenVersionIsShownFirst();
    void windowIsPaintedBeforeAnyPageStarts();
    void theVersionTakesAReadySparePage();
    void bothPagesShareTheWidth();
    void textIsReadableOnTheThemesBackground_data();
    void textIsReadableOnTheThemesBackground();
};

/*
 * Declares the test classes of this directory as QObjects, so that Qt Test can find and run their
 * private slots through the meta-object. A slot ending in _data is not a test itself: it fills the
 * table for the slot of the same name without the ending, which then runs once per row. The
 * pairing goes by name alone, so both slots have to be renamed together.
 */
#pragma once

#include <QObject>
#include <QUrl>

class ContentRulesTests : public QObject {
    Q_OBJECT
private slots:
    void imageFit_data();
    void imageFit();
    void constrainedOrigin_data();
    void constrainedOrigin();
    void paneColors_data();
    void paneColors();
    void statusBarItems_data();
    void statusBarItems();
    void statusBarTexts();
    void blockLabel_data();
    void blockLabel();
};

class ViewerPaneTests : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test calls a slot of this name before each test function and again before each data row,
       so the eight rows of viewerPerKind run it eight times. A check that fails here skips the
       test function. */
    void init();
    void activityIsReportedAfterTheFirstValue();
    void viewerPerKind_data();
    void viewerPerKind();
    void pdfOpensAndReloadsOnlyForAnotherPath();
    void imageFitsCentresAndScrolls();
    void animatedImagePlays();
    void moviePausesWhenDeselectedAndNeverResumes();
    void soundShowsItsNameAndMoviesDrawUnderOverlays();
    void previewShowsFactsAndText();
    void openWithDefaultApplicationShowsWhatWouldRun_data();
    void openWithDefaultApplicationShowsWhatWouldRun();
    void viewersNeverWaitOnAPipe_data();
    void viewersNeverWaitOnAPipe();
    void viewersRefuseDrops();
};

class StatusBarTests : public QObject {
    Q_OBJECT
private slots:
    void countsFollowTheStatistics();
    void withoutStatisticsOnlyThePickerShows();
    void pickerSwitchRemovesPickerAndBullet();
    void taskButtonTogglesTheSharedSetting();
    void pickerNamesTheBlockAndSendsTheChosenAction();
    void pickerPanelFollowsTheWindowPalette();
    void narrowBarShowsWholeItems_data();
    void narrowBarShowsWholeItems();
};

class EditorPaneTests : public QObject {
    Q_OBJECT
private slots:
    void editorShowsOnlyOnceTheDocumentIsLoaded();
    void selectingFocusesAndDeselectingClosesOverlays();
    void quittingSavesDueDocuments();
    void externalChangeIsAskedAndAnswered();
    void draftTitleFollowsHeadings();
    void themeColoursReachTheStatusBar();
};

class StartPageViewTests : public QObject {
    Q_OBJECT
private slots:
    void typingCreatesAndEscapeClears();
    void withoutRootsTheCreateRowIsDisabled();
    void recentRowsAreLimitedHighlightedAndOpened();
    void actionRowsShowLinuxShortcutsAndAct();
    void selectedPageTakesTheFocus();
    void narrowPageKeepsTitlesAndNames_data();
    void narrowPageKeepsTitlesAndNames();
    void coloursFollowTheTheme();
};

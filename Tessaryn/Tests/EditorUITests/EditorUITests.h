/*
 * Declares the widget test classes that Qt Test runs through the meta-object system. Each private
 * slot is one test, so a new test has to be declared here among the private slots to be run at
 * all.
 */
#pragma once

#include <QObject>

class ContextMenuTests : public QObject {
    Q_OBJECT
private slots:
    /* Supplies the rows for the test of the same name without the suffix. */
    void prunesGroupsThatAreOff_data();
    void prunesGroupsThatAreOff();
    void entriesAddedLaterStay();
};

class ExportActionsTests : public QObject {
    Q_OBJECT
private slots:
    void htmlIsWrittenWhereTheUserChose();
    void failedWriteIsShownNamingTheFile();
    void richTextGoesToTheClipboardAsHtmlAndText();
};

class MediaLinkWidgetTests : public QObject {
    Q_OBJECT
private slots:
    void sheetFollowsTheForm();
    void captionNeverReadsPathsAsMarkup();
    void previewIndentsAtMostEightLevels();
    void sizeFieldFiltersAndSteps();
    void popoverTextFieldEditsInPlace();
    void popoverViewShowsTheModesOffered();
    void popoverPanelSitsAtTheLinkAndClosesOnOutsideClicks();
    void completionListShowsRowsAndTakesClicks();
    void completionPanelIsAsTallAsItsRows();
    void targetPanelNamesWhyItIsEmpty();
};

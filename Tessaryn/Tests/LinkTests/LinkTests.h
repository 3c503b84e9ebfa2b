/*
 * Declares the link test classes, whose private slots QTest finds through the meta-object and runs
 * in the order given. A slot ending in _data is not a test: it fills the table for the slot with
 * the same name, which then runs once per row, so both must be renamed together.
 */
#pragma once

#include <QObject>

class LinkValueTests : public QObject {
    Q_OBJECT
private slots:
    void relativePath_data();
    void relativePath();
    void detectLinkType_data();
    void detectLinkType();
    void linkTypeTraits();
    void linkInfoEquality();
};

/* Covers both the decision about where a link leads and the opening that follows from it. */
class NavigationTests : public QObject {
    Q_OBJECT
private slots:
    void resolveHref_data();
    void resolveHref();
    void resolveWikiLink_data();
    void resolveWikiLink();
    void pageEventsNavigate();
    void wikiLinkWithoutAFolderSaysWhy_data();
    void wikiLinkWithoutAFolderSaysWhy();
    void externalOpenerRefusesWhatRuns_data();
    void externalOpenerRefusesWhatRuns();
};

/* Works on the model and its rows directly; the class after it goes through the bridge. */
class AutocompleteTests : public QObject {
    Q_OBJECT
private slots:
    void queryRows_data();
    void queryRows();
    void aNewQueryCancelsTheRunningSearch();
    void selectionStaysInsideTheVisibleRows();
    void listRowsFollowTheModel();
};

/* Checks the exact calls the page receives. */
class AutocompletePluginTests : public QObject {
    Q_OBJECT
private slots:
    void commitWritesTheLink_data();
    void commitWritesTheLink();
    void lifecycle();
    void returnChoosesFromWhatWasTypedBeforeIt_data();
    void returnChoosesFromWhatWasTypedBeforeIt();
};

class PopoverTests : public QObject {
    Q_OBJECT
private slots:
    void sizeText_data();
    void sizeText();
    void sizeStepping_data();
    void sizeStepping();
    void rawForms_data();
    void rawForms();
    void parseRaw_data();
    void parseRaw();
    void viewDecisions();
    void pickingAFile_data();
    void pickingAFile();
    void targetFieldDrivesTheSearch();
    void pageEventsDriveThePopover();
    void editsBecomePageCalls_data();
    void editsBecomePageCalls();
    void embedOffersFollowWhatItShows_data();
    void embedOffersFollowWhatItShows();
    void anchorAndEdge_data();
    void anchorAndEdge();
};

/*
 * Declares two Qt Test classes whose private slots are the test cases. A slot with a partner
 * ending in _data runs once for each row the partner adds, so the two names must keep matching.
 */
#pragma once

#include <QObject>

class VersionCommandsTests : public QObject {
    Q_OBJECT
private slots:
    void previousSaveTitle_data();
    void previousSaveTitle();
    void menuFollowsTheDocument_data();
    void menuFollowsTheDocument();
    void titleArrivesAfterTheLookup();
    void submenuFollowsTheFocusedDocumentsFile();
    void restoreTakesTheNewestSurvivor();
    void deleteAsksFirst();
    void browseHandsOverTheActiveTheme();
};

class VersionBrowserTests : public QObject {
    Q_OBJECT
private slots:
    void oneWindowPerFile();
    void draftShowsNothing();
    void modifiedDocumentIsSavedFirst_data();
    void modifiedDocumentIsSavedFirst();
    void paneCalls_data();
    void paneCalls();
    void paneConfiguration();
};

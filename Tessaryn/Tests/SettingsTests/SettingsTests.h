/*
 * Declares the Qt Test classes for the settings tests. Qt Test runs their private slots as tests,
 * and a slot ending in _data fills the table for the slot of the same name, which then runs once
 * per row.
 */
#pragma once

#include "ThemeTestSupport.h"

#include <QObject>
#include <memory>

class ThemePaneWidgetTests : public QObject {
    Q_OBJECT
private slots:
    /* Runs before each test and each data row, with cleanup() after it, so no theme store carries
       over. */
    void init();
    void cleanup();
    void rowContextMenu_data();
    void rowContextMenu();
    void listSheetsAndAlert();
    void listFoldsAndShowsTheEmptyHint();
    void paneDimsBuiltInThemesAndDuplicates();
    void colourRowsFitTheNarrowestPane();
    void paneFileButtons();
    void editJsonNamesAFileNoProgramOpens();
    void editorControlsWrite();
    void openingTheEditorWritesNothing_data();
    void openingTheEditorWritesNothing();
    void failedWriteIsReported();
    void fontPickerList();

private:
    /* Built in init() and released in cleanup(); tests borrow it by reference. */
    std::unique_ptr<ThemeStoreFixture> m_fixture;
};

class GeneralSettingsTests : public QObject {
    Q_OBJECT
private slots:
    void togglesRoundTrip_data();
    void togglesRoundTrip();
    void pickersRoundTrip();
    void languageChoice();
    void noRestartForTheLanguageInUse_data();
    void noRestartForTheLanguageInUse();
    void interfaceLanguageOfALocale_data();
    void interfaceLanguageOfALocale();
    void startupLanguage_data();
    void startupLanguage();
    void restartWaitsForTheConfirmedQuit();
    void settingsWindowTabs();
    void settingsWindowKeys();
    void updateItemFollowsTheUpdater();
    void textsNameNoOtherPlatform();
};

class AppSettingsTests : public QObject {
    Q_OBJECT
private slots:
    void valuesAndSignals_data();
    void valuesAndSignals();
    void observeFollowsOneSetting();
    void registrationMatchesTheGetters();
    void tableDeclaresEveryKeyOnce();
};

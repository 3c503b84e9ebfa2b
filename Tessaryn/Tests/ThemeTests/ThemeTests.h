/*
 * Declares the theme test suites as QObject classes whose private slots Qt Test finds through the
 * meta-object and runs in declaration order. A slot ending in _data is no test itself: it fills
 * the table over which the slot of the same name without the suffix runs, once per row. Two suites
 * hold a fixture between their init() and cleanup() slots, which Qt Test calls around each test
 * and each row.
 */
#pragma once

#include "ThemeTestSupport.h"

#include <QObject>
#include <memory>

class EditorThemeTests : public QObject {
    Q_OBJECT
private slots:
    void builtInListOrderAndShape();
    void builtInValues_data();
    void builtInValues();
    void builtInFontsAreConsistent();
    void colorFromHex_data();
    void colorFromHex();
    void derivedColours_data();
    void derivedColours();
    void systemThemeHasNoColours();
    void jsonRoundTripAndKeyOrder();
    void strictDecode_data();
    void strictDecode();
    void fontStacks_data();
    void fontStacks();
};

class ThemeStoreTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsOnlyValidSafeJsonFiles();
    void resolve_data();
    void resolve();
    void appearanceChangeRepublishesOnce();
    void duplicateGetsAFreeId();
    void userThemeWithBuiltInIdNeverReplacesOrRemovesTheBuiltIn();
    void deleteActiveFallsBackToSystem();
    void activeThemeChangesReachListenersOnce_data();
    void activeThemeChangesReachListenersOnce();
    void renameReplacesTheEntry();
    void failedWriteIsReportedAndChangesNothing();
    void fullDiskKeepsTheSavedTheme();
    void idSafety_data();
    void idSafety();
    void idStem_data();
    void idStem();
    void updateActiveVariableRebuildsWebFonts_data();
    void updateActiveVariableRebuildsWebFonts();
    void builtInThemesAreNeverEdited();
    void reloadIgnoresAnInvalidFile();

private:
    /* Held by pointer so that it can be replaced between tests; a plain member would live as long
       as the suite and carry its files and settings from one test to the next. */
    std::unique_ptr<ThemeStoreFixture> m_fixture;
};

class ThemePluginTests : public QObject {
    Q_OBJECT
private slots:
    void sendsResolvedVariables();
    void glassThemeAddsTransparentEditorBackground();
    void windowStateInstallsItWhileTheStoreLives();
};

class ThemeEditorValuesTests : public QObject {
    Q_OBJECT
private slots:
    /* Runs once before the suite's first test, as cleanupTestCase() runs once after the last, so
       what they set up is shared by the tests between. */
    void initTestCase();
    void cleanupTestCase();
    void readValues_data();
    void readValues();
    void writtenTexts_data();
    void writtenTexts();
    void fontDisplayNames_data();
    void fontDisplayNames();
    void fontFiltering_data();
    void fontFiltering();
    void confirmableNames_data();
    void confirmableNames();
};

class ThemeModelsTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previewFonts_data();
    void previewFonts();
    void previewColours_data();
    void previewColours();
    void listSectionsAndSelection();
    void listDuplicateAndNewTheme();
    void listRenameKeepsIdPlaceAndSelection();
    void listDelete_data();
    void listDelete();
    void paneFollowsTheStore();
    void paneDuplicateToCustomize();
    void editorDropsWritesToBuiltInThemes();
    void editorWritesThroughTheStore();
    void editorFontPickers();

private:
    std::unique_ptr<ThemeStoreFixture> m_fixture;
};

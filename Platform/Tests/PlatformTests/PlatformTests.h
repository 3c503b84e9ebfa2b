/*
 * Declares test classes for the platform library, one QObject per area, so that a main function
 * elsewhere can run them. Qt Test finds the tests through the meta-object and calls the private
 * slots in declaration order. A slot ending in _data is not a test: it fills the table of rows for
 * the slot of the same name without the suffix, so the two names must match exactly. The bodies
 * stand in separate source files.
 */
#pragma once

#include <QObject>

/* Has no fields: each test makes its own folder or small disk. The list of pending user notices is
   shared, though, so the tests that count notices empty it first. */
class UserDefaultsTests : public QObject {
    Q_OBJECT
private slots:
    void typedValuesRoundTripThroughTheFile_data();
    void typedValuesRoundTripThroughTheFile();
    void fallbacksApplyOnlyWhileNothingIsStored();
    void writesSignalEveryInstanceOnTheFile();
    void writesFromAnotherProcessAreNoticed();
    void unchangedWritesStayQuiet();
    void unreadableFileIsKeptAsideBeforeAnythingIsWritten_data();
    void unreadableFileIsKeptAsideBeforeAnythingIsWritten();
    void unreadableFileFromAnotherProgramIsKeptAside();
    void fullDiskKeepsTheFileAndTheValues();
    void integersBeyondSixtyFourBitsReadAsNone_data();
    void integersBeyondSixtyFourBitsReadAsNone();
};

class StandardFoldersTests : public QObject {
    Q_OBJECT
private slots:
    void honoursAbsoluteXdgVariables_data();
    void honoursAbsoluteXdgVariables();
    void privateTempFolderIsOwnerOnly();
};

class LocalSocketPathTests : public QObject {
    Q_OBJECT
private slots:
    void onlyAStaleSocketIsRemoved_data();
    void onlyAStaleSocketIsRemoved();
};

class LogTests : public QObject {
    Q_OBJECT
private slots:
    void categoryNamesJoinSubsystemAndCategory();
};

class ShortcutsTests : public QObject {
    Q_OBJECT
private slots:
    void mapsModifiersAndReplacesTakenCombinations_data();
    void mapsModifiersAndReplacesTakenCombinations();
};

class SymbolIconsTests : public QObject {
    Q_OBJECT
private slots:
    void mapsSymbolsToThemeNames_data();
    void mapsSymbolsToThemeNames();
    void bundledDrawingsStandInWithoutATheme();
    void symbolsWithoutADrawingComeFromTheIconTheme_data();
    void symbolsWithoutADrawingComeFromTheIconTheme();
    void everySymbolDrawsInTheColourAsked_data();
    void everySymbolDrawsInTheColourAsked();
};

class FileManagerTests : public QObject {
    Q_OBJECT
private slots:
    void revealTitleFollowsTheDesktop_data();
    void revealTitleFollowsTheDesktop();
};

class DefaultApplicationsTests : public QObject {
    Q_OBJECT
private slots:
    void whatNothingOpenedIsTold_data();
    void whatNothingOpenedIsTold();
    void programsStartedGetNothingOfTheApplication_data();
    void programsStartedGetNothingOfTheApplication();
};

class LaunchTraceTests : public QObject {
    Q_OBJECT
private slots:
    void marksLandOnTheMonotonicClock();
};

class RegularFileTests : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
    void copiesIntoANewFileOnly();
};

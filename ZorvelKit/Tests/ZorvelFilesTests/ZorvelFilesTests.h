/*
 * Declares the QtTest classes for path helpers, the file filter and the directory scanner, which
 * main.cpp hands to the runner by type. QtTest finds its tests through the meta-object, so a new
 * test has to be a private slot in a class with Q_OBJECT. A slot ending in _data is not run as a
 * test but fills the table for its partner; if the two names do not match, the partner runs
 * without rows and its QFETCH fails.
 */
#pragma once

#include <QObject>

class PathUtilsTests : public QObject {
    Q_OBJECT
private slots:
    void canonicalizeResolvesLinksAndOneMissingLevel();
    void canonicalURLKeepsOtherSchemesAndSetsTheMark();
    void storedAddressEncodesPathCharacters_data();
    void storedAddressEncodesPathCharacters();
    void subtreeBoundsHoldExactlyTheSubtree_data();
    void subtreeBoundsHoldExactlyTheSubtree();
    void displayName();
    void committedName_data();
    void committedName();
    void uniqueCopyDestination_data();
    void uniqueCopyDestination();
    void isGeneratedUntitled_data();
    void isGeneratedUntitled();
    void stemFromTitle_data();
    void stemFromTitle();
    void uniqueName();
    void containment_data();
    void containment();
    void mostSpecificRootIsTheLongestHolder();
};

class FileFilterTests : public QObject {
    Q_OBJECT
private slots:
    void includes_data();
    void includes();
    void globRules();
    void hidesPath_data();
    void hidesPath();
    void equality();
};

class FileScannerTests : public QObject {
    Q_OBJECT
private slots:
    void markdownListingIsFilteredAndSorted();
    void numbersSortByValue();
    void unfilteredListingKeepsHiddenEntries();
    void symbolicLinksAreFilesAndNotDescended();
    void emptyAndMissingDirectories();
    void modificationAtTheEpochIsAbsent();
    void knownDirectoriesStayUnlisted();
    void deepScanMatchesTheFileManagerListing();
    void coalescedRequestsShareOneScan();
    void deepRequestMakesTheBatchDeep();
    void requestsDuringAScanGetTheNextScan();
    void deliveryMayRequestAgain();
    void identitySearchStopsWhenAsked();
};

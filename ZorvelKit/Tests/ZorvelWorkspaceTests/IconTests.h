/*
 * Declares the Qt Test classes for file icons and the icon picker. Qt Test runs their private
 * slots by name: a slot ending in _data supplies the rows of its namesake, and init() runs before
 * each row.
 */
#pragma once

#include <QObject>

class FileIconTests : public QObject {
    Q_OBJECT
private slots:
    void classification_data();
    void classification();
    void readSetRemoveOnRealItems_data();
    void readSetRemoveOnRealItems();
    void unusableValuesReadAsNoIcon_data();
    void unusableValuesReadAsNoIcon();
    void failuresCarryTheSystemError();
    void fileManagerImage_data();
    void fileManagerImage();
};

class IconPickerTests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void emojiCatalogue();
    void search_data();
    void search();
    void frequentlyUsedOrdering();
    void frequentlyUsedSections_data();
    void frequentlyUsedSections();
    void unusableUsageStartsOver();
    void tabPreference();
    void footerFollowsTheHoveredCell();
    void gridLayout();
};

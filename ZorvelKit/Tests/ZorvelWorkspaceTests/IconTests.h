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

class SidebarIconTests : public QObject {
    Q_OBJECT
private slots:
    void appearingRowsAreReadInOneBatch();
    void rowIconsByStyle_data();
    void rowIconsByStyle();
    void sectionIconsByStyle_data();
    void sectionIconsByStyle();
    void fileIconsStyleFetchesOnlyForRowsAppearingInIt();
    void menuItems_data();
    void menuItems();
    void setAndRemoveReachDiskAndTree();
    void rootIconsReachDiskAndHeader();
    void failedWritesAreLoggedAndChangeNothing();
    void pickerTargetsAnnounceOnlyChanges();
};

class IconViewTests : public QObject {
    Q_OBJECT
private slots:
    void rowLabelMetrics_data();
    void rowLabelMetrics();
    void rowLabelLayoutKeepsTheTitleInPlace();
    void headerLayout_data();
    void headerLayout();
    void headerTitleIsNotCutWhenItFits_data();
    void headerTitleIsNotCutWhenItFits();
    void headerButtonShowsOnlyWhileHovered();
    void headerButtonOpensTheMenuBelowItself();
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
    void panelChoosesSearchesAndRemoves();
};

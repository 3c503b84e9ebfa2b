#pragma once

#include <QObject>

class TabAddressTests : public QObject {
    Q_OBJECT
private slots:
    void withoutFragment_data();
    void withoutFragment();
    void tabKeysRoundTrip();
    void userKeyEquivalents_data();
    void userKeyEquivalents();
    void effectiveShortcutHonoursUserEntry();
};

class ToastCenterTests : public QObject {
    Q_OBJECT
private slots:
    void keepsTheNewestThreeAndDismissesEachAfterItsDelay();
    void dismissingByHandLeavesTheOthers();
};

class TabManagerTests : public QObject {
    Q_OBJECT
private slots:
    void openFileNavigatesOrOpensBesideAPinnedTab();
    void fileDropsPerZone_data();
    void fileDropsPerZone();
    void movesRewriteAndDeletionsCloseTabs();
    void closeWaitsForTheUsersAnswer();
    void closeTimeSaveFinishesBeforeTheContextIsReleased();
    void workspacesKeepTheirControllers();
    void titlesAndIcons_data();
    void titlesAndIcons();
};

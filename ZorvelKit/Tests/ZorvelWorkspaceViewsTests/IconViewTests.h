/*
 * Declares the Qt Test classes for icons in the sidebar, label and header drawing, and the icon
 * picker. Private slots run as tests in declaration order, and a _data slot supplies the rows for
 * the slot it is named after.
 */
#pragma once

#include <QObject>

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

class IconPickerViewTests : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test calls a slot of this name before every test function, unlike initTestCase, which
       runs once per class. */
    void init();
    void panelChoosesSearchesAndRemoves();
};

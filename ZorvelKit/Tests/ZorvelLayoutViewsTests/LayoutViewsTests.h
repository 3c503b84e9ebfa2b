/*
 * Declares two QtTest classes whose private slots run as test functions; a slot ending in _data
 * supplies the rows for the slot of the same name.
 */
#pragma once

#include <QObject>

class WidgetRestorationTests : public QObject {
    Q_OBJECT
private slots:
    void widgetWindowComesBackOnScreen();
    void twoWindowsComeBackAfterQuit();
    void widgetCloseIsReportedOnceAccepted_data();
    void widgetCloseIsReportedOnceAccepted();
};

class WindowScreenFitTests : public QObject {
    Q_OBJECT
private slots:
    void windowIsShownWhollyOnTheScreen_data();
    void windowIsShownWhollyOnTheScreen();
    void popupsAndToolWindowsPlaceThemselves();
    void frameGivenBeforeTheWindowIsShownIsApplied();
};

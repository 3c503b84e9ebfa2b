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

#pragma once

#include <QApplication>

namespace Tessaryn {

// The application object. An exception that escapes an event handler is reported
// by the exception reporter and the event counts as not handled; the application
// keeps running. The window a dialog was asked over has the keyboard again once the
// dialog is gone.
class TessarynApplication : public QApplication {
    Q_OBJECT
public:
    TessarynApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace Tessaryn

#pragma once

#include <QApplication>

namespace Tessaryn {

// The application object. An exception that escapes an event handler is reported
// by the exception reporter and the event counts as not handled; the application
// keeps running.
class TessarynApplication : public QApplication {
    Q_OBJECT
public:
    TessarynApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    // The desktop's look changed while the application follows it (it has set no palette
    // of its own): the application's palette is the desktop's new one.
    void desktopPaletteChanged();

protected:
    bool event(QEvent *event) override;
};

} // namespace Tessaryn

#pragma once

#include <QObject>

class QSocketNotifier;

namespace Tessaryn {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the GUI thread, so that another
// program ending the application runs the same quit as the Quit command. The
// handler only writes the signal's number into a pipe; a socket notifier reads it
// on the event loop. One per process; on destruction the default actions return.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Tessaryn

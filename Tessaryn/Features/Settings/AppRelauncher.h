#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

namespace Tessaryn {

// Restarting the application for a setting that takes effect at launch. A request
// only asks the application to quit through its ordinary quit routine (with its save
// questions); the new instance is started when the shell reports that the quit was
// confirmed, so a cancelled quit leaves one instance running and nothing started.
// The program is started directly with an argument list, never through a shell.
class AppRelauncher : public QObject {
    Q_OBJECT
public:
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    // `launcher`: Platform::ProgramLauncher::startDetached unless replaced (tests), so the
    // new instance starts with nothing of this one's and with the session's open-file
    // limit, as this one did. A request asks for the shell's quit routine through
    // quitRequested.
    explicit AppRelauncher(Launcher launcher = {}, QObject *parent = nullptr);

    bool isRestartRequested() const { return m_requested; }
    // The running executable and its arguments (none: the new instance restores its
    // windows itself).
    static QString program();
    static QStringList arguments();

public slots:
    void requestRestart();
    // The quit goes ahead: starts the new instance when one was asked for. A failed
    // start is not reported; the application quits all the same.
    void quitConfirmed();
    // The user kept the application open: the request is dropped.
    void quitCancelled();

signals:
    // The application is to quit through its ordinary quit routine.
    void quitRequested();

private:
    Launcher m_launch;
    bool m_requested = false;
};

} // namespace Tessaryn

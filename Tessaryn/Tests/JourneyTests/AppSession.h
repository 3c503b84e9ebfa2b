#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// One run of the real application with its own XDG homes (kept across relaunches of
// the same session) and the automation socket connected.
class AppSession {
public:
    AppSession();
    ~AppSession();

    bool launch(const QStringList &arguments = {});
    // Starts the application a second time in the same homes; answers its exit code,
    // or -1 when it is still running after the wait.
    int launchAgain(const QStringList &arguments, int timeoutMs = 60000);
    // Waits for the application to end by itself.
    bool waitForExit();

    QJsonObject request(const QJsonObject &command);
    QJsonObject state() { return request({{QStringLiteral("cmd"), QStringLiteral("state")}}); }
    // Polls the window state until the condition holds; generous, for a loaded machine.
    bool waitForState(const std::function<bool(const QJsonObject &)> &condition, int timeoutMs = 60000);
    // Saves the whole virtual screen as journeys/<name>.png under the build folder.
    void screenshot(const QString &name);

    QString home() const { return m_home.path(); }
    QString databasePath() const;
    QString lastState() const { return m_lastState; }

private:
    QTemporaryDir m_home;
    QProcessEnvironment environment() const;

    QProcess m_process;
    QLocalSocket m_socket;
    QString m_socketPath;
    QString m_lastState;
};

// Waits for a condition by spinning the event loop; never a fixed sleep.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs);

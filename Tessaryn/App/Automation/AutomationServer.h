#pragma once

#include <QJsonObject>
#include <QObject>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace Tessaryn {

class ToastLog;

// A command channel for the end-to-end tests, built only when the automation hook is
// configured in and started only when TESSARYN_AUTOMATION_SOCKET names a socket path.
// It listens on that local socket (owner-only access) and answers one JSON object per
// line, with the request's "seq" when it has one: the tests drive the real windows
// through it (open panel, tree rows, keys) and read back what the windows show. Without
// the variable the application has no socket.
class AutomationServer : public QObject {
    Q_OBJECT
public:
    // Starts the server when the environment asks for it; otherwise does nothing.
    static void startIfRequested(QObject *parent);

private:
    explicit AutomationServer(QObject *parent);
    bool listen(const QString &path);
    void accept();
    void readLines(QLocalSocket *socket);
    QJsonObject run(const QJsonObject &request);
    // Answers that come from the editor page arrive later.
    bool runLater(const QJsonObject &request, const std::function<void(const QJsonObject &)> &reply);

    QLocalServer *m_server = nullptr;
    ToastLog *m_toastLog = nullptr;
};

} // namespace Tessaryn

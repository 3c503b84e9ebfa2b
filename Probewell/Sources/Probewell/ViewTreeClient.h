#pragma once

#include "Probewell/ViewNode.h"

#include <QObject>
#include <QPointF>

#include <functional>

class QTcpSocket;

namespace Probewell {

// The inspector's side of the view-tree service: connects to a process that
// runs the service, asks for its widget tree or a hit test, and hands the
// decoded reply to a callback. One request at a time: each request arms one
// reply read, and replies are read in the order requests were sent. GUI
// thread only.
class ViewTreeClient : public QObject {
    Q_OBJECT

public:
    explicit ViewTreeClient(QObject *parent = nullptr);
    ~ViewTreeClient() override;

    // The callback in effect when a request is made receives its reply.
    std::function<void(const QList<ViewNode> &)> onNodesReceived;
    std::function<void(const HitTestResult &)> onHitTestResult;

    // Drops any current connection and opens a new one.
    void connectTo(const QString &host, quint16 port);
    void disconnectFromService();
    // A connection is present and set up.
    bool isConnected() const;

    // Requests are ignored while not connected.
    void requestViewTree();
    // A point in bottom-left screen coordinates.
    void hitTest(QPointF point);

private:
    void sendCommand(const QString &command, std::function<void(const QByteArray &)> onResponse);
    void receiveResponse();
    void dropConnection();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Probewell

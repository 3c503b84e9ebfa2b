#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Platform {

// The process-wide centre of named notifications: any part of the application posts
// a name (and optionally the object it concerns); observers registered for that
// name hear every post, in registration order, on the posting thread, for as long
// as their context object lives. GUI thread only.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static NotificationCenter &defaultCenter();

    void post(const QString &name, QObject *object = nullptr);

    // `handler` runs for every post of `name` until `context` is destroyed or the
    // returned connection is disconnected.
    QMetaObject::Connection addObserver(const QString &name, QObject *context, std::function<void(QObject *object)> handler);

signals:
    void posted(const QString &name, QObject *object);
};

} // namespace Platform

/*
 * Sends every post through one signal, which each observer's connection filters by name.
 */
#include "Platform/NotificationCenter.h"

namespace Platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString &name, QObject *object)
{
    emit posted(name, object);
}

QMetaObject::Connection NotificationCenter::addObserver(const QString &name, QObject *context,
                                                       std::function<void(QObject *object)> handler)
{
    // Tying the connection to the context lets Qt drop it, with the handler, when that object is
    // destroyed.
    return connect(this, &NotificationCenter::posted, context, [name, handler = std::move(handler)](const QString &posted, QObject *object) {
        if (posted == name)
            handler(object);
    });
}

} // namespace Platform

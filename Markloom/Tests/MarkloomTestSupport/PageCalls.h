#pragma once

#include "MarkloomTestSupport/FakeScriptHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// One call a fake page received through the bridge's dispatch.
struct PageCall {
    QString method;
    QJsonArray args;
    friend bool operator==(const PageCall &, const PageCall &) = default;
};

// The dispatch calls among the scripts a fake page ran, in order.
inline QList<PageCall> pageCalls(const FakeScriptHost &host)
{
    const QString prefix = QStringLiteral("window.Markloom._bridge.dispatch(");
    QList<PageCall> calls;
    for (const QString &script : host.scripts) {
        if (!script.startsWith(prefix))
            continue;
        const QJsonObject call =
            QJsonDocument::fromJson(script.mid(prefix.size(), script.size() - prefix.size() - 1).toUtf8()).object();
        calls.append({call.value("method").toString(), call.value("args").toArray()});
    }
    return calls;
}

inline char *toString(const PageCall &call)
{
    return qstrdup(qPrintable(call.method + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(call.args).toJson(QJsonDocument::Compact))));
}

/*
 * Reads the page's performance timeline with a script and copies the entries into the launch
 * trace. The script runs asynchronously, so record returns before any mark is added, and it sees
 * only what the page has recorded by the time it runs.
 */
#include "MarkloomViews/PageLaunchTrace.h"

#include "Platform/LaunchTrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace Markloom::PageLaunchTrace {

void record(QWebEnginePage *page)
{
    if (!page || !Platform::LaunchTrace::enabled())
        return;
    static const QString script = QStringLiteral(
        "JSON.stringify({origin: performance.timeOrigin, entries: performance.getEntries()"
        ".filter((e) => ['navigation', 'resource', 'paint', 'mark'].includes(e.entryType))"
        ".map((e) => ({kind: e.entryType, name: e.name.split('/').pop().replace(/\\s/g, '-'), start: e.startTime,"
        " end: e.responseEnd ?? null}))})");
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [](const QVariant &result) {
        const QJsonObject timings = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        // Entry times are milliseconds counted from the page's origin, so the origin is added to
        // each: 1000000 and a start of 120.5 give 1000120.5. A failed script yields an empty
        // object, and the loop then adds nothing.
        const double origin = timings.value(QStringLiteral("origin")).toDouble();
        for (const QJsonValue &value : timings.value(QStringLiteral("entries")).toArray()) {
            const QJsonObject entry = value.toObject();
            const QByteArray name = "page." + entry.value(QStringLiteral("kind")).toString().toUtf8() + '.'
                + entry.value(QStringLiteral("name")).toString().toUtf8();
            Platform::LaunchTrace::markAtEpochMs(name.constData(), origin + entry.value(QStringLiteral("start")).toDouble());
            // Paints and marks have no responseEnd, so the script sends null and they get no end
            // mark.
            if (entry.value(QStringLiteral("end")).isDouble())
                Platform::LaunchTrace::markAtEpochMs((name + ".end").constData(),
                                                     origin + entry.value(QStringLiteral("end")).toDouble());
        }
    });
}

} // namespace Markloom::PageLaunchTrace

#pragma once

#include "Markloom/WebViewBridge.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Waiting on the real editor page in web-engine tests.
namespace MarkloomTestSupport {

inline constexpr int pageTimeout = 30000;

// Runs a script in the page and waits for its value.
inline QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, pageTimeout))
        qWarning("script timed out: %s", qPrintable(script.left(120)));
    return result;
}

// Awaits a bridge call and returns the page's answer.
inline QVariant await(Markloom::WebViewBridge *bridge, const QString &method, const QVariantList &args = {})
{
    QVariant result;
    bool done = false;
    bridge->callAsync(method, args, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, pageTimeout);
    return result;
}

} // namespace MarkloomTestSupport

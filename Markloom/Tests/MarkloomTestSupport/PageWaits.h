#pragma once

#include "Markloom/WebViewBridge.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>

// Waiting on the real editor page in web-engine tests.
namespace MarkloomTestSupport {

inline constexpr int pageTimeout = 30000;

// An answer the page may give after its waiter gave up: shared with the callback, so a late
// answer lands in memory that is still there instead of in a returned function's frame.
struct PageAnswer {
    QVariant value;
    bool done = false;
};

// Runs a script in the page and waits for its value.
inline QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    const auto answer = std::make_shared<PageAnswer>();
    page->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, pageTimeout))
        qWarning("script timed out: %s", qPrintable(script.left(120)));
    return answer->value;
}

// Awaits a bridge call and returns the page's answer.
inline QVariant await(Markloom::WebViewBridge *bridge, const QString &method, const QVariantList &args = {})
{
    const auto answer = std::make_shared<PageAnswer>();
    bridge->callAsync(method, args, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, pageTimeout))
        qWarning("page call timed out: %s", qPrintable(method));
    return answer->value;
}

} // namespace MarkloomTestSupport

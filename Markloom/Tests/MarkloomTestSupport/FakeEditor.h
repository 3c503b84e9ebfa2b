#pragma once

#include "MarkloomTestSupport/PageCalls.h"

#include "Markloom/WebViewContext.h"

// An editor context whose page is a fake that records every call.
struct FakeEditor {
    Markloom::WebViewContext context;
    FakeScriptHost *host = new FakeScriptHost(&context);

    FakeEditor() { context.bridge()->setScriptHost(host); }

    QList<PageCall> calls() const { return pageCalls(*host); }
    void post(const QString &type, const QVariantMap &payload = {})
    {
        context.bridge()->receiveMessage(QStringLiteral("tessaryn"), QVariantMap{{"type", type}, {"payload", payload}});
    }
};

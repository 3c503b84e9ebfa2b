#pragma once

#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// A page stand-in for the link plugins' tests: records the page calls as
// "method|arg|arg…" (objects as compact JSON) and completes each at once.
class CallsPage : public Markloom::ScriptHost {
public:
    using Markloom::ScriptHost::ScriptHost;
    void evaluate(const QString &script, Completion completion) override
    {
        const qsizetype open = script.indexOf(QLatin1Char('('));
        const QJsonObject call = QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8()).object();
        QStringList parts{call.value(QStringLiteral("method")).toString()};
        for (const QJsonValue &arg : call.value(QStringLiteral("args")).toArray()) {
            if (arg.isObject())
                parts << QString::fromUtf8(QJsonDocument(arg.toObject()).toJson(QJsonDocument::Compact));
            else
                parts << (arg.isDouble() ? QString::number(arg.toInteger()) : arg.toString());
        }
        calls << parts.join(QLatin1Char('|'));
        if (completion)
            completion(Outcome{});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
    QStringList calls;
};

// A web-view context whose page is a CallsPage: a plugin test installs its plugin in
// `context` and reads what it asked of the page from `page->calls`.
struct PageFixture {
    PageFixture()
    {
        page = new CallsPage(&context);
        context.bridge()->setScriptHost(page);
    }

    Markloom::WebViewContext context;
    CallsPage *page = nullptr;
};

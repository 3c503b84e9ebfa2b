#pragma once

#include "Markloom/ScriptHost.h"

#include <QStringList>
#include <QTimer>

// A page stand-in: records every script and answers each one later (on the event
// loop, like a real page) with the next prepared outcome, or with no value.
class FakeScriptHost : public Markloom::ScriptHost {
    Q_OBJECT
public:
    using Markloom::ScriptHost::ScriptHost;

    void evaluate(const QString &script, Completion completion) override
    {
        scripts.append(script);
        const Outcome outcome = outcomes.isEmpty() ? Outcome{} : outcomes.takeFirst();
        QTimer::singleShot(0, this, [completion, outcome] {
            if (completion)
                completion(outcome);
        });
    }
    bool hasKeyboardFocus() const override { return focused; }
    void takeKeyboardFocus() override { ++focusRequests; }
    quint64 inputHanded() const override { return input; }
    bool handInputMark() override
    {
        ++marksHanded;
        return true;
    }

    QStringList scripts;
    QList<Outcome> outcomes;
    bool focused = false;
    int focusRequests = 0;
    // The keys and clicks handed to the page, and the marks handed behind them.
    quint64 input = 0;
    int marksHanded = 0;
};

#pragma once

#include "Markloom/ScriptHost.h"

#include <QStringList>

// A page stand-in for plugin tests: records every script the bridge runs (page
// calls and replies) and completes each at once with no value.
class RecordingScriptHost : public Markloom::ScriptHost {
public:
    using Markloom::ScriptHost::ScriptHost;

    void evaluate(const QString &script, Completion completion) override
    {
        scripts << script;
        if (completion)
            completion(Outcome{});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}

    QStringList scripts;
};

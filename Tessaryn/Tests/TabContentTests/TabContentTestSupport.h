#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/EditorAction.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"
#include "Markloom/WebViewProviders.h"

#include <QStringList>

#include <memory>

namespace Tessaryn::Testing {

// The page of a test editor: answers every script at once and counts focus requests.
class FakeEditorPage : public Markloom::ScriptHost {
public:
    using Markloom::ScriptHost::ScriptHost;

    void evaluate(const QString &, Completion completion) override
    {
        if (completion)
            completion(Outcome{});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override { ++focusRequests; }

    int focusRequests = 0;
};

// Records the editor actions the context is asked to perform and the overlay closings.
class RecordingCommands : public Markloom::BasePlugin, public Markloom::EditorCommands, public Markloom::OverlayProvider {
public:
    void performEditorAction(const Markloom::EditorAction &action) override { actions << action.id; }
    void dismissOverlay() override { ++dismissals; }

    QStringList actions;
    int dismissals = 0;
};

// An editor context over a fake page, with the plugins a test installs.
struct TestEditor {
    Markloom::WebViewContext context;
    FakeEditorPage *page = new FakeEditorPage(&context);
    std::shared_ptr<RecordingCommands> commands = std::make_shared<RecordingCommands>();

    TestEditor()
    {
        context.bridge()->setScriptHost(page);
        context.install(commands);
    }
    template <typename P>
    std::shared_ptr<P> install()
    {
        auto plugin = std::make_shared<P>();
        context.install(plugin);
        return plugin;
    }
    void post(const QString &type, const QVariantMap &payload) { context.bridge()->dispatch(type, payload); }
};

} // namespace Tessaryn::Testing

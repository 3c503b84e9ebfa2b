#pragma once

#include "Markloom/ScriptHost.h"

#include <QPointer>
#include <QWebEngineView>

namespace Markloom {

// The script host of a QWebEngineView: a child of the view, so it lives exactly as
// long as the view. Scripts are wrapped so that an exception thrown in the page comes
// back as an error (runJavaScript itself reports none).
class WebEngineScriptHost : public ScriptHost {
    Q_OBJECT
public:
    // The view's host, created on first use; none without a view.
    static WebEngineScriptHost *of(QWebEngineView *view);

    void evaluate(const QString &script, Completion completion) override;
    bool hasKeyboardFocus() const override;
    void takeKeyboardFocus() override;
    QWebEngineView *view() const override { return m_view; }

    // The wrapper: {ok: true, value} or {ok: false, error} from the page.
    static QString wrapped(const QString &expression);
    static Outcome unwrapped(const QVariant &result);

private:
    explicit WebEngineScriptHost(QWebEngineView *view);

    QPointer<QWebEngineView> m_view;
};

} // namespace Markloom

#pragma once

#include "Markloom/ScriptHost.h"

#include <QPointer>
#include <QWebEngineView>

#include <map>
#include <memory>

namespace Markloom {

// The script host of a QWebEngineView: a child of the view, so it lives exactly as
// long as the view. Scripts are wrapped so that an exception thrown in the page comes
// back as an error (runJavaScript itself reports none). The host is the one listener of
// the page's process and loads: it keeps the page's life. The engine forgets the scripts
// of a page whose process ended: their callers get an error then, once everyone has
// followed the end.
class WebEngineScriptHost : public ScriptHost {
    Q_OBJECT
public:
    // The view's host, created on first use; none without a view.
    static WebEngineScriptHost *of(QWebEngineView *view);
    ~WebEngineScriptHost() override;

    void evaluate(const QString &script, Completion completion) override;
    bool hasKeyboardFocus() const override;
    void takeKeyboardFocus() override;
    QWebEngineView *view() const override { return m_view; }
    quint64 keysTaken() const override;
    quint64 inputHanded() const override;
    bool handInputMark() override;
    bool handInput(const QEvent &event) override;

    // The wrapper: {ok: true, value} or {ok: false, error} from the page.
    static QString wrapped(const QString &expression);
    static Outcome unwrapped(const QVariant &result);

private:
    explicit WebEngineScriptHost(QWebEngineView *view);
    static void answer(Completion &completion, const Outcome &outcome);
    void answerAll(const Outcome &outcome);

    QPointer<QWebEngineView> m_view;
    // The scripts sent to the page and not answered yet, in the order sent.
    std::map<quint64, std::shared_ptr<Completion>> m_waiting;
    quint64 m_lastScript = 0;
};

} // namespace Markloom

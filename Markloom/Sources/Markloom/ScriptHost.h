#pragma once

#include "Markloom/InputJournal.h"
#include "Markloom/PageLife.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QEvent;
class QWebEngineView;

namespace Markloom {

// What the page bridge needs of the view that shows the editor page: evaluating
// script in the page's main frame, and its keyboard focus. The web-engine view
// provides one (WebEngineScriptHost); tests use a fake that records scripts.
// The bridge holds it weakly (QPointer): when it is destroyed the page is gone. The host
// keeps the account of its page's life (`life()`), which it and the bridge bring up to date,
// and the journal of what was handed to the page since its text was known (`journal()`),
// which its view and the bridge write.
class ScriptHost : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        QVariant value;               // the script's value as converted by the engine
        std::optional<QString> error; // set when the script threw in the page
    };
    using Completion = std::function<void(const Outcome &)>;

    explicit ScriptHost(QObject *parent = nullptr)
        : QObject(parent)
        , m_life(new PageLife(this))
        , m_journal(new InputJournal(this))
    {
    }

    // Runs the script (an expression) in the page's main frame; the completion runs
    // once, later on the GUI thread: with an error when the page ended first.
    virtual void evaluate(const QString &script, Completion completion) = 0;
    // The keyboard focus of the host's window is in the view or inside it.
    virtual bool hasKeyboardFocus() const = 0;
    // Asks the window to give the view keyboard focus; nothing when not in a window.
    virtual void takeKeyboardFocus() = 0;
    // The web view behind the host, when there is one.
    virtual QWebEngineView *view() const { return nullptr; }
    // How many keys the view has handed to the page so far (0 where nobody types).
    virtual quint64 keysTaken() const { return 0; }
    // How much input (key presses, input-method text, mouse buttons) the view has handed to
    // its page so far (0 where nobody types or clicks).
    virtual quint64 inputHanded() const { return 0; }
    // Hands the page a key of the application's own behind the input handed so far (see
    // WebViewBridge); false where the view has nothing to hand it to.
    virtual bool handInputMark() { return false; }
    // Hands the page, again, input it was handed before (a key, an input method's text), as
    // the view hands what is typed; false where the view has nothing to hand it to.
    virtual bool handInput(const QEvent &event)
    {
        Q_UNUSED(event);
        return false;
    }

    // The life of the page the host shows.
    PageLife &life() const { return *m_life; }
    InputJournal &journal() const { return *m_journal; }

signals:
    // The view handed its page input (a key, an input method's text, a mouse button).
    void inputGiven();

private:
    PageLife *m_life;
    InputJournal *m_journal;
};

} // namespace Markloom

#pragma once

#include "Markloom/ScriptHost.h"

#include <QKeyEvent>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
        // The page's life counts how long a script goes unanswered, as a web view's host does.
        const quint64 handed = life().handed(Markloom::PageLife::Way::script);
        auto answer = [this, completion, outcome, handed] {
            life().answered(Markloom::PageLife::Way::script, handed);
            if (completion)
                completion(outcome);
        };
        if (holdsAnswers)
            held.append(answer);
        else
            QTimer::singleShot(0, this, answer);
    }
    bool hasKeyboardFocus() const override { return focused; }
    void takeKeyboardFocus() override { ++focusRequests; }
    quint64 inputHanded() const override { return input; }
    quint64 keysTaken() const override { return keys; }
    bool handInputMark() override
    {
        ++marksHanded;
        return true;
    }
    bool handInput(const QEvent &event) override
    {
        if (!takesInputAgain)
            return false;
        handedAgain.push_back(std::shared_ptr<QEvent>(event.clone()));
        hand(event);
        return true;
    }

    // Input handed to the page as its view hands it: written in the journal, counted (a key
    // that types as a key), and marked behind.
    void hand(const QEvent &event)
    {
        journal().inputHanded(event);
        if (event.type() == QEvent::KeyRelease)
            return;
        ++input;
        if (event.type() == QEvent::KeyPress && !static_cast<const QKeyEvent &>(event).text().isEmpty())
            ++keys;
        emit inputGiven();
    }
    // The user types the text, each character a press and a release.
    void typeKeys(const QString &text)
    {
        for (const QChar c : text) {
            hand(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c)));
            hand(QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c)));
        }
    }

    // The user types: keys that type, handed to the page as its view does.
    void type(quint64 count)
    {
        input += count;
        keys += count;
        emit inputGiven();
    }
    // A page held still answers the scripts held from then on only once it goes on.
    void goOn()
    {
        holdsAnswers = false;
        for (const std::function<void()> &answer : std::exchange(held, {}))
            answer();
    }

    QStringList scripts;
    QList<Outcome> outcomes;
    bool focused = false;
    int focusRequests = 0;
    // The keys and clicks handed to the page, the keys that type among them, and the marks
    // handed behind them.
    quint64 input = 0;
    quint64 keys = 0;
    int marksHanded = 0;
    bool holdsAnswers = false;
    QList<std::function<void()>> held;
    // Input handed to the page again, and whether the view has an input widget to hand it to.
    std::vector<std::shared_ptr<QEvent>> handedAgain;
    bool takesInputAgain = true;
};

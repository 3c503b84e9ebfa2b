#include "PlatformViews/KeyboardOwner.h"

#include "Platform/Shortcuts.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace Platform {

namespace {

// The plain text an input method committed, or none for any other event.
std::optional<QString> typedText(const QEvent &event)
{
    if (event.type() != QEvent::InputMethod)
        return std::nullopt;
    const auto &input = static_cast<const QInputMethodEvent &>(event);
    // Only plain text: what an input method is still composing, or text that replaces
    // some before it, goes on as it came.
    if (input.commitString().isEmpty() || !input.preeditString().isEmpty() || input.replacementLength() != 0)
        return std::nullopt;
    return input.commitString();
}

} // namespace

KeyboardOwner::KeyboardOwner(QWidget *window)
    : QObject(window)
{
}

KeyboardOwner *KeyboardOwner::of(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window ? window->findChild<KeyboardOwner *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void KeyboardOwner::request(QWidget *target, Qt::FocusReason reason)
{
    if (!target)
        return;
    if (KeyboardOwner *owner = of(target))
        owner->moveTo(target, reason);
    else
        target->setFocus(reason);
}

void KeyboardOwner::passOn(QWidget *widget, Keys keys)
{
    if (!widget || keys.empty())
        return;
    if (KeyboardOwner *owner = of(widget)) {
        owner->pass(std::move(keys));
        return;
    }
    const QPointer<QWidget> window(widget->window());
    for (const std::unique_ptr<QEvent> &key : keys) {
        if (!window)
            return;
        type(window->focusWidget() ? window->focusWidget() : window.data(), *key);
    }
}

void KeyboardOwner::type(QWidget *target, const QEvent &key)
{
    if (const std::optional<QString> text = typedText(key)) {
        // Text the input method made goes on as a key typing it: a web engine takes key
        // presses and input-method text by different ways, and would put the text before
        // the keys handed on ahead of it.
        const QPointer<QWidget> guard(target);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, *text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, *text);
        if (guard)
            QCoreApplication::sendEvent(guard, &release);
        return;
    }
    const std::unique_ptr<QEvent> copy(key.clone());
    QCoreApplication::sendEvent(target, copy.get());
}

bool KeyboardOwner::isTheWayOut(const QEvent &key)
{
    const QEvent::Type type = key.type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    const auto &press = static_cast<const QKeyEvent &>(key);
    return press.matches(QKeySequence::Quit) || QKeySequence(press.keyCombination()) == Shortcuts::quit();
}

QString KeyboardOwner::textOf(const Keys &keys)
{
    QString text;
    for (const std::unique_ptr<QEvent> &key : keys) {
        if (const std::optional<QString> committed = typedText(*key)) {
            text += *committed;
            continue;
        }
        if (key->type() != QEvent::KeyPress)
            continue;
        const auto &press = static_cast<const QKeyEvent &>(*key);
        if (press.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            continue;
        const QString typed = press.text();
        if (!typed.isEmpty() && std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isPrint(); }))
            text += typed;
    }
    return text;
}

} // namespace Platform

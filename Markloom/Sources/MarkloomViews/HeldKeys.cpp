#include "MarkloomViews/HeldKeys.h"

#include "MarkloomViews/WaitingKeyCheck.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Markloom {

HeldKeys::HeldKeys(QWidget *at)
    : QObject(at)
    , m_at(at)
{
    at->installEventFilter(this);
}

HeldKeys::~HeldKeys() = default;

void HeldKeys::hold()
{
    m_holding = true;
}

void HeldKeys::handTo(QWidget *target)
{
    m_holding = false;
    const std::vector<std::unique_ptr<QEvent>> held = std::exchange(m_held, {});
    if (!target)
        return;
    // Sent as the application sends what is typed: a key press is offered to the
    // window's shortcuts first, in its turn among the others.
    m_handing = true;
    const QPointer<QWidget> guard(target);
    for (const std::unique_ptr<QEvent> &event : held) {
        if (!guard)
            break;
        if (const std::optional<QString> text = typedText(*event)) {
            // Text the input method made goes on as a key typing it: a web engine takes key
            // presses and input-method text by different ways, and would put the text before
            // the keys handed on ahead of it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, *text);
            QCoreApplication::sendEvent(guard, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, *text);
            if (guard)
                QCoreApplication::sendEvent(guard, &release);
            continue;
        }
        QCoreApplication::sendEvent(guard, event.get());
    }
    m_handing = false;
}

void HeldKeys::handTo(HeldKeys &keeper)
{
    m_holding = false;
    std::vector<std::unique_ptr<QEvent>> held = std::exchange(m_held, {});
    keeper.m_held.insert(keeper.m_held.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

std::optional<QString> HeldKeys::typedText(const QEvent &event)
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

void HeldKeys::drop()
{
    m_holding = false;
    m_held.clear();
}

bool HeldKeys::keepsReleaseOf(const QKeyEvent &release) const
{
    // A key pressed before the hold (the Return that chose the note) comes up as usual.
    return std::any_of(m_held.cbegin(), m_held.cend(), [&](const std::unique_ptr<QEvent> &held) {
        if (held->type() != QEvent::KeyPress)
            return false;
        const auto &press = static_cast<const QKeyEvent &>(*held);
        return press.key() == release.key() && press.nativeScanCode() == release.nativeScanCode();
    });
}

bool HeldKeys::isTypedAtTheWidget(const QObject *watched) const
{
    // What the user types goes to the widget with its window's keyboard; a key that only
    // passes it on its way up to the window was typed at one of its children.
    return watched == m_at && m_at->window()->focusWidget() == m_at;
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_holding || m_handing || watched != m_at)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        WaitingKeyCheck::answer(*static_cast<QKeyEvent *>(event));
        return true;
    }
    if (!isTypedAtTheWidget(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyRelease:
        if (!keepsReleaseOf(*static_cast<QKeyEvent *>(event)))
            return false;
        [[fallthrough]];
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        m_held.push_back(std::unique_ptr<QEvent>(event->clone()));
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace Markloom

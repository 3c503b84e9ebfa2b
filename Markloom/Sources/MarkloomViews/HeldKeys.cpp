#include "MarkloomViews/HeldKeys.h"

#include "MarkloomViews/WaitingKeyCheck.h"
#include "PlatformViews/KeyboardOwner.h"
#include "Platform/ModifierKeys.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Markloom {

namespace {

// An edit kept among the keys, in its turn. Handed to a widget as a key would be, it does
// nothing: an edit for a note left goes with the note.
class KeptCall : public QEvent {
public:
    explicit KeptCall(HeldKeys::Call run)
        : QEvent(registeredType())
        , m_run(std::move(run))
    {
    }
    static QEvent::Type registeredType()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    QEvent *clone() const override { return new KeptCall(*this); }
    void run(std::function<void()> goOn) const { m_run(std::move(goOn)); }

private:
    HeldKeys::Call m_run;
};

} // namespace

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
    std::vector<std::unique_ptr<QEvent>> held = std::exchange(m_held, {});
    if (!target || held.empty())
        return;
    // Sent as the application sends what is typed: a key press is offered to the
    // window's shortcuts first, in its turn among the others.
    const QPointer<HeldKeys> self(this);
    const QPointer<QWidget> guard(target);
    const QPointer<QWidget> window(target->window());
    Platform::KeyboardOwner *owner = Platform::KeyboardOwner::of(target);
    const QPointer<Platform::KeyboardOwner> ownerGuard(owner);
    const QPointer<QWidget> focusBefore(window->focusWidget());
    const quint64 movesBefore = owner ? owner->moves() : 0;
    m_handing = true;
    for (auto key = held.begin(); key != held.end(); ++key) {
        if (!guard || !window)
            break;
        if (guard == m_at && mustWait(**key)) {
            // What it waits for began again: it and the keys after it are kept, in order.
            m_held.assign(std::make_move_iterator(key), std::make_move_iterator(held.end()));
            m_holding = true;
            m_handing = false;
            return;
        }
        if ((*key)->type() == KeptCall::registeredType() && self) {
            // An edit in its turn: what came after it waits until the page has made it, and
            // goes on where the keys before it went.
            const std::unique_ptr<QEvent> call = std::move(*key);
            m_held.insert(m_held.begin(), std::make_move_iterator(key + 1), std::make_move_iterator(held.end()));
            m_holding = true;
            m_handing = false;
            static_cast<const KeptCall &>(*call).run([self, guard] {
                if (self)
                    self->handTo(guard);
            });
            return;
        }
        Platform::KeyboardOwner::type(guard, **key);
        const bool moved = window && (window->focusWidget() != focusBefore || (ownerGuard && ownerGuard->moves() != movesBefore));
        if ((*key)->type() == QEvent::KeyPress && moved) {
            // A command took the keyboard elsewhere: what was typed after it goes there.
            Platform::KeyboardOwner::Keys after(std::make_move_iterator(key + 1), std::make_move_iterator(held.end()));
            if (self)
                m_handing = false;
            Platform::KeyboardOwner::passOn(window, std::move(after));
            return;
        }
    }
    if (self)
        m_handing = false;
}

void HeldKeys::handTo(HeldKeys &keeper)
{
    m_holding = false;
    std::vector<std::unique_ptr<QEvent>> held = std::exchange(m_held, {});
    keeper.m_held.insert(keeper.m_held.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
}

void HeldKeys::keepCall(Call run)
{
    m_holding = true;
    m_held.push_back(std::make_unique<KeptCall>(std::move(run)));
}

void HeldKeys::drop()
{
    m_holding = false;
    std::vector<std::unique_ptr<QEvent>> held = std::exchange(m_held, {});
    const auto command = std::find_if(held.begin(), held.end(), [](const std::unique_ptr<QEvent> &key) {
        return key->type() == QEvent::KeyPress && !WaitingKeyCheck::isEditorKey(static_cast<const QKeyEvent &>(*key));
    });
    if (command != held.end() && m_at)
        Platform::KeyboardOwner::passOn(m_at, Platform::KeyboardOwner::Keys(std::make_move_iterator(command),
                                                                            std::make_move_iterator(held.end())));
}

QString HeldKeys::text() const
{
    return Platform::KeyboardOwner::textOf(m_held);
}

bool HeldKeys::keepsTyping() const
{
    // The modifier pressed for a command is no typing of its own; an edit kept is.
    return std::any_of(m_held.cbegin(), m_held.cend(), [](const std::unique_ptr<QEvent> &event) {
        if (event->type() == QEvent::InputMethod || event->type() == KeptCall::registeredType())
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        return !Platform::isModifierKey(static_cast<const QKeyEvent &>(*event).key());
    });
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

bool HeldKeys::mustWait(const QEvent &event) const
{
    const bool press = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
    return press && m_mustWait && m_mustWait(static_cast<const QKeyEvent &>(event));
}

bool HeldKeys::isTypedAtTheWidget(const QObject *watched) const
{
    // What the user types goes to the widget with its window's keyboard; a key that only
    // passes it on its way up to the window was typed at one of its children.
    return watched == m_at && m_at->window()->focusWidget() == m_at;
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (m_handing || watched != m_at)
        return false;
    // Asked in the key's shortcut check, before the engine or the window's shortcuts have it.
    const bool waits = event->type() == QEvent::ShortcutOverride && isTypedAtTheWidget(watched) && mustWait(*event);
    m_holding = m_holding || waits;
    if (!m_holding)
        return false;
    if (m_quitThrough && Platform::KeyboardOwner::isTheWayOut(*event))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // A command typed behind kept typing waits its turn with it; a key that must wait is
        // the widget's, kept.
        if (waits || keepsTyping())
            event->accept();
        else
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
        emit kept();
        return true;
    default:
        return false;
    }
}

} // namespace Markloom

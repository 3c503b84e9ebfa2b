/*
 * Decides from the key's own data whether the editor or the window gets it, and writes that
 * verdict into the event's accepted flag, by which Qt tells whether a shortcut may still run.
 */
#include "MarkloomViews/WaitingKeyCheck.h"

#include "Markloom/EditorAction.h"

#include <QKeyEvent>
#include <QWebEngineView>

#include <algorithm>
#include <array>

namespace Markloom::WaitingKeyCheck {

namespace {

bool isEditingKey(const QKeyEvent &key)
{
    static constexpr std::array editing{QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut,
                                        QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll};
    return std::any_of(editing.cbegin(), editing.cend(), [&](QKeySequence::StandardKey standard) { return key.matches(standard); });
}

} // namespace

bool isEngineInput(const QWidget *widget)
{
    // A null widget or one without a parent gives no view here, so the answer is false.
    const auto *view = widget ? qobject_cast<const QWebEngineView *>(widget->parentWidget()) : nullptr;
    return view && view->focusProxy() == widget;
}

bool isEditorKey(const QKeyEvent &key)
{
    // Shift is left out on purpose: Shift+A still counts as typing.
    constexpr Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !(key.modifiers() & command) || isEditingKey(key) || EditorAction::forKey(key.keyCombination());
}

void answer(QKeyEvent &shortcutOverride)
{
    shortcutOverride.setAccepted(isEditorKey(shortcutOverride));
}

} // namespace Markloom::WaitingKeyCheck

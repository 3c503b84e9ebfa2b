#pragma once

class QKeyEvent;
class QWidget;

namespace Markloom {

// The shortcut check of a key that waits (held until a page shows its note, or until the
// page has run a command), answered without the web engine. The engine keeps the editing
// command of a key it takes in that check (Ctrl+End: to the end of the document; Ctrl+V:
// paste) and runs it with the next key press it gets, whichever that is: a key typed before
// the waiting one would be lost to it, or the command would run twice. The waiting key is
// checked again, engine and all, when it is let go.
namespace WaitingKeyCheck {

// Whether `widget` is the one a web engine view takes its keys through.
bool isEngineInput(const QWidget *widget);

// Whether the editor would take the key for itself: every key typed without Ctrl, Alt or
// Meta, its editing keys (undo, clipboard, select all) and its commands. Any other is the
// window's command.
bool isEditorKey(const QKeyEvent &key);

// Answers the check in the engine's place: the key is taken (it waits with the typing)
// when it is the editor's; otherwise it is left to the window, whose shortcut on it runs
// at once.
void answer(QKeyEvent &shortcutOverride);

} // namespace WaitingKeyCheck

} // namespace Markloom

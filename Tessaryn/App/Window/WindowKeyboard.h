#pragma once

#include "PlatformViews/KeyboardOwner.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace Tessaryn {

// The one owner of where a main window's keyboard goes. Its rule: every request to move it (a tab shown, a
// palette opened or closed, a drop, a click on a row or a page, Escape, a workspace switch)
// comes here and moves it at once, so the very next key the user typed reaches the new
// place; a place that cannot take keys yet (a note whose page is still loading) takes the
// keyboard all the same and keeps what is typed there until it can.
//
// Nothing else moves the keyboard: a page that becomes ready never takes it, and while a
// palette has it, what would take it (a tab shown meanwhile) waits behind the palette and
// gets it when the palette closes without a choice.
//
// A key's way, from the X server to a note's text: xcb hands the key to Qt, which asks the
// window's focus widget first whether it takes the key for itself (ShortcutOverride), then
// lets the window's shortcuts (menus, Ctrl+P) have it, then delivers it to the focus widget.
// A note that cannot take keys has its pane as focus widget (NoteKeyboard), which keeps the
// key (HeldKeys) and takes the editor's own keys for itself; a note that can has its web
// view's input widget, from which the engine hands the key to the page, where an editor
// command's key runs the command (command-keys.js) and any other key edits the text.
// A note can take keys once its page's life (PageLife: ended → loading → listening → ready)
// is ready and the page has put the caret where it was given with the note: a note long
// enough to go to the page in parts (its start, the rest after it) has the caret put there
// once the part holding it is in. When the page's process ends, the key goes back to the
// pane, with the keys kept behind an editor command; the page is loaded again and given the
// note, whole or in parts, with its caret, and the keys kept go to that caret in order.
class WindowKeyboard : public Platform::KeyboardOwner {
    Q_OBJECT
public:
    // `activeTabContent`: the content of the window's active tab now (none without one).
    WindowKeyboard(QWidget *window, std::function<QWidget *()> activeTabContent);

    void moveTo(QWidget *target, Qt::FocusReason reason) override;
    // The active tab's content: a note's text at its caret, a viewer, the start page's search.
    void moveToActiveTab(Qt::FocusReason reason = Qt::OtherFocusReason);

    // A palette shows over the window: its field takes the keyboard as it shows, and the
    // place the keyboard leaves is where it goes back to when the palette closes.
    void paletteOpened(QWidget *palette);
    // The palette closed: the keyboard goes back behind it, at once.
    void paletteClosed();

private:
    bool isInPalette(const QWidget *widget) const;

    std::function<QWidget *()> m_activeTabContent;
    QPointer<QWidget> m_palette;
    QPointer<QWidget> m_behindPalette;
};

} // namespace Tessaryn

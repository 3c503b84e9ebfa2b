#pragma once

class QWidget;

namespace Tessaryn {

// A tab's content that decides which of its widgets takes the keyboard its tab is given:
// a note's text (or its pane, while the note cannot take keys yet), a viewer's view, the
// start page's search field.
class KeyboardEntry {
public:
    virtual ~KeyboardEntry() = default;
    virtual QWidget *keyboardTarget() const = 0;

    // Where the keyboard given to `widget` goes: down through the entries it is, to the
    // widget that takes it; `widget` itself when it is no entry.
    static QWidget *targetFor(QWidget *widget);
};

} // namespace Tessaryn

#pragma once

#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>

namespace Markloom {

// The one-line text field of the small overlays (find bar, palettes, start page, link
// popover). Beyond a plain line edit it
// - takes keyboard focus by itself when it enters a window, unless its focus binding
//   reads false, and keeps that binding in step with real focus both ways;
// - turns every line feed typed or pasted into a space;
// - hands Return, Escape, Up, Down, Tab, Shift-Tab and Backspace to its owner's
//   callbacks (Return and Escape are always consumed; the others only when a
//   callback is set, Backspace when the callback says it handled the key);
// - selects all its text on an optional shortcut while it has focus;
// - asks for exactly one line of its font in height.
class AutoFocusTextField : public QLineEdit {
    Q_OBJECT
public:
    // Appearance, taken once when the field is made.
    struct Options {
        QString placeholder;
        std::optional<QFont> font;  // default: the application font at 14 pixels
        bool drawsBackground = false; // true: the text-background colour; false: clear
        Qt::Alignment alignment = Qt::AlignLeft;
        QKeySequence selectAllShortcut; // empty: none
    };

    explicit AutoFocusTextField(const Options &options, QWidget *parent = nullptr);

    // The two-way text binding: replaces the text only when it differs, so the caret
    // and selection stay while the owner echoes the field's own edits back.
    void setBoundText(const QString &text);

    // The two-way focus binding. Without one the field takes focus whenever it enters
    // a window. Setting it true (from false) focuses the field; setting it false never
    // takes focus away. The field writes it back through focusedChanged(): true shortly
    // after it gained focus, false when it lost it.
    void setFocused(bool focused);
    std::optional<bool> focusedBinding() const { return m_focused; }

    std::function<void()> onSubmit;
    std::function<void()> onEscape;
    std::function<void()> onArrowUp;
    std::function<void()> onArrowDown;
    std::function<void()> onTab;
    std::function<void()> onBacktab;
    std::function<bool()> onDeleteBackward;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text a field keeps for typed or pasted input.
    static QString withoutLineFeeds(const QString &text);

signals:
    // The text changed by editing or pasting (after line feeds became spaces).
    void boundTextChanged(const QString &text);
    // The field wrote its focus binding.
    void focusedChanged(bool focused);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool matchesSelectAll(const QKeyEvent *event) const;
    void enteredWindowCheck();
    int singleLineHeight() const;

    QKeySequence m_selectAllShortcut;
    std::optional<bool> m_focused;
    bool m_previouslyFocused = false;
    QPointer<QWidget> m_window;
};

} // namespace Markloom

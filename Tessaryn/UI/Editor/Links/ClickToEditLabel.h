#pragma once

#include <QFont>
#include <QString>

class QPushButton;
class QStackedLayout;
class QWidget;

namespace Markloom {
class AutoFocusTextField;
}

namespace Tessaryn {

// The click-to-edit look the link popover's fields share, built into their widget: a
// flat one-line label showing the text as written, elided in the middle, that gives
// way for good to an auto-focused field with the same 12-pixel font and alignment.
// What a click and the field's keys do belongs to the owning widget.
class ClickToEditLabel {
public:
    ClickToEditLabel(QWidget *owner, bool monospaced, bool centered, const QString &help);

    QPushButton *label() const { return m_label; }
    Markloom::AutoFocusTextField *field() const { return m_field; }

    // Shows `text` on the label, elided to `width`.
    void showText(const QString &text, int width);
    // The owner's value, into the field while there is one.
    void setBoundText(const QString &text);
    // Puts an auto-focused field holding `text` in the label's place and returns it,
    // for the owner to take its keys; once there, it stays.
    Markloom::AutoFocusTextField *showField(const QString &text);

private:
    QWidget *m_owner;
    QFont m_font;
    bool m_centered;
    QStackedLayout *m_stack;
    QPushButton *m_label;
    Markloom::AutoFocusTextField *m_field = nullptr; // a child of the owner
};

} // namespace Tessaryn

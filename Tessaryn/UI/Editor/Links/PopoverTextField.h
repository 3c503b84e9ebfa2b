#pragma once

#include "UI/Editor/Links/ClickToEditLabel.h"

#include <QWidget>

class QPushButton;

namespace Markloom {
class AutoFocusTextField;
}

namespace Tessaryn {

// Click-to-edit text of the link popover: a one-line label (elided in the middle, at
// most 360 points wide) that turns for good into an auto-focused field when clicked.
// Return and Escape are announced to the owner.
class PopoverTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool monospaced = false;
        QString help;          // the label's tooltip
        bool centered = false;
    };

    static constexpr int maximumWidth = 360;

    PopoverTextField(const QString &text, Options options, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The two-way binding: the owner's value, pushed in when it differs.
    void setText(const QString &text);
    bool isEditing() const { return field() != nullptr; }
    QPushButton *label() const { return m_look.label(); }
    Markloom::AutoFocusTextField *field() const { return m_look.field(); }

signals:
    void textEdited(const QString &text);
    void submitted(); // Return in the field
    void escaped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void startEditing();
    void updateLabel();

    Options m_options;
    QString m_text;
    ClickToEditLabel m_look;
};

} // namespace Tessaryn

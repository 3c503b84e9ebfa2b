#pragma once

#include "Core/Editor/LinkPopover/LinkTargetPicker.h"
#include "UI/Editor/Links/ClickToEditLabel.h"

#include <QWidget>

class QPushButton;

namespace Markloom {
class AutoFocusTextField;
}

namespace Tessaryn {

// The link popover's target line: monospaced text that turns into a field when
// clicked (Ctrl-click opens the target instead). While it is edited, the picker's
// file search follows the text; the keys are handed to LinkTargetFieldModel, which
// announces what they mean.
class LinkTargetField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool centered = false;
        LinkTargetPicker::Files files;
        std::optional<QUrl> rootURL;
    };

    // `startsEditing` is the popover's flag; it is reset when taken.
    LinkTargetField(const QString &text, LinkType linkType, LinkTargetPicker &picker, bool &startsEditing,
                    Options options, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    LinkTargetFieldModel &model() { return m_model; }
    QPushButton *label() const { return m_look.label(); }
    Markloom::AutoFocusTextField *field() const { return m_look.field(); }

signals:
    void textEdited(const QString &text);

private:
    void showField();
    void updateLabel();

    QString m_text;
    LinkTargetFieldModel m_model;
    ClickToEditLabel m_look;
};

} // namespace Tessaryn

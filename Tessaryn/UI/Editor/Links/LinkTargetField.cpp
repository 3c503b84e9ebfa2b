/*
 * Shows the link target as a label and swaps in a text field once editing starts, with m_text as
 * the value behind both. LinkTargetFieldModel decides what a click or key means; when it reports
 * editing, showField() creates the field and routes its keys back to that model.
 */
#include "UI/Editor/Links/LinkTargetField.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "UI/Editor/Links/PopoverTextField.h"

#include <QApplication>
#include <QPushButton>

namespace Tessaryn {

LinkTargetField::LinkTargetField(const QString &text, LinkType linkType, LinkTargetPicker &picker, bool &startsEditing,
                                 Options options, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_model(linkType, picker, options.files, options.rootURL)
    , m_look(this, true, options.centered, tr("Click to edit · Ctrl-click to open"))
{
    setMaximumWidth(PopoverTextField::maximumWidth);
    connect(label(), &QPushButton::clicked, this, [this] {
        m_model.click(m_text, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(&m_model, &LinkTargetFieldModel::isEditingChanged, this, [this] {
        if (m_model.isEditing())
            showField();
    });
    updateLabel();
    // Must follow the connection above, so that a start in editing mode reaches showField().
    m_model.appear(m_text, startsEditing);
}

void LinkTargetField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_look.setBoundText(text);
    updateLabel();
    m_model.textChanged(text);
}

void LinkTargetField::showField()
{
    // The field stays once it is there; a repeated signal must not create a second one.
    if (field())
        return;
    Markloom::AutoFocusTextField *field = m_look.showField(m_text);
    field->onSubmit = [this] { m_model.returnPressed(); };
    field->onEscape = [this] { m_model.escapePressed(); };
    field->onArrowUp = [this] { m_model.arrow(-1); };
    field->onArrowDown = [this] { m_model.arrow(1); };
    field->onDeleteBackward = [this, field] { return m_model.deleteBackward(field->text()); };
    connect(field, &Markloom::AutoFocusTextField::boundTextChanged, this, [this](const QString &typed) {
        m_text = typed;
        updateLabel();
        // The owner gets the text before the field model does, so a search set off by
        // textChanged() finds the owner's copy already current.
        emit textEdited(typed);
        m_model.textChanged(typed);
    });
}

void LinkTargetField::updateLabel()
{
    m_look.showText(m_text, PopoverTextField::maximumWidth - 8);
}

} // namespace Tessaryn

#include "UI/Editor/Links/LinkTargetField.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "UI/Editor/Links/PopoverTextField.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>

namespace Tessaryn {

LinkTargetField::LinkTargetField(const QString &text, LinkType linkType, LinkTargetPicker &picker, bool &startsEditing,
                                 Options options, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_centered(options.centered)
    , m_model(linkType, picker, options.files, options.rootURL, options.callbacks)
{
    setMaximumWidth(360);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_label = new QPushButton(this);
    m_label->setFlat(true);
    m_label->setFont(PopoverTextField::fieldFont(true));
    m_label->setToolTip(tr("Click to edit · Ctrl-click to open"));
    m_label->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: %1; }")
                               .arg(m_centered ? QStringLiteral("center") : QStringLiteral("left")));
    connect(m_label, &QPushButton::clicked, this, [this] {
        m_model.click(m_text, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(&m_model, &LinkTargetFieldModel::isEditingChanged, this, [this] {
        if (m_model.isEditing())
            showField();
    });
    m_stack->addWidget(m_label);
    updateLabel();
    m_model.appear(m_text, startsEditing);
}

void LinkTargetField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_field)
        m_field->setBoundText(text);
    updateLabel();
    m_model.textChanged(text);
}

void LinkTargetField::showField()
{
    if (m_field)
        return;
    Markloom::AutoFocusTextField::Options options;
    options.font = PopoverTextField::fieldFont(true);
    options.alignment = m_centered ? Qt::AlignCenter : Qt::AlignLeft;
    m_field = new Markloom::AutoFocusTextField(options, this);
    m_field->setBoundText(m_text);
    m_field->onSubmit = [this] { m_model.returnPressed(); };
    m_field->onEscape = [this] { m_model.escapePressed(); };
    m_field->onArrowUp = [this] { m_model.arrow(-1); };
    m_field->onArrowDown = [this] { m_model.arrow(1); };
    m_field->onDeleteBackward = [this] { return m_model.deleteBackward(m_field->text()); };
    connect(m_field, &Markloom::AutoFocusTextField::boundTextChanged, this, [this](const QString &typed) {
        m_text = typed;
        updateLabel();
        emit textEdited(typed);
        m_model.textChanged(typed);
    });
    m_stack->addWidget(m_field);
    m_stack->setCurrentWidget(m_field);
    m_field->setFocus();
}

void LinkTargetField::updateLabel()
{
    PopoverTextField::showOnLabel(m_label, m_text, 352);
}

} // namespace Tessaryn

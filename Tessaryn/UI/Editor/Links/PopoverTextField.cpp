/*
 * Shows text as a clickable label and replaces it with a field on the first click. m_text is the
 * shared value: typing updates it and is announced, while setText() changes it silently for the
 * owner.
 */
#include "UI/Editor/Links/PopoverTextField.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"

#include <QPushButton>

namespace Tessaryn {

PopoverTextField::PopoverTextField(const QString &text, Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_text(text)
    , m_look(this, m_options.monospaced, m_options.centered, m_options.help)
{
    setMaximumWidth(maximumWidth);
    label()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The click can only start editing once, as startEditing() returns early when a field exists.
    connect(label(), &QPushButton::clicked, this, &PopoverTextField::startEditing);
    updateLabel();
}

void PopoverTextField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_look.setBoundText(text);
    updateLabel();
}

void PopoverTextField::startEditing()
{
    if (isEditing())
        return;
    Markloom::AutoFocusTextField *field = m_look.showField(m_text);
    field->onSubmit = [this] { emit submitted(); };
    field->onEscape = [this] { emit escaped(); };
    connect(field, &Markloom::AutoFocusTextField::boundTextChanged, this, [this](const QString &text) {
        m_text = text;
        emit textEdited(text);
    });
}

void PopoverTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLabel();
}

void PopoverTextField::updateLabel()
{
    // The label's text gets the width less 8, kept between 20 and 352: a width of 200 gives 192,
    // 500 gives 352 and 10 gives 20.
    m_look.showText(m_text, std::max(20, std::min(maximumWidth, width()) - 8));
}

} // namespace Tessaryn

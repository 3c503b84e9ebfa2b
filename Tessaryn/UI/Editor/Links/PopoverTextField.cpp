#include "UI/Editor/Links/PopoverTextField.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"

#include <QFontDatabase>
#include <QStackedLayout>
#include <QPushButton>

namespace Tessaryn {

PopoverTextField::PopoverTextField(const QString &text, Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_text(text)
{
    setMaximumWidth(maximumWidth);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_label = new QPushButton(this);
    m_label->setFlat(true);
    m_label->setFont(fieldFont(m_options.monospaced));
    m_label->setToolTip(m_options.help);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: %1; }")
                               .arg(m_options.centered ? QStringLiteral("center") : QStringLiteral("left")));
    connect(m_label, &QPushButton::clicked, this, &PopoverTextField::startEditing);
    m_stack->addWidget(m_label);
    updateLabel();
}

void PopoverTextField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_field)
        m_field->setBoundText(text);
    updateLabel();
}

void PopoverTextField::startEditing()
{
    if (m_isEditing)
        return;
    m_isEditing = true;
    Markloom::AutoFocusTextField::Options options;
    options.font = fieldFont(m_options.monospaced);
    options.alignment = m_options.centered ? Qt::AlignCenter : Qt::AlignLeft;
    m_field = new Markloom::AutoFocusTextField(options, this);
    m_field->setBoundText(m_text);
    m_field->onSubmit = [this] {
        if (m_options.onSubmit)
            m_options.onSubmit();
    };
    m_field->onEscape = [this] {
        if (m_options.onEscape)
            m_options.onEscape();
    };
    connect(m_field, &Markloom::AutoFocusTextField::boundTextChanged, this, [this](const QString &text) {
        m_text = text;
        emit textEdited(text);
    });
    m_stack->addWidget(m_field);
    m_stack->setCurrentWidget(m_field);
    m_field->setFocus();
}

void PopoverTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLabel();
}

void PopoverTextField::updateLabel()
{
    showOnLabel(m_label, m_text, std::max(20, std::min(maximumWidth, width()) - 8));
}

QFont PopoverTextField::fieldFont(bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    font.setPixelSize(12);
    return font;
}

void PopoverTextField::showOnLabel(QPushButton *label, const QString &text, int width)
{
    // Shown as written: a display text is never read as markup or a mnemonic.
    QString shown = QFontMetrics(label->font()).elidedText(text, Qt::ElideMiddle, width);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    label->setText(shown);
}

} // namespace Tessaryn

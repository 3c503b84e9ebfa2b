/*
 * Edits a size as filtered text, with m_text holding the last accepted value. Typing, outside
 * values and stepper clicks all pass through setText(), which filters, announces a real change and
 * updates field and placeholder. The separate edited signal is sent only when the user settles on
 * a size, by Return or a stepper click.
 */
#include "UI/Editor/Links/SizeField.h"

#include "Core/Editor/LinkPopover/SizeText.h"
#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaryn {

// The filter for m_text reads m_options, which works because m_options is declared, and so
// initialised, before m_text.
SizeField::SizeField(const QString &text, Options options, QWidget *parent)
    : QWidget(parent), m_options(options), m_text(SizeText::filtered(text, m_options.allowsHeight))
{
    setMaximumWidth(360);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch();

    // The placeholder lies under the field, right-aligned like the digits.
    auto *input = new QWidget(this);
    input->setFixedWidth(m_options.allowsHeight ? 76 : 64);
    auto *stack = new QGridLayout(input);
    stack->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QLabel(tr("Original"), input);
    QFont small;
    small.setPixelSize(12);
    m_placeholder->setFont(small);
Platform::PaletteFollower::followRole(m_placeholder, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    m_placeholder->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    Markloom::AutoFocusTextField::Options fieldOptions;
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    fieldOptions.font = mono;
    fieldOptions.alignment = Qt::AlignRight;
    m_field = new Markloom::AutoFocusTextField(fieldOptions, input);
    // Set before boundTextChanged is connected, so the starting text is not taken for typing.
    m_field->setBoundText(m_text);
    stack->addWidget(m_placeholder, 0, 0);
    // Both widgets share one grid cell, which is what lays the field over the placeholder. The
    // placeholder ignores the mouse, so it never takes a click meant for the field.
    stack->addWidget(m_field, 0, 0);
    row->addWidget(input);

    auto *unit = new QLabel(tr("px"), this);
    QFont unitFont;
    unitFont.setPixelSize(11);
    unit->setFont(unitFont);
Platform::PaletteFollower::followRole(unit, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    row->addWidget(unit);

    auto *stepper = new QWidget(this);
    auto *arrows = new QVBoxLayout(stepper);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    m_up = new QToolButton(stepper);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(stepper);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRaise(true);
        button->setFixedSize(14, 10);
        // Without focus on the arrows, the user can step the width and go on typing.
        button->setFocusPolicy(Qt::NoFocus);
        arrows->addWidget(button);
    }
    row->addWidget(stepper);
    row->addStretch();

    connect(m_up, &QToolButton::clicked, this, [this] { step(10); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-10); });
    connect(m_field, &Markloom::AutoFocusTextField::boundTextChanged, this, [this](const QString &typed) { accept(typed); });
    m_field->onSubmit = [this] {
        // The size is reported before the request to close, so the owner has it by the time the
        // popover goes away.
        emit edited(m_text);
        emit dismissRequested();
    };
    m_field->onEscape = [this] { emit dismissRequested(); };
    m_placeholder->setVisible(m_text.isEmpty());
}

void SizeField::setText(const QString &text)
{
    const QString filtered = SizeText::filtered(text, m_options.allowsHeight);
    // Compares filtered text, so input that the filter reduces to the current value sends no
    // textEdited. The field and placeholder below are still updated in that case.
    if (filtered != m_text) {
        m_text = filtered;
        emit textEdited(m_text);
    }
    m_field->setBoundText(m_text);
    m_placeholder->setVisible(m_text.isEmpty());
}

// The comparison after setText() is between the raw input and the kept text; they differ exactly
// when the filter changed something.
void SizeField::accept(const QString &typed)
{
    setText(typed);
    if (typed != m_text) {
        // The filter rewrote what was typed: the field shows the kept text at once.
        m_field->setBoundText(m_text);
    }
}

void SizeField::step(qint64 amount)
{
    // A click that cannot give a width (no finite start, an overflowing sum) is ignored.
    const std::optional<QString> next = SizeText::stepped(m_text, amount, m_options.renderedWidth);
    if (!next)
        return;
    // The stepped text passes the filter as well, so m_text is what gets reported, not the raw
    // result. Listeners receive textEdited first, if the text changed, and then edited.
    setText(*next);
    emit edited(m_text);
}

} // namespace Tessaryn

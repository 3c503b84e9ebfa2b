/*
 * Stacks a flat button and, later, a text field in the owner's layout, so that one takes the place
 * of the other without moving anything around them. The constructor makes only the label;
 * showField creates the field and brings it to the front.
 */
#include "UI/Editor/Links/ClickToEditLabel.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QStackedLayout>

namespace Tessaryn {

namespace {
QFont fieldFont(bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    font.setPixelSize(12);
    return font;
}
} // namespace

ClickToEditLabel::ClickToEditLabel(QWidget *owner, bool monospaced, bool centered, const QString &help)
    : m_owner(owner)
    , m_font(fieldFont(monospaced))
    , m_centered(centered)
    , m_stack(new QStackedLayout(owner))
    , m_label(new QPushButton(owner))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_label->setFlat(true);
    m_label->setFont(m_font);
    m_label->setToolTip(help);
    m_label->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: %1; }")
                               .arg(centered ? QStringLiteral("center") : QStringLiteral("left")));
    m_stack->addWidget(m_label);
}

// Elides first and doubles the ampersands afterwards: "R&D" is measured as three characters, set
// as "R&&D" and drawn as "R&D". In the other order the doubled signs would count towards the
// width, and the cut could split a pair.
void ClickToEditLabel::showText(const QString &text, int width)
{
    // Shown as written: a display text is never read as markup or a mnemonic.
    QString shown = QFontMetrics(m_label->font()).elidedText(text, Qt::ElideMiddle, width);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    m_label->setText(shown);
}

void ClickToEditLabel::setBoundText(const QString &text)
{
    // Before showField there is nothing to update, and the text is not remembered; showField takes
    // its own.
    if (m_field)
        m_field->setBoundText(text);
}

Markloom::AutoFocusTextField *ClickToEditLabel::showField(const QString &text)
{
    Markloom::AutoFocusTextField::Options options;
    options.font = m_font;
    options.alignment = m_centered ? Qt::AlignCenter : Qt::AlignLeft;
    m_field = new Markloom::AutoFocusTextField(options, m_owner);
    m_field->setBoundText(text);
    m_stack->addWidget(m_field);
    // The field becomes the stack's current widget before it asks for the keyboard, so the request
    // is for a widget on show.
    m_stack->setCurrentWidget(m_field);
    Platform::KeyboardOwner::request(m_field, Qt::OtherFocusReason);
    return m_field;
}

} // namespace Tessaryn

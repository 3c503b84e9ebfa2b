/*
 * Surrounds a text field with a magnifying glass and paints the rounded background and focus ring
 * behind them. It does not watch the field's focus: the ring follows setFocused(), which the owner
 * has to call whenever the focus changes.
 */
#include "UI/TabContent/StartPage/SearchFieldChrome.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/FocusRing.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace Tessaryn {

namespace {

constexpr qreal fieldCornerRadius = 8;

} // namespace

SearchFieldChrome::SearchFieldChrome(const QString &placeholder, QWidget *parent)
    : QFrame(parent)
{
    Markloom::AutoFocusTextField::Options options;
    options.placeholder = placeholder;
    m_field = new Markloom::AutoFocusTextField(options, this);

    auto *glass = new QLabel(this);
    glass->setPixmap(Platform::SymbolIcons::pixmap(QStringLiteral("magnifyingglass"), 14,
                                                   Platform::SemanticColors::secondaryLabel(palette()), devicePixelRatioF()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(glass);
    // The stretch gives the field the width that the glass leaves over.
    layout->addWidget(m_field, 1);
}

void SearchFieldChrome::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    update();
}

void SearchFieldChrome::mousePressEvent(QMouseEvent *event)
{
    // Presses on the padding or the glass land here rather than in the field, so the whole frame
    // acts as a click target for typing.
    Platform::KeyboardOwner::request(m_field, Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

// The base class is not called, so QFrame draws no frame of its own.
void SearchFieldChrome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = this->palette();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), fieldCornerRadius, fieldCornerRadius);
    // The material of other systems: a translucent fill of the text background.
    QColor material = palette.color(QPalette::Base);
    material.setAlphaF(0.6f);
    painter.fillPath(shape, material);
    // Laid over the base fill, this lightens the field a little on dark themes, where the text
    // colour is light.
    if (Platform::SemanticColors::isDark(palette)) {
        QColor tint = palette.color(QPalette::WindowText);
        tint.setAlphaF(0.04f);
        painter.fillPath(shape, tint);
    }
    if (m_focused)
        Platform::FocusRing::paint(painter, QRectF(rect()), fieldCornerRadius, palette);
}

} // namespace Tessaryn

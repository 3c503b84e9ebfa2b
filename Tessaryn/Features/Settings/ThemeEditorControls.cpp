/*
 * Provides a colour button and a decimal slider whose setters are silent, so that a caller can
 * show a stored value without it coming back as an edit. User input leaves through colorPicked and
 * stepValueChanged. The slider works on whole step numbers underneath and converts to and from
 * decimals at its edge.
 */
#include "Features/Settings/ThemeEditorControls.h"

#include <QColorDialog>
#include <QPainter>
#include <QSignalBlocker>
#include <cmath>

namespace Tessaryn {

ColorWell::ColorWell(QWidget *parent)
    : QToolButton(parent)
{
    setFixedSize(38, 22);
    setToolTip(tr("Choose a colour"));
    connect(this, &QToolButton::clicked, this, &ColorWell::openPicker);
}

void ColorWell::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ColorWell::openPicker()
{
    // The pointer empties itself when the closed dialog is deleted, so a second click raises the
    // open picker and a later one makes a new picker.
    if (m_picker) {
        m_picker->raise();
        m_picker->activateWindow();
        return;
    }
    m_picker = new QColorDialog(m_color, window());
    m_picker->setOption(QColorDialog::ShowAlphaChannel);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_picker, &QColorDialog::currentColorChanged, this, &ColorWell::colorPicked);
    connect(m_picker, &QColorDialog::colorSelected, this, &ColorWell::colorPicked);
    m_picker->show();
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(outer, 4, 4);
    painter.setPen(Qt::NoPen);
    QColor swatch = m_color;
    if (!isEnabled())
        swatch.setAlphaF(swatch.alphaF() * 0.5f);
    painter.setBrush(swatch);
    painter.drawRoundedRect(outer.adjusted(3, 3, -3, -3), 2, 2);
}

StepSlider::StepSlider(double minimum, double maximum, double step, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_step(step)
{
    // The number of steps is rounded because the division is inexact: 1.2 to 2.2 by 0.05 gives 20,
    // so positions run from 0 to 20. The step must not be zero.
    setRange(0, int(std::lround((maximum - minimum) / step)));
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QSlider::valueChanged, this, [this] { emit stepValueChanged(value()); });
}

double StepSlider::value() const
{
    // The cap keeps the last position from passing the maximum, through rounding error or a range
    // that is no whole number of steps.
    return std::min(m_maximum, m_minimum + QSlider::value() * m_step);
}

void StepSlider::setValue(double value)
{
    // Blocks the base class's valueChanged, and with it the stepValueChanged that the constructor
    // hangs on it.
    const QSignalBlocker blocker(this);
    // NaN and infinity go to the minimum, since lround has no usable result for them. With the
    // range above, 1.53 lies at 6.6 steps and lands on step 7, which reads back as 1.55.
    const double position = std::isfinite(value) ? (value - m_minimum) / m_step : 0;
    QSlider::setValue(int(std::lround(std::clamp(position, 0.0, double(maximum())))));
}

} // namespace Tessaryn

#pragma once

#include <QColor>
#include <QPointer>
#include <QSlider>
#include <QToolButton>

#include <QColorDialog>

namespace Tessaryn {

// A colour swatch that opens a colour picker; every colour the picker reports while
// it is open is passed on at once (opacity may be picked but callers drop it).
class ColorWell : public QToolButton {
    Q_OBJECT
public:
    explicit ColorWell(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QColorDialog *picker() const { return m_picker; }

signals:
    void colorPicked(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openPicker();
    QColor m_color = Qt::black;
    QPointer<QColorDialog> m_picker;
};

// A horizontal slider over a decimal range with a fixed step.
class StepSlider : public QSlider {
    Q_OBJECT
public:
    StepSlider(double minimum, double maximum, double step, QWidget *parent = nullptr);
    double value() const;
    // Places the handle at the nearest step; emits nothing.
    void setValue(double value);

signals:
    void stepValueChanged(double value);

private:
    double m_minimum;
    double m_maximum;
    double m_step;
};

} // namespace Tessaryn

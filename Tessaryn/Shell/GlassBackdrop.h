#pragma once

#include <QColor>
#include <QWidget>

namespace Tessaryn {

// The backdrop of an editor window: the window's own colour standing in for glass
// (no blur exists here), with a tint laid over it at an adjustable transparency:
// 0 shows the tint alone, 1 the window colour alone. Clicks pass through to what
// lies behind.
class GlassBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit GlassBackdrop(QWidget *parent = nullptr);

    QColor tint() const { return m_tint; }
    double transparency() const { return m_transparency; }
    void setTint(const QColor &tint);
    // Clamped to 0 … 1.
    void setTransparency(double transparency);

    // The tint as laid over the glass: its opacity is 1 − transparency.
    static QColor tintLayer(const QColor &tint, double transparency);
    // What the backdrop shows: the tint layer composed over the glass colour.
    static QColor composed(const QColor &glass, const QColor &tint, double transparency);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    double m_transparency = 1.0;
};

} // namespace Tessaryn

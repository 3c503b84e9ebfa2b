#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPropertyAnimation;

namespace Plinthos {

// One choice among a few segments: a capsule track in which a second capsule, the
// selection pill, slides to the chosen segment. The selected index belongs to the
// caller: setSelection() mirrors it, and a tap on another segment changes it, emits
// selectionChanged() and slides the pill. A tap on the selected segment does nothing.
// An index that names no segment shows no pill.
class SegmentedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QRectF pillRect READ pillRect WRITE setPillRect)
public:
    struct Segment {
        QString title;                     // also the accessible name of a bare symbol
        std::optional<QString> systemImage; // a symbol name; none for text alone
    };

    struct Animation {
        int durationMs = 250;
        QEasingCurve curve = QEasingCurve::OutCubic;
    };

    // How a segment is labelled.
    enum class LabelContent {
        labelledSymbol, // the symbol alone, the title as its accessible name
        titleAndSymbol, // the symbol followed by the title
        bareSymbol,     // the symbol alone, without an accessible name
        text,           // the title alone
    };

    static constexpr qreal inset = 2;

    SegmentedControl(QList<Segment> segments, int selection, qreal height, const QFont &font,
                     std::optional<QColor> tint, std::optional<QColor> selectedForeground, bool iconsOnly,
                     Animation animation, QWidget *parent = nullptr);
    SegmentedControl(const QStringList &titles, int selection, qreal height, const QFont &font,
                     std::optional<QColor> tint, std::optional<QColor> selectedForeground, bool iconsOnly,
                     Animation animation, QWidget *parent = nullptr);

    int selection() const { return m_selection; }
    // The caller's value changed: the pill moves there without sliding.
    void setSelection(int selection);
    const QList<Segment> &segments() const { return m_segments; }

    static LabelContent labelContent(const Segment &segment, bool iconsOnly);
    // The segments share the row's width equally; the row is inset 2 inside the track.
    static QList<QRectF> segmentRects(int count, const QRectF &bounds);
    // The pill's rectangle: the selected segment's, none for an index out of range.
    static std::optional<QRectF> pillRectFor(int selection, const QList<QRectF> &segmentRects);

    // Where the pill is drawn now (it moves while it slides).
    QRectF pillRect() const { return m_pillRect; }
    void setPillRect(const QRectF &rect);
    // The segment under a point, or -1.
    int segmentAt(const QPointF &point) const;

    QSize sizeHint() const override;

signals:
    // A tap chose another segment.
    void selectionChanged(int selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePill();
    QSizeF labelSize(const Segment &segment) const;

    QList<Segment> m_segments;
    int m_selection;
    qreal m_height;
    std::optional<QColor> m_tint; // for tinted glass, which this platform does not draw
    std::optional<QColor> m_selectedForeground;
    bool m_iconsOnly;
    Animation m_animation;
    QRectF m_pillRect;
    QPropertyAnimation *m_slide;
};

} // namespace Plinthos

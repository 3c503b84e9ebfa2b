/*
 * Draws a row of equal segments with a sliding pill and turns taps into a new selection. One
 * geometry, segmentRects() over the widget's rectangle, serves painting, hit testing and the
 * pill's target, so the three agree at every size. The pill's current rectangle is state of its
 * own, apart from the selected index: a tap animates it through the pillRect property, while
 * setSelection() and a resize stop the animation and place it directly. Painting reads both, the
 * index for the label colours and the rectangle for the pill.
 */
#include "PlinthosViews/SegmentedControl.h"

#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace Plinthos {

namespace {

constexpr qreal kSymbolSpacing = 4;   // between a symbol and its title
constexpr qreal kLabelPadding = 10;   // beside each label, for the natural width

// Plain titles become segments without a symbol, so for them iconsOnly changes nothing.
QList<SegmentedControl::Segment> segmentsOf(const QStringList &titles)
{
    QList<SegmentedControl::Segment> segments;
    for (const QString &title : titles)
        segments.append({title, std::nullopt});
    return segments;
}

} // namespace

SegmentedControl::SegmentedControl(QList<Segment> segments, int selection, qreal height, const QFont &font,
                                   std::optional<QColor> tint, std::optional<QColor> selectedForeground,
                                   bool iconsOnly, Animation animation, QWidget *parent)
    : QWidget(parent)
    , m_segments(std::move(segments))
    , m_selection(selection)
    , m_height(height)
    , m_tint(std::move(tint))
    , m_selectedForeground(std::move(selectedForeground))
    , m_iconsOnly(iconsOnly)
    , m_animation(std::move(animation))
    , m_slide(new QPropertyAnimation(this, "pillRect", this))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The given height is that of the row; the track adds the inset above and below, so 28 makes
    // the widget 32 high. sizeHint() uses the same sum.
    setFixedHeight(int(std::ceil(height + 2 * inset)));
    m_slide->setDuration(m_animation.durationMs);
    m_slide->setEasingCurve(m_animation.curve);
    QStringList names;
    for (const Segment &segment : m_segments) {
        // A bare symbol has an empty title, which would leave a stray comma in the joined name.
        if (labelContent(segment, m_iconsOnly) != LabelContent::bareSymbol)
            names.append(segment.title);
    }
    setAccessibleName(names.join(QStringLiteral(", ")));
    // The size may still change in a layout; resizeEvent() then places the pill again.
    placePill();
}

SegmentedControl::SegmentedControl(const QStringList &titles, int selection, qreal height, const QFont &font,
                                   std::optional<QColor> tint, std::optional<QColor> selectedForeground,
                                   bool iconsOnly, Animation animation, QWidget *parent)
    : SegmentedControl(segmentsOf(titles), selection, height, font, std::move(tint), std::move(selectedForeground),
                       iconsOnly, std::move(animation), parent)
{
}

SegmentedControl::LabelContent SegmentedControl::labelContent(const Segment &segment, bool iconsOnly)
{
    // Tested before iconsOnly, so a segment without a symbol keeps its title even in an icons-only
    // control. Any result other than text therefore means that systemImage has a value, which
    // paintEvent() relies on.
    if (!segment.systemImage)
        return LabelContent::text;
    if (iconsOnly)
        return LabelContent::labelledSymbol;
    return segment.title.isEmpty() ? LabelContent::bareSymbol : LabelContent::titleAndSymbol;
}

QList<QRectF> SegmentedControl::segmentRects(int count, const QRectF &bounds)
{
    QList<QRectF> rects;
    if (count <= 0)
        return rects;
    const QRectF row = bounds.adjusted(inset, inset, -inset, -inset);
    // Returning early for a count of zero keeps this from dividing by zero. Three segments in a
    // track 124 wide share a row of 120: each is 40 wide, starting at x = 2, 42 and 82.
    const qreal width = row.width() / count;
    for (int i = 0; i < count; ++i)
        rects.append(QRectF(row.left() + i * width, row.top(), width, row.height()));
    return rects;
}

std::optional<QRectF> SegmentedControl::pillRectFor(int selection, const QList<QRectF> &segmentRects)
{
    if (selection < 0 || selection >= segmentRects.size())
        return std::nullopt;
    return segmentRects.at(selection);
}

// Emits no signal, so a caller that mirrors its own value here does not hear it back. The same
// index returns early, which lets a slide begun by a tap run on when the caller confirms that tap.
void SegmentedControl::setSelection(int selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    // A slide still running would overwrite the new place at its next step.
    m_slide->stop();
    placePill();
}

// The animation writes the pillRect property through this setter, so each of its steps requests a
// repaint.
void SegmentedControl::setPillRect(const QRectF &rect)
{
    m_pillRect = rect;
    update();
}

void SegmentedControl::placePill()
{
    const auto target = pillRectFor(m_selection, segmentRects(int(m_segments.size()), QRectF(rect())));
    // An empty rectangle stands for no pill; paintEvent() and mouseReleaseEvent() both test for
    // it.
    setPillRect(target.value_or(QRectF()));
}

int SegmentedControl::segmentAt(const QPointF &point) const
{
    const QList<QRectF> rects = segmentRects(int(m_segments.size()), QRectF(rect()));
    for (int i = 0; i < rects.size(); ++i) {
        // QRectF counts its edges as inside, so a point on the border of two segments goes to the
        // first. A point in the track's inset hits none.
        if (rects.at(i).contains(point))
            return i;
    }
    return -1;
}

QSizeF SegmentedControl::labelSize(const Segment &segment) const
{
    const QFontMetricsF metrics(font());
    // Symbols are drawn in a square as high as the font, so they follow the text size.
    const qreal symbol = metrics.height();
    switch (labelContent(segment, m_iconsOnly)) {
    case LabelContent::labelledSymbol:
    case LabelContent::bareSymbol:
        return {symbol, symbol};
    case LabelContent::titleAndSymbol:
        return {symbol + kSymbolSpacing + metrics.horizontalAdvance(segment.title), symbol};
    case LabelContent::text:
        break;
    }
    return {metrics.horizontalAdvance(segment.title), metrics.height()};
}

QSize SegmentedControl::sizeHint() const
{
    qreal widest = 0;
    for (const Segment &segment : m_segments)
        widest = std::max(widest, labelSize(segment).width() + 2 * kLabelPadding);
    // Each segment gets the width of the widest one. A widest label of 40 makes 60 with its
    // padding, so three segments ask for 3 * 60 + 4 = 184.
    return {int(std::ceil(widest * m_segments.size() + 2 * inset)), int(std::ceil(m_height + 2 * inset))};
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());

    // The track: the quaternary fill at 30 %.
    QColor track = Platform::SemanticColors::quaternaryLabel(palette());
    track.setAlphaF(track.alphaF() * 0.3f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);

    // The pill: a thin material (tint belongs to tinted glass, which is not drawn here).
    if (!m_pillRect.isEmpty()) {
        // The pill is inset a second time, inside its segment: a segment 40 wide holds a pill 36
        // wide. The stored rectangle stays that of the segment.
        const QRectF pill = m_pillRect.adjusted(inset, inset, -inset, -inset);
        QColor fill = palette().color(QPalette::Base);
        fill.setAlphaF(0.85f);
        painter.setBrush(fill);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.08f);
        painter.setPen(QPen(edge, 0.5));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }

    const QList<QRectF> rects = segmentRects(int(m_segments.size()), bounds);
    const QFontMetricsF metrics(font());
    painter.setFont(font());
    for (int i = 0; i < rects.size(); ++i) {
        const Segment &segment = m_segments.at(i);
        // The colour follows the index and not the pill, so it changes at once while the pill is
        // still sliding.
        const QColor colour = i == m_selection && m_selectedForeground ? *m_selectedForeground
                                                                      : Platform::SemanticColors::label(palette());
        const QSizeF size = labelSize(segment);
        const QRectF cell = rects.at(i);
        QRectF label(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2, size.width(),
                     size.height());
        // A label wider than its segment loses the overhang on both sides; the title is then
        // elided to the width left.
        label = label.intersected(cell);
        painter.setPen(colour);
        const LabelContent content = labelContent(segment, m_iconsOnly);
        if (content != LabelContent::text) {
            const int side = int(metrics.height());
            const QPixmap symbol = Platform::SymbolIcons::pixmap(*segment.systemImage, side, colour, devicePixelRatioF());
            painter.drawPixmap(QRectF(label.left(), label.top(), side, side).toRect(), symbol);
            label.setLeft(label.left() + side + kSymbolSpacing);
        }
        // The extra half pixel of width keeps a small rounding loss from eliding a title that just
        // fits.
        if (content == LabelContent::text || content == LabelContent::titleAndSymbol)
            painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(segment.title, Qt::ElideRight, label.width() + 0.5));
    }
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int tapped = segmentAt(event->position());
    if (tapped < 0 || tapped == m_selection)
        return;
    // Set before the slide and the signal, so a handler that reads selection() sees the new index.
    m_selection = tapped;
    const auto target = pillRectFor(tapped, segmentRects(int(m_segments.size()), QRectF(rect())));
    m_slide->stop();
    // With no pill on show there is nothing to slide from, so it appears in place.
    if (m_pillRect.isEmpty() || !target) {
        setPillRect(target.value_or(QRectF()));
    } else {
        // Starts from where the pill is drawn now, so a tap during a slide redirects it without a
        // jump.
        m_slide->setStartValue(m_pillRect);
        m_slide->setEndValue(*target);
        m_slide->start();
    }
    emit selectionChanged(tapped);
}

void SegmentedControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The slide's end value was computed for the old width and would leave the pill off its
    // segment.
    m_slide->stop();
    placePill();
}

} // namespace Plinthos

/*
 * Paints one tab by hand and turns raw mouse input into select, close and drag reports. What is
 * shown comes mainly from the Inputs copy that setInputs stores; it compares new values with old
 * to decide what to restart (favicon, globe delay, badge fade) and then repaints. slotRects
 * supplies the geometry both for painting and for placing the two child buttons. Hover changes of
 * the item or of either button lead to refreshButtons. A press becomes a drag after a short
 * travel, and while dragging the item also filters events application-wide, until endGesture or
 * the destructor removes the filter.
 */
#include "PanorelViews/Internal/Views/TabItemView.h"

#include "Panorel/Internal/Styling/TabBarColors.h"
#include "Panorel/Internal/Views/TabItemStyling.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"
#include "PanorelViews/Internal/Views/MenuEntries.h"
#include "PanorelViews/Internal/Views/TabStripAccessibility.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace Panorel {

namespace {

// These lengths are in logical pixels. In an item 26 high, a slot of 16 starts at 13 - 8 = 5 from
// the top.
constexpr qreal horizontalPadding = 8;
constexpr qreal slotSize = 16;
constexpr qreal spacing = 4;
constexpr qreal iconSize = 13;
constexpr qreal cornerRadius = 12; // the earlier systems' radius (no glass here)
constexpr int hintFadeMs = 140;
constexpr int spinnerPeriodMs = 900;
const QColor unreadBlue(0, 122, 255);

QFont fontOfSize(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // setPixelSize takes whole pixels only, so a fractional size is rounded to the nearest one.
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setWeight(weight);
    return font;
}

// slotRects measures with this font and paintEvent elides and draws with it. If they used
// different fonts, a title that fits could be cut short.
QFont titleFont()
{
    return fontOfSize(11, QFont::Normal);
}

QFont hintFont()
{
    return fontOfSize(9, QFont::DemiBold);
}

// Measured once per label for the life of the process.
qreal hintLabelWidth(const QString &label)
{
    static QHash<QString, qreal> cache;
    const auto found = cache.constFind(label);
    if (found != cache.constEnd())
        return *found;
    // Rounded up, plus 4 on each side for the rounded ends of the badge: a text 11.3 wide gives 12
    // + 8 = 20.
    const qreal width = std::ceil(QFontMetricsF(hintFont()).horizontalAdvance(label)) + 8;
    cache.insert(label, width);
    return width;
}

// Milliseconds since the first call, from one clock shared by the items. Only the difference
// between two readings has a meaning, and a change of the system time does not disturb it.
qint64 steadyNowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

QColor atOpacity(QColor colour, qreal opacity)
{
    // Scales the alpha the colour already has instead of replacing it: half transparent at 0.2
    // becomes 0.1.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// A colour at the given saturation: 0 turns it grey.
QColor saturated(const QColor &colour, double saturation)
{
    // There is no partial blend: 0.5 gives the same grey as 0. The alpha is kept, so translucent
    // fills stay translucent.
    if (saturation >= 1)
        return colour;
    const int grey = qGray(colour.rgb());
    QColor result(grey, grey, grey);
    result.setAlphaF(colour.alphaF());
    return result;
}

// Draws the symbol centred in the rectangle at its own size, without stretching it to fit. A null
// pixmap leaves the place empty.
void drawSymbol(QPainter &painter, const QString &symbol, const QRectF &in, qreal size, const QColor &colour,
                qreal dpr)
{
    const QPixmap pixmap = Platform::SymbolIcons::pixmap(symbol, int(std::lround(size)), colour, dpr);
    if (pixmap.isNull())
        return;
    // The pixmap holds device pixels while the painter works in logical ones: at a ratio of 2, 26
    // pixels cover 13. The source rectangle below stays in device pixels.
    const QSizeF logical = pixmap.deviceIndependentSize();
    painter.drawPixmap(QRectF(in.center() - QPointF(logical.width() / 2, logical.height() / 2), logical), pixmap,
                       QRectF(pixmap.rect()));
}

} // namespace

// As a QAbstractButton it takes left presses itself, so pressing it does not start the item's
// select or drag gesture. It refuses focus, so a click leaves the keyboard where it was.
TabItemButton::TabItemButton(const QString &symbol, const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent),
      m_symbol(symbol)
{
    setFixedSize(16, 16);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(accessibleName);
}

void TabItemButton::setColours(const QColor &glyph, const QColor &hoveredGlyph, const QColor &hoverCircle)
{
    // refreshButtons passes the colours again on each hover change, so equal ones must not cause
    // another repaint.
    if (glyph == m_glyph && hoveredGlyph == m_hoveredGlyph && hoverCircle == m_hoverCircle)
        return;
    m_glyph = glyph;
    m_hoveredGlyph = hoveredGlyph;
    m_hoverCircle = hoverCircle;
    update();
}

void TabItemButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_hoverCircle);
        painter.drawEllipse(QRectF(rect()));
    }
    drawSymbol(painter, m_symbol, QRectF(rect()), 9, m_hovered ? m_hoveredGlyph : m_glyph, devicePixelRatioF());
}

void TabItemButton::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void TabItemButton::leaveEvent(QEvent *)
{
    setHovered(false);
}

void TabItemButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // The flag has to change before the signal goes out: refreshButtons runs from it and reads
    // isHovered to decide whether the close button stays visible.
    m_hovered = hovered;
    update();
    emit hoveredChanged(hovered);
}

TabItemView::TabItemView(std::optional<TabContextMenuBuilder> contextMenuBuilder, QWidget *parent)
    : QWidget(parent),
      m_contextMenuBuilder(std::move(contextMenuBuilder))
{
    installTabStripAccessibility();
    setAttribute(Qt::WA_Hover);
    // With tracking on, moves also arrive while no button is down; mouseMoveEvent drops them by
    // its gesture state.
    setMouseTracking(true);
    setFixedHeight(itemHeight);

    m_closeButton = new TabItemButton(QStringLiteral("xmark"), tr("Close Tab"), this);
    // The callbacks are public members filled in after construction, so each is tested when the
    // click comes.
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    connect(m_closeButton, &TabItemButton::hoveredChanged, this, &TabItemView::refreshButtons);
    m_zoomButton = new TabItemButton(QStringLiteral("arrow.up.left.and.arrow.down.right"), tr("Exit zoom"), this);
    connect(m_zoomButton, &QAbstractButton::clicked, this, [this] {
        if (onZoomToggle)
            onZoomToggle();
    });
    connect(m_zoomButton, &TabItemButton::hoveredChanged, this, &TabItemView::refreshButtons);
    m_closeButton->hide();
    m_zoomButton->hide();

    // One shot: it fires when the delay has passed without updateGlobeFallback restarting it, and
    // only then lets the placeholder appear.
    m_globeReveal = new QTimer(this);
    m_globeReveal->setSingleShot(true);
    m_globeReveal->setInterval(int(TabGlobeFallback::revealDelayMs));
    connect(m_globeReveal, &QTimer::timeout, this, [this] {
        m_showGlobeFallback = true;
        update();
    });
    // The timer only asks for repaints, about 60 a second. The angle is worked out from the clock
    // in paintIcon, so no spinner position is stored.
    m_spinner = new QTimer(this);
    m_spinner->setInterval(16);
    connect(m_spinner, &QTimer::timeout, this, qOverload<>(&QWidget::update));

    m_hintAnimation = new QVariantAnimation(this);
    m_hintAnimation->setDuration(hintFadeMs);
    m_hintAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // The fade writes m_hintOpacity alone; paintTrailing derives both the badge and the fading of
    // the marks from it.
    connect(m_hintAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hintOpacity = value.toReal();
        update();
    });
}

TabItemView::~TabItemView()
{
    // The filter is installed only in the Dragging state. Nothing is emitted here, unlike in
    // cancelGesture.
    if (m_gesture == Gesture::Dragging)
        qApp->removeEventFilter(this);
}

void TabItemView::setInputs(const Inputs &inputs)
{
    // A copy, because m_inputs is overwritten next and the old values are still compared further
    // down.
    const Inputs old = m_inputs;
    const bool first = !m_hasInputs;
    m_inputs = inputs;
    m_hasInputs = true;

    const TabItem &tab = m_inputs.tab;
    // The first call always takes this branch, even without icon bytes, so the globe state is set
    // from the real tab. A new title alone restarts neither the favicon nor the globe delay.
    if (first || old.tab.iconImageData != tab.iconImageData) {
        updateFavicon();
        updateGlobeFallback();
    } else if (old.tab.isLoading != tab.isLoading || old.tab.icon != tab.icon) {
        updateGlobeFallback();
    }
    updateSpinner();
    const bool hint = showsShortcutHint();
    // A new item takes its badge state at once. Later only a switch between shown and hidden
    // starts a fade: a digit going from 2 to 3 while the badge is up just repaints.
    if (first)
        m_hintOpacity = hint ? 1 : 0;
    else if (hint != (TabItemStyling::showsShortcutHint(old.controlShortcutDigit, old.showsControlShortcutHint,
                                                         old.appearance.tabShortcutHintVisibility)))
        setHintShown(hint);
    refreshButtons();
    layoutButtons();
    notifyTabStripAccessibility(this, old.isSelected != m_inputs.isSelected);
    update();
}

QString TabItemView::displayTitle() const
{
    return TabItemStyling::displayTitle(m_inputs.tab, m_inputs.hiddenTitleExtensions);
}

QString TabItemView::accessibilityValue() const
{
    return TabItemStyling::accessibilityValue(m_inputs.tab, m_inputs.showsZoomIndicator);
}

bool TabItemView::showsShortcutHint() const
{
    return TabItemStyling::showsShortcutHint(m_inputs.controlShortcutDigit, m_inputs.showsControlShortcutHint,
                                             m_inputs.appearance.tabShortcutHintVisibility);
}

// refreshButtons shows the button by this answer and paintEvent leaves the icon out by the same
// one, so the two do not overlap in the leading slot.
bool TabItemView::showsCloseButton() const
{
    return TabItemStyling::leadingSlot(m_inputs.tab, m_inputs.appearance.showTabIcon, m_hovered,
                                       m_closeButton->isHovered()) == TabItemStyling::LeadingSlot::CloseButton;
}

// With the symbol "^" and the digit 3 this is "^3"; without a digit it is empty.
QString TabItemView::badgeLabel() const
{
    return m_inputs.controlShortcutDigit
               ? m_inputs.shortcutModifierSymbol + QString::number(*m_inputs.controlShortcutDigit)
               : QString();
}

qreal TabItemView::badgeWidth() const
{
    return hintLabelWidth(badgeLabel());
}

qreal TabItemView::trailingSlotWidth() const
{
    // The slot keeps room for a digit badge that may appear; with the hints turned off
    // none ever does, and that room would only cut the title short.
    const bool hintCanShow = m_inputs.controlShortcutDigit
                             && m_inputs.appearance.tabShortcutHintVisibility != TabShortcutHintVisibility::Hidden;
    // The width is reserved whether or not the badge is up at this moment, so the title does not
    // move when the badge fades in.
    return TabItemStyling::trailingSlotWidth(hintCanShow ? std::optional<qreal>(badgeWidth()) : std::nullopt);
}

QColor TabItemView::tinted(const QColor &colour) const
{
    return saturated(colour, m_inputs.saturation);
}

// Splits the width into icon, title, zoom button and trailing slot. The title gets its text width
// or what is left, whichever is smaller. At width 120 with a trailing slot of 20 and no zoom, the
// content runs from 8 to 112; a leading title then has 104 - 16 - 4 - 20 = 64 available and starts
// at 28.
TabItemView::Slots TabItemView::slotRects() const
{
    Slots result;
    const QRectF content = QRectF(rect()).adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const qreal top = content.center().y() - slotSize / 2;
    const qreal trailingWidth = trailingSlotWidth();
    const bool zoom = m_inputs.showsZoomIndicator;
    result.leading = QRectF(content.left(), top, slotSize, slotSize);
    result.trailing = QRectF(content.right() - trailingWidth, top, trailingWidth, slotSize);
    const qreal textWidth = QFontMetricsF(titleFont()).horizontalAdvance(displayTitle());
    const qreal zoomSpace = zoom ? slotSize + spacing : 0;
    if (m_inputs.appearance.tabTitleAlignment == TabTitleAlignment::Center) {
        // leading, spacer, title, spacer, [zoom], trailing; 4 points between neighbours.
        const qreal gaps = spacing * (zoom ? 5 : 4);
        // Never negative, so a very narrow tab gets a title of width 0, which paintEvent skips.
        // For the same 120 wide tab, 104 - 16 - 20 - 16 leaves 52.
        const qreal available = std::max<qreal>(0, content.width() - slotSize - trailingWidth - gaps - (zoom ? slotSize : 0));
        const qreal titleWidth = std::min(textWidth, available);
        const qreal free = available - titleWidth;
        // Half of the free width goes before the title. A text of 40 in those 52 leaves 12, so the
        // title starts at 24 + 4 + 6 + 4 = 38 and ends at 78, and the same 14 follow before the
        // trailing slot at 92.
        result.title = QRectF(result.leading.right() + spacing + free / 2 + spacing, content.top(), titleWidth,
                              content.height());
        if (zoom)
            result.zoom = QRectF(result.trailing.left() - spacing - slotSize, top, slotSize, slotSize);
    } else {
        const qreal available =
            std::max<qreal>(0, content.width() - slotSize - spacing - trailingWidth - zoomSpace);
        const qreal titleWidth = std::min(textWidth, available);
        result.title = QRectF(result.leading.right() + spacing, content.top(), titleWidth, content.height());
        // Here the button follows the end of the title, while in the centred layout it stands next
        // to the trailing slot.
        if (zoom)
            result.zoom = QRectF(result.title.right() + spacing, top, slotSize, slotSize);
    }
    return result;
}

void TabItemView::layoutButtons()
{
    const Slots rects = slotRects();
    m_closeButton->move(rects.leading.topLeft().toPoint());
    // Without the indicator slotRects leaves the zoom rectangle empty, so the hidden button is not
    // moved to the corner.
    if (m_inputs.showsZoomIndicator)
        m_zoomButton->move(rects.zoom.topLeft().toPoint());
}

void TabItemView::refreshButtons()
{
    const auto &appearance = m_inputs.appearance;
    const QPalette &colours = palette();
    // At rest the glyph has the text colour of an unselected tab, under the pointer that of a
    // selected one. Painting the title uses the same flag.
    m_closeButton->setColours(tinted(TabBarColors::effectiveTextColor(appearance, true, colours)),
                              tinted(TabBarColors::effectiveTextColor(appearance, false, colours)),
                              tinted(atOpacity(Platform::SemanticColors::label(colours), 0.1)));
    m_zoomButton->setColours(tinted(TabBarColors::effectiveTextColor(appearance, true, colours)),
                             tinted(TabBarColors::effectiveTextColor(appearance, false, colours)),
                             tinted(TabBarColors::hoveredTabBackground(appearance, colours)));
    // The close button replaces the icon at once, without animation.
    m_closeButton->setVisible(showsCloseButton());
    m_zoomButton->setVisible(m_inputs.showsZoomIndicator);
    update();
}

void TabItemView::updateFavicon()
{
    const std::optional<QByteArray> &bytes = m_inputs.tab.iconImageData;
    // Equal bytes are not decoded again, unless there is still no image from them; then each call
    // tries once more.
    if (m_faviconData == bytes && (!m_favicon.isNull() || !bytes))
        return;
    m_faviconData = bytes;
    if (!bytes) {
        m_favicon = QImage();
        return;
    }
    // If good bytes are followed by broken ones, the good image stays, but the broken bytes are
    // remembered, so they are not decoded at each call.
    const QImage decoded = QImage::fromData(*bytes);
    if (!decoded.isNull())
        m_favicon = decoded; // bytes that do not decode keep the image from before
}

void TabItemView::updateGlobeFallback()
{
    // Stopped first so that a reveal due for the former tab state cannot fire. If the placeholder
    // may not show yet, the full delay starts anew.
    m_globeReveal->stop();
    m_showGlobeFallback = m_globe.update(m_inputs.tab, steadyNowMs());
    if (!m_showGlobeFallback)
        m_globeReveal->start();
}

void TabItemView::updateSpinner()
{
    const bool spinning = m_inputs.tab.isLoading && isVisible();
    // A running timer is left alone: starting it again at each setInputs would put the next frame
    // off, and with frequent updates the spinner would stand still.
    if (spinning && !m_spinner->isActive())
        m_spinner->start();
    else if (!spinning)
        m_spinner->stop();
}

void TabItemView::setHintShown(bool shown)
{
    const qreal target = shown ? 1 : 0;
    // A fade still running would overwrite the opacity set directly below.
    m_hintAnimation->stop();
    if (!m_inputs.appearance.enableAnimations || !isVisible()) {
        m_hintOpacity = target;
        update();
        return;
    }
    // Starts from the present opacity, so a fade turned round midway does not jump: hidden at 0.4,
    // the badge goes from 0.4 to 0.
    m_hintAnimation->setStartValue(m_hintOpacity);
    m_hintAnimation->setEndValue(target);
    m_hintAnimation->start();
}

void TabItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &appearance = m_inputs.appearance;
    const QPalette &colours = palette();

    const QColor fill = tinted(TabItemStyling::backgroundFill(appearance, m_inputs.isSelected, m_hovered, colours));
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
    }

    const Slots rects = slotRects();
    if (!showsCloseButton())
        paintIcon(painter, rects.leading);

    if (rects.title.width() > 0) {
        painter.setFont(titleFont());
        painter.setPen(tinted(TabBarColors::effectiveTextColor(appearance, !m_inputs.isSelected, colours)));
        // When the title fits, its rectangle is as wide as the text and nothing is cut. Otherwise
        // the middle goes, so the beginning and a file extension stay readable.
        const QString text =
            QFontMetricsF(titleFont()).elidedText(displayTitle(), Qt::ElideMiddle, rects.title.width());
        painter.drawText(rects.title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    }
    paintTrailing(painter, rects.trailing);
}

void TabItemView::paintIcon(QPainter &painter, const QRectF &slot)
{
    using TabItemStyling::IconContent;
    const TabItem &tab = m_inputs.tab;
    // paintEvent calls this only when the close button is not shown, hence the false. Any answer
    // but Icon leaves the slot empty.
    if (TabItemStyling::leadingSlot(tab, m_inputs.appearance.showTabIcon, m_hovered, false) !=
        TabItemStyling::LeadingSlot::Icon)
        return;
    const QColor colour = tinted(TabBarColors::effectiveTextColor(m_inputs.appearance, !m_inputs.isSelected, palette()));
    switch (TabItemStyling::iconContent(tab, !m_favicon.isNull(), m_showGlobeFallback)) {
    case IconContent::Spinner: {
        const qreal size = iconSize * 0.86;
        // The ring is 13 * 0.86 = 11.18 wide; 0.14 of that is about 1.57, so the minimum of 1.6
        // applies.
        const qreal line = std::max<qreal>(size * 0.14, 1.6);
        const QRectF circle(slot.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
        // A pen is centred on its path, so moving in by half the line keeps the ring inside the
        // circle.
        const QRectF inset = circle.adjusted(line / 2, line / 2, -line / 2, -line / 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(atOpacity(colour, 0.2), line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawEllipse(inset);
        // Turns once every 0.9 s by the clock, whatever the item's age.
        const qreal angle = qreal(QDateTime::currentMSecsSinceEpoch() % spinnerPeriodMs) / spinnerPeriodMs * 360;
        painter.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. 90 - angle
        // therefore starts at the top and moves clockwise, and the negative span draws clockwise
        // too. At 225 of 900 ms the angle is 90, so the arc starts at three o'clock.
        painter.drawArc(inset, int(std::lround((90 - angle) * 16)), int(std::lround(-0.28 * 360 * 16)));
        break;
    }
    case IconContent::Favicon: {
        // Fits the image into 13 by 13 with its proportions, but never enlarges it: 32 by 16
        // becomes 13 by 6.5, while 8 by 8 stays 8 by 8.
        const QSizeF size = QSizeF(m_favicon.size()).scaled(QSizeF(iconSize, iconSize), Qt::KeepAspectRatio);
        const QSizeF shown(std::min(size.width(), qreal(m_favicon.width())),
                           std::min(size.height(), qreal(m_favicon.height())));
        painter.drawImage(QRectF(slot.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), m_favicon);
        break;
    }
    case IconContent::GlobePlaceholder:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(atOpacity(colour, 0.25), 1));
        // The half pixel keeps the line of width 1 inside the slot: its path runs from 0.5 to 15.5
        // and the stroke covers 0 to 16.
        painter.drawRoundedRect(slot.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        break;
    case IconContent::Symbol:
        // The icon is dereferenced twice, so iconContent may answer Symbol only for a tab that has
        // one.
        drawSymbol(painter, *tab.icon, slot, TabItemStyling::symbolPointSize(*tab.icon), colour, devicePixelRatioF());
        break;
    case IconContent::None:
        break;
    }
}

void TabItemView::paintTrailing(QPainter &painter, const QRectF &slot)
{
    const TabItem &tab = m_inputs.tab;
    const auto &appearance = m_inputs.appearance;
    const QPalette &colours = palette();
    // The slot can be wider than 16 when it keeps room for a badge, so the marks sit in a square
    // at its centre.
    const QRectF mark(slot.center() - QPointF(slotSize / 2, slotSize / 2), QSizeF(slotSize, slotSize));

    painter.save();
    // The marks fade out as the badge fades in, the two opacities adding up to 1. save and restore
    // keep this opacity and the pin's rotation from the badge.
    painter.setOpacity(1 - m_hintOpacity);
    switch (TabItemStyling::indicator(tab)) {
    case TabItemStyling::Indicator::Pin:
        // The origin moves to the centre before turning, so the pin rotates about itself; its
        // rectangle is then given around zero.
        painter.translate(mark.center());
        painter.rotate(45);
        drawSymbol(painter, QStringLiteral("pin.fill"), QRectF(-slotSize / 2, -slotSize / 2, slotSize, slotSize), 9,
                   TabBarColors::effectiveTextColor(appearance, true, colours), devicePixelRatioF());
        break;
    case TabItemStyling::Indicator::Dots: {
        const qreal unread = tab.showsNotificationBadge ? 6 : 0;
        const qreal dirty = tab.isDirty ? 8 : 0;
        // Both dots with their gap take 6 + 2 + 8 = 16, the whole mark: unread from -8 to -2 and
        // unsaved from 0 to 8 about the centre. A single dot is centred alone.
        const qreal total = unread + dirty + (unread > 0 && dirty > 0 ? 2 : 0);
        qreal x = mark.center().x() - total / 2;
        painter.setPen(Qt::NoPen);
        if (unread > 0) {
            painter.setBrush(unreadBlue); // stays blue when the item is grey
            painter.drawEllipse(QRectF(x, mark.center().y() - unread / 2, unread, unread));
            x += unread + 2;
        }
        if (dirty > 0) {
            painter.setBrush(tinted(TabBarColors::dirtyIndicator(appearance, colours)));
            painter.drawEllipse(QRectF(x, mark.center().y() - dirty / 2, dirty, dirty));
        }
        break;
    }
    case TabItemStyling::Indicator::None:
        break;
    }
    painter.restore();

    // Without a digit there is no label to draw, even while a fade out is still running; the marks
    // simply come back.
    if (!m_inputs.controlShortcutDigit || m_hintOpacity <= 0)
        return;
    const QString label = badgeLabel();
    const QFont font = hintFont();
    const qreal textHeight = QFontMetricsF(font).height();
    const QRectF badge(slot.center().x() - badgeWidth() / 2, slot.center().y() - (textHeight + 2) / 2, badgeWidth(),
                       textHeight + 2);
    painter.save();
    painter.setOpacity(m_hintOpacity);
    QColor material = colours.color(QPalette::Window);
    material.setAlphaF(0.85f);
    painter.setBrush(material);
    painter.setPen(QPen(atOpacity(Qt::white, 0.3), 0.8));
    // A radius of half the height makes the ends fully round.
    painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.setFont(font);
    painter.setPen(TabBarColors::effectiveTextColor(appearance, !m_inputs.isSelected, colours));
    painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, label);
    painter.restore();
}

void TabItemView::resizeEvent(QResizeEvent *)
{
    layoutButtons();
}

void TabItemView::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    refreshButtons();
}

void TabItemView::leaveEvent(QEvent *)
{
    m_hovered = false;
    refreshButtons();
}

void TabItemView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // A middle press is accepted so that its release comes here and can close the tab. Other
        // buttons pass on to the parent.
        event->setAccepted(event->button() == Qt::MiddleButton);
        return;
    }
    // A press only records where it began; selecting waits for the release, since this may become
    // a drag.
    m_gesture = Gesture::Pressed;
    // Kept in screen coordinates, so the travel stays right even if the item itself is moved
    // during the drag.
    m_pressGlobal = event->globalPosition();
}

void TabItemView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_gesture == Gesture::None)
        return;
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        cancelGesture(); // the release went elsewhere
        return;
    }
    const QPointF travel = event->globalPosition() - m_pressGlobal;
    if (m_gesture == Gesture::Pressed) {
        // Straight distance, in any direction: 3 across and 3 down is about 4.2 and still a click,
        // 3 and 4 is 5 and starts the drag. The reported travel includes this first stretch.
        if (std::hypot(travel.x(), travel.y()) < dragThreshold)
            return;
        m_gesture = Gesture::Dragging;
        qApp->installEventFilter(this);
    }
    // Last: the strip may hand the drag over to a drag between strips, which runs its own loop.
    emit dragChanged(travel, event->globalPosition().toPoint());
}

void TabItemView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        if (m_inputs.tab.isPinned || !rect().contains(event->position().toPoint())) {
            event->ignore(); // a pinned tab lets the middle button pass
            return;
        }
        if (onClose)
            onClose();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Remembered because endGesture resets it. Ending first also means that the receivers find
    // isDragging false and the filter removed.
    const Gesture gesture = m_gesture;
    endGesture();
    // A drag ends wherever the button goes up and never selects. A plain press selects only if
    // released inside the item, and after a cancelled gesture the state is None, so the release
    // does nothing.
    if (gesture == Gesture::Dragging) {
        emit dragEnded();
    } else if (gesture == Gesture::Pressed && rect().contains(event->position().toPoint()) && onSelect) {
        onSelect();
    }
}

void TabItemView::endGesture()
{
    if (m_gesture == Gesture::Dragging)
        qApp->removeEventFilter(this);
    m_gesture = Gesture::None;
}

void TabItemView::cancelGesture()
{
    // Read before endGesture clears it. A press that never became a drag ends silently, and a
    // second call emits nothing more.
    const bool dragging = m_gesture == Gesture::Dragging;
    endGesture();
    if (dragging)
        emit dragCancelled();
}

bool TabItemView::eventFilter(QObject *watched, QEvent *event)
{
    // Watched application-wide only while dragging: whatever ends the drag without a release.
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            cancelGesture();
        break;
    case QEvent::ApplicationDeactivate:
        cancelGesture();
        break;
    case QEvent::WindowDeactivate:
        // Other windows may lose activation during a drag; only this item's own window ends it.
        if (watched == window())
            cancelGesture();
        break;
    case QEvent::MouseButtonRelease:
        // The item's own release is left to mouseReleaseEvent, which reports dragEnded. The
        // release also passes through the native QWindow first, which is not a widget; without
        // that test a normal drop would count as cancelled.
        if (watched != this && watched->isWidgetType() &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            cancelGesture();
        break;
    default:
        break;
    }
    // Only observes: the events go on to their receivers, so Escape still reaches the focused
    // widget as well.
    return false;
}

void TabItemView::contextMenuEvent(QContextMenuEvent *event)
{
    QList<AddMenuEntry> entries;
    // A builder replaces the default Close Tab entry altogether, and if it returns no entries no
    // menu opens.
    if (m_contextMenuBuilder && m_contextMenuBuilder->build) {
        entries = m_contextMenuBuilder->build(m_inputs.tab, m_inputs.paneId);
    } else {
        // popup returns at once, so the entry may be chosen later; the guarded pointer is null if
        // the item has been destroyed by then.
        entries.append(AddMenuEntry::entry(tr("Close Tab"), std::nullopt, std::nullopt, [self = QPointer(this)] {
            if (self && self->onClose)
                self->onClose();
        }));
    }
    if (!entries.isEmpty())
        makeEntriesMenu(entries, this)->popup(event->globalPos());
}

void TabItemView::showEvent(QShowEvent *)
{
    // Hiding stopped the timers, so the globe delay and the spinner are taken up again from the
    // current inputs.
    updateFavicon();
    updateGlobeFallback();
    updateSpinner();
}

void TabItemView::hideEvent(QHideEvent *)
{
    // A hidden item cannot count on getting the release, so a running drag is reported as
    // cancelled here.
    cancelGesture();
    m_globeReveal->stop();
    m_spinner->stop();
}

} // namespace Panorel

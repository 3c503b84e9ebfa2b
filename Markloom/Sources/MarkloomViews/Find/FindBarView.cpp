/*
 * Builds and runs the floating find bar: an icon, a text field, a match count and three buttons,
 * laid out by hand. Static functions work out widths and rectangles from plain numbers, and
 * layoutParts() applies them on a resize or when the label's text changes width. Typed text goes
 * to the FindPlugin as its query, and the plugin's change signal comes back to refresh the bar and
 * start the search. The bar follows its parent's size through an event filter and deletes itself
 * once find is no longer visible.
 */
#include "MarkloomViews/Find/FindBarView.h"

#include "PlatformViews/KeptInSight.h"

#include "Markloom/Find/FindPlugin.h"
#include "MarkloomViews/Find/FindBarButton.h"
#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/SemanticColors.h"
#include "Platform/Shortcuts.h"
#include "Platform/SymbolIcons.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace Markloom {

namespace {

constexpr int buttonCount = 3;
// Three buttons of 24 pixels and the two gaps between them: 72 plus twice buttonSpacing.
constexpr int buttonsWidth = buttonCount * FindBarButton::side + (buttonCount - 1) * FindBarView::buttonSpacing;
// Icon, field, label slot and buttons, with a spacing between each two.
constexpr int fixedWidth = FindBarView::iconSize + 3 * FindBarView::spacing + buttonsWidth;

QFont systemFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

QFont labelFont() { return systemFont(11); }

} // namespace

QString FindBarView::matchLabel(const QString &query, int matchCount, int currentMatch)
{
    if (query.isEmpty())
        return {};
    // The current match is printed as given, with no offset added: 1 and 3 read as "1 of 3".
    if (matchCount != 0)
        return tr("%1 of %2").arg(currentMatch).arg(matchCount);
    return tr("No matches");
}

int FindBarView::matchLabelWidth(qreal widestSample)
{
    // Rounded up with 2 pixels of slack, and at least 80: a sample of 70.3 gives max(73, 80) = 80,
    // one of 95.2 gives 98.
    return qMax(int(std::ceil(widestSample)) + 2, 80);
}

int FindBarView::matchLabelWidth()
{
    // Measured once: a change of the counts never changes the bar's layout.
    static const int width = [] {
        const QFontMetricsF metrics(labelFont());
        const qreal none = metrics.horizontalAdvance(tr("No matches"));
        // The sample holds two four-digit numbers; a count that needs more room than the slot is
        // elided in refresh().
        const qreal counts = metrics.horizontalAdvance(tr("%1 of %2").arg(8888).arg(8888));
        return matchLabelWidth(qMax(none, counts));
    }();
    return width;
}

int FindBarView::idealFieldWidth(int labelWidth)
{
    // Each pixel the label takes beyond 80 comes off the field until that is down to 100: a label
    // of 80 leaves 140, one of 100 leaves 120, one of 120 or more leaves 100.
    return qMax(100, 140 - (labelWidth - 80));
}

int FindBarView::idealWidth(int labelWidth)
{
    // Field and label together make 220 for labels from 80 to 120 pixels, so the ideal width is
    // the same over that range.
    return 2 * horizontalInset + fixedWidth + idealFieldWidth(labelWidth) + labelWidth;
}

int FindBarView::maximumWidth(int labelWidth)
{
    // The width at which the field reaches its upper limit; anything wider would only leave blank
    // space after the close button.
    return 2 * horizontalInset + fixedWidth + fieldMaximumWidth + labelWidth;
}

FindBarView::Geometry FindBarView::arrange(QSize size, int labelWidth, int labelTextWidth)
{
    // The surface starts `topMargin` below the bar's top edge.
    const int surfaceHeight = size.height() - topMargin;
    const int centre = topMargin + surfaceHeight / 2;
    const int fieldHeight = surfaceHeight - 2 * verticalInset;
    const auto centred = [centre](int x, int width, int height) { return QRect(x, centre - height / 2, width, height); };
    constexpr int side = FindBarButton::side;
    // Rectangles that are not filled in stay empty, which layoutParts() takes as the sign to hide
    // the part.
    Geometry geometry;

    const int flexible = size.width() - 2 * horizontalInset - fixedWidth;
    // Decided with the reserved slot width rather than the current text, so a change of the counts
    // cannot flip the bar between the two layouts.
    if (flexible - labelWidth >= fieldMinimumWidth) {
        // The whole row: the label slot keeps its width, the field takes the rest.
        const int field = std::min(flexible - labelWidth, fieldMaximumWidth);
        int x = horizontalInset;
        geometry.icon = centred(x, iconSize, iconSize);
        x += iconSize + spacing;
        geometry.field = centred(x, field, fieldHeight);
        x += field + spacing;
        geometry.label = centred(x, labelWidth, fieldHeight);
        x += labelWidth + spacing;
        geometry.previous = centred(x, side, side);
        x += side + buttonSpacing;
        geometry.next = centred(x, side, side);
        x += side + buttonSpacing;
        geometry.close = centred(x, side, side);
        return geometry;
    }

    // A narrow editor (a split among several): tighter, without the magnifying glass,
    // the label only as wide as its text. The close button always stays; the field
    // keeps its least width while the chevrons go first (Return and Shift-Return
    // still step), then the label.
    const int room = size.width() - 2 * compactInset - compactSpacing - side;
    // Each chevron, like the label below, is counted with the gap that follows it.
    const int chevrons = 2 * (side + compactButtonSpacing);
    const int label = labelTextWidth > 0 ? labelTextWidth + compactSpacing : 0;
    bool withLabel = label > 0;
    bool withChevrons = true;
    const auto fieldRoom = [&] { return room - (withChevrons ? chevrons : 0) - (withLabel ? label : 0); };
    if (fieldRoom() < fieldMinimumWidth)
        withChevrons = false;
    // This test already runs without the chevrons. If the label has to go as well, the room it
    // frees may let them back in. Were the minimum 80, with room 150, chevrons 56 and label 75,
    // the field would get 19, then 75, both too little; without the label, 150 - 56 = 94 is enough
    // for the chevrons to return.
    if (fieldRoom() < fieldMinimumWidth) {
        withLabel = false;
        withChevrons = room - chevrons >= fieldMinimumWidth;
    }
    // In a very narrow bar the room can be negative; the field then gets width 0 instead of an
    // inverted rectangle.
    const int field = std::clamp(fieldRoom(), 0, fieldMaximumWidth);
    int x = compactInset;
    geometry.field = centred(x, field, fieldHeight);
    x += field + compactSpacing;
    if (withLabel) {
        geometry.label = centred(x, labelTextWidth, fieldHeight);
        x += label;
    }
    if (withChevrons) {
        geometry.previous = centred(x, side, side);
        x += side + compactButtonSpacing;
        geometry.next = centred(x, side, side);
        x += side + compactButtonSpacing;
    }
    geometry.close = centred(x, side, side);
    return geometry;
}

QRect FindBarView::frameInParent(QSize parentSize, int maximumWidth, int height)
{
    // Never wider than the parent: a maximum of 600 is centred at x = 200 in a parent of 1000, and
    // shrinks to 400 at x = 0 in a parent of 400.
    const int width = qMin(maximumWidth, parentSize.width());
    return {(parentSize.width() - width) / 2, 0, width, height};
}

QColor FindBarView::surfaceColor(const QPalette &palette)
{
    if (Platform::SemanticColors::isDark(palette)) {
        QColor material = palette.color(QPalette::Window);
        material.setAlphaF(0.85f);
        return material;
    }
    return palette.color(QPalette::Base);
}

FindBarView::FindBarView(FindPlugin *find, QWidget *parent)
    : QWidget(parent)
    , m_find(find)
    , m_icon(new QLabel(this))
    , m_label(new QLabel(this))
    , m_previous(new FindBarButton(QStringLiteral("chevron.up"), 11, false, this))
    , m_next(new FindBarButton(QStringLiteral("chevron.down"), 11, false, this))
    , m_close(new FindBarButton(QStringLiteral("xmark"), 10, true, this))
{
    // What floats over the window leaves it in sight.
    Platform::KeptInSight::mark(this);
    AutoFocusTextField::Options options;
    options.placeholder = tr("Find…");
    options.font = systemFont(13);
    options.selectAllShortcut = Platform::Shortcuts::keySequence(QLatin1Char('f'), Platform::ShortcutModifier::Command);
    m_field = new AutoFocusTextField(options, this);
    // The filter gets Return before the field handles it, so m_submitWithShift is up to date when
    // onSubmit runs.
    m_field->installEventFilter(this);

    colourSecondaryParts();
    m_icon->setAlignment(Qt::AlignCenter);
    m_label->setFont(labelFont());
    m_label->setAlignment(Qt::AlignCenter);
    m_previous->setObjectName(QStringLiteral("previous"));
    m_previous->setToolTip(FindPlugin::title(FindPlugin::Command::FindPrevious));
    m_next->setObjectName(QStringLiteral("next"));
    m_next->setToolTip(FindPlugin::title(FindPlugin::Command::FindNext));
    m_close->setObjectName(QStringLiteral("close"));

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 26));
    setGraphicsEffect(shadow);

    if (m_find) {
        // The plugin's state is copied in before the connections exist, so filling the field here
        // cannot come back as a new query.
        m_field->setBoundText(m_find->query());
        m_field->setFocused(m_find->isFieldFocused());
        // Typing sets the query here, and queryChanged below writes it back to the field, so a
        // query set elsewhere shows up in the field too.
        connect(m_field, &AutoFocusTextField::boundTextChanged, m_find, &FindPlugin::setQuery);
        connect(m_field, &AutoFocusTextField::focusedChanged, m_find, &FindPlugin::setFieldFocused);
        // Every change after the bar appeared is a new search, the empty text too.
        connect(m_find, &FindPlugin::queryChanged, this, [this] {
            m_field->setBoundText(m_find->query());
            refresh();
            // A bar on its way out (the reset of a dismiss) searches no more.
            if (m_find->isVisible())
                m_find->find(m_find->query());
        });
        connect(m_find, &FindPlugin::isFieldFocusedChanged, this, [this] { m_field->setFocused(m_find->isFieldFocused()); });
        connect(m_find, &FindPlugin::matchCountChanged, this, &FindBarView::refresh);
        connect(m_find, &FindPlugin::currentMatchChanged, this, &FindBarView::refresh);
        // Deletion is deferred because this can run inside a click of the bar's own close button,
        // whose handler calls dismiss().
        connect(m_find, &FindPlugin::isVisibleChanged, this, [this] {
            if (!m_find->isVisible())
                deleteLater();
        });
    }
    // The callbacks hold a guarded pointer and do nothing once the plugin is gone.
    const QPointer<FindPlugin> plugin = m_find;
    m_field->onSubmit = [this, plugin] {
        if (!plugin)
            return;
        if (m_submitWithShift)
            plugin->previous();
        else
            plugin->next();
    };
    m_field->onEscape = [plugin] {
        if (plugin)
            plugin->dismiss();
    };
    connect(m_previous, &QAbstractButton::clicked, this, [plugin] {
        if (plugin)
            plugin->previous();
    });
    connect(m_next, &QAbstractButton::clicked, this, [plugin] {
        if (plugin)
            plugin->next();
    });
    connect(m_close, &QAbstractButton::clicked, this, [plugin] {
        if (plugin)
            plugin->dismiss();
    });

    refresh();
    // Gives a bar without a parent its ideal size; with a parent, placeInParent() then replaces it
    // with a frame fitted to that parent.
    resize(sizeHint());
    placeInParent();
}

FindBarView::~FindBarView() = default;

void FindBarView::refresh()
{
    const bool hasMatches = m_find && m_find->matchCount() != 0;
    m_previous->setEnabled(hasMatches);
    m_next->setEnabled(hasMatches);
    const QString text = m_find ? matchLabel(m_find->query(), m_find->matchCount(), m_find->currentMatch()) : QString();
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, matchLabelWidth()));
    // A narrow bar makes room for the label's text as it is now.
    const int textWidth = text.isEmpty() ? 0 : m_label->fontMetrics().horizontalAdvance(m_label->text()) + 2;
    // Only a new text width calls for a new layout, since arrange() uses nothing else about the
    // text.
    if (textWidth != m_labelTextWidth) {
        m_labelTextWidth = textWidth;
        layoutParts();
    }
}

int FindBarView::rowHeight() const
{
    return std::max({m_field->sizeHint().height(), FindBarButton::side, iconSize});
}

QSize FindBarView::sizeHint() const
{
    // The margin above the surface is part of the bar: a host that gives the bar its size
    // hint at its top edge shows all of it.
    return {idealWidth(matchLabelWidth()), topMargin + rowHeight() + 2 * verticalInset};
}

void FindBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
    // The bar lies over the top of the editor: the page keeps its height clear.
    if (m_find)
        m_find->setBarHeight(height());
}

void FindBarView::layoutParts()
{
    const Geometry parts = arrange(size(), matchLabelWidth(), m_labelTextWidth);
    // Hiding on an empty rectangle keeps parts left out of the narrow layout from taking clicks or
    // showing at a stale place.
    const auto place = [](QWidget *part, const QRect &frame) {
        part->setGeometry(frame);
        part->setVisible(!frame.isEmpty());
    };
    place(m_icon, parts.icon);
    m_field->setGeometry(parts.field); // never hidden: it may hold the keyboard focus
    place(m_label, parts.label);
    place(m_previous, parts.previous);
    place(m_next, parts.next);
    m_close->setGeometry(parts.close);
}

void FindBarView::placeInParent()
{
    // m_parent records where the event filter sits, so the calls from the constructor and from
    // ParentChange do not install it twice on the same parent.
    if (m_parent == parentWidget())
        return;
    if (m_parent)
        m_parent->removeEventFilter(this);
    m_parent = parentWidget();
    if (!m_parent)
        return;
    m_parent->installEventFilter(this);
    placeIn(m_parent->size());
    // Keeps the bar above the siblings that were already in the parent.
    raise();
}

void FindBarView::placeIn(QSize parentSize)
{
    // Asks for the maximum width, not the ideal one, so the field grows up to its limit when the
    // parent has room. A change of size leads through resizeEvent() to the layout and the reported
    // bar height.
    setGeometry(frameInParent(parentSize, maximumWidth(matchLabelWidth()), sizeHint().height()));
}

void FindBarView::colourSecondaryParts()
{
    // Follows the palette the bar ends up with in its (themed) window: the count stays
    // readable in dark themes.
    const QColor secondaryColour = Platform::SemanticColors::secondaryLabel(palette());
    // The changed palette goes to the child labels, not to the bar itself, so handling
    // PaletteChange does not set off another one here.
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, secondaryColour);
    m_icon->setPalette(secondary);
    // The colour is part of the pixmap, so the icon has to be rendered again for each palette.
    m_icon->setPixmap(Platform::SymbolIcons::pixmap(QStringLiteral("magnifyingglass"), 12, secondaryColour,
                                                    devicePixelRatioF()));
    m_label->setPalette(secondary);
}

bool FindBarView::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        colourSecondaryParts();
    // A bar made without a parent, as FindBarPlugin does, gets its place here once it is put into
    // one.
    if (event->type() == QEvent::ParentChange)
        placeInParent();
    return QWidget::event(event);
}

bool FindBarView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        placeIn(m_parent->size());
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        // Return's direction comes from the key press that submits.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt has separate codes for the main and the keypad key. Either one overwrites the flag,
        // so a plain Return after Shift+Return steps forward again.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            m_submitWithShift = key->modifiers().testFlag(Qt::ShiftModifier);
    }
    // The base class returns false, so the parent and the field still receive their events.
    return QWidget::eventFilter(watched, event);
}

void FindBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
    // widget; the strip of topMargin above stays unpainted.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, topMargin + 0.5, -0.5, -0.5);
    // Half the height makes both ends semicircles: a height of 31 gives a radius of 15.5.
    const qreal radius = capsule.height() / 2;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, surfaceColor(palette()));
    QColor border = Platform::SemanticColors::label(palette());
    border.setAlphaF(0.12f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

} // namespace Markloom

/*
 * Paints one theme as a button in the theme's own colours and turns clicks and menu choices into
 * request signals. The row changes neither the theme nor the selection itself; whoever listens to
 * the signals does that. Painting goes from the background to the border, then the bars on the
 * left, and last the checkmark and the name, which share the space that is left.
 */
#include "Features/Settings/ThemeListRow.h"

#include "Core/Theme/ThemePreviewStyle.h"
#include "Features/Settings/SettingsMetrics.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace Tessaryn {

namespace {
constexpr int rowHeight = 38;
}

// The theme, the selected state and the menu items are set here and have no setters, so showing a
// change takes a new row.
ThemeListRow::ThemeListRow(EditorTheme theme, bool isSelected, MenuItems items, QWidget *parent)
    : QAbstractButton(parent)
    , m_theme(std::move(theme))
    , m_selected(isSelected)
    , m_items(items)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_theme.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ThemeListRow::selectRequested);
}

QSize ThemeListRow::sizeHint() const
{
    return {200, rowHeight};
}

QSize ThemeListRow::minimumSizeHint() const
{
    return {80, rowHeight};
}

// The actions emit this row's signals, whichever widget is the menu's parent.
QMenu *ThemeListRow::makeContextMenu(QWidget *parent) const
{
    auto *menu = new QMenu(parent);
    menu->addAction(tr("Duplicate"), this, &ThemeListRow::duplicateRequested);
    if (m_items.rename)
        menu->addAction(tr("Rename"), this, &ThemeListRow::renameRequested);
    if (m_items.remove) {
        menu->addSeparator();
        QAction *remove = menu->addAction(tr("Delete"), this, &ThemeListRow::deleteRequested);
        remove->setProperty("destructive", true);
    }
    return menu;
}

void ThemeListRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeContextMenu(this);
    // Without this, each right click would leave another menu behind as a child of the row.
    // popup() returns at once, so the menu cannot simply be deleted here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ThemeListRow::paintEvent(QPaintEvent *)
{
    using namespace ThemePreviewStyle;
    const auto &vars = m_theme.variables;
    const QColor background = colorOf(vars, QStringLiteral("--bg-color"), QStringLiteral("#ffffff"), Qt::white);
    const QColor text = colorOf(vars, QStringLiteral("--text-color"), QStringLiteral("#1a1a1a"), Qt::black);
    const QColor secondary = colorOf(vars, QStringLiteral("--text-secondary"), QStringLiteral("#666666"), Qt::gray);
    const QColor link = colorOf(vars, QStringLiteral("--link-color"), QStringLiteral("#0066cc"), Qt::blue);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());

    // Background and its border, drawn inside the shape.
    QPainterPath shape;
    shape.addRoundedRect(bounds, 8, 8);
    painter.fillPath(shape, background);
    // The outline takes its colour from the widget's palette and not from the theme that fills the
    // row.
    QColor border = Platform::SemanticColors::secondaryLabel(palette());
    qreal borderWidth = 0.5;
    if (m_selected) {
        border = Platform::SemanticColors::accent(palette());
        borderWidth = 2;
    } else {
        border.setAlphaF(0.25f);
    }
    painter.setPen(QPen(border, borderWidth));
    // A pen is centred on its path, so the path moves in by half the width to keep the stroke
    // inside the shape. The selected width of 2 gives an inset of 1 and a corner radius of 7; the
    // plain 0.5 gives 0.25 and 7.75.
    const qreal inset = borderWidth / 2;
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), 8 - inset, 8 - inset);

    // Colour bars, stacked with 3 between them and centred vertically.
    const qreal barsHeight = 4 + 3 + 3 + 3 + 3;
    // The bars and their gaps take 16, so in a row 38 high they start at 11. The three bars then
    // cover 11 to 15, 18 to 21 and 24 to 27, with 11 left below.
    qreal y = (bounds.height() - barsHeight) / 2;
    painter.setPen(Qt::NoPen);
    auto bar = [&](qreal width, qreal height, qreal radius, const QColor &colour) {
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(10, y, width, height), radius, radius);
        y += height + 3;
    };
    bar(32, 4, 1.5, text);
    bar(24, 3, 1, secondary);
    bar(18, 3, 1, link);

    // Name (and checkmark) at the trailing edge.
    qreal right = bounds.width();
    if (m_selected) {
        const int checkSize = SettingsMetrics::pixels(9) + 2;
        QColor checkColour = text;
        checkColour.setAlphaF(0.6f);
        const QPixmap check = Platform::SymbolIcons::pixmap(QStringLiteral("checkmark"), checkSize, checkColour,
                                                            devicePixelRatioF());
        // The checkmark's room is taken even when its pixmap is null, so the name does not shift.
        // With a size of 11, the name in a row 200 wide ends at 177 when selected and at 190
        // otherwise.
        right -= 8 + checkSize;
        if (!check.isNull())
            painter.drawPixmap(QPointF(right, (bounds.height() - checkSize) / 2), check);
        right -= 4;
    } else {
        right -= 10;
    }
    QFont nameFont = font();
    SettingsMetrics::setSize(nameFont, 11);
    nameFont.setWeight(QFont::Medium);
    painter.setFont(nameFont);
    painter.setPen(text);
    // The left inset, the longest bar and a gap make 48.
    const qreal left = 10 + 32 + 6;
    // In a very narrow row the right end can fall left of 48, and the width is then held at zero.
    const QRectF nameRect(left, 0, std::max<qreal>(0, right - left), bounds.height());
    const QString name = QFontMetrics(nameFont).elidedText(m_theme.name, Qt::ElideRight, int(nameRect.width()));
    painter.drawText(nameRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, name);
}

} // namespace Tessaryn

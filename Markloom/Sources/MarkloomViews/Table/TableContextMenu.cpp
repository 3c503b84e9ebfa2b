/*
 * Builds the table commands as widget rows and puts them into a menu. rows() describes the content
 * as plain data, metrics() derives one shared geometry from the measured titles, and
 * paletteItems() combines both into widgets wrapped in menu actions. insertPaletteItems() then
 * places those actions ahead of what the menu already holds. Nothing is kept between calls, so the
 * active alignment is fixed when the items are built.
 */
#include "MarkloomViews/Table/TableContextMenu.h"

#include "MarkloomViews/Table/PaletteHoverButton.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>
#include <cmath>

namespace Markloom {

namespace {

QFont titleFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

} // namespace

QList<TableContextMenu::Row> TableContextMenu::rows(const QString &alignment)
{
    const QColor red = Platform::SemanticColors::systemRed();
    // The second string of each button is its command identifier. It ends up as the button's
    // object name, which TablePalettePlugin passes on to the table, so it must not be translated
    // or reworded like the labels.
    return {
        {tr("Align"),
         {{QStringLiteral("text.alignleft"), QStringLiteral("alignLeft"), tr("Align Left"), alignment == u"left", {}},
          {QStringLiteral("text.aligncenter"), QStringLiteral("alignCenter"), tr("Align Center"), alignment == u"center", {}},
          {QStringLiteral("text.alignright"), QStringLiteral("alignRight"), tr("Align Right"), alignment == u"right", {}}}},
        {tr("Row"),
         {{QStringLiteral("arrow.up.to.line"), QStringLiteral("addRowBefore"), tr("Add Row Above"), false, {}},
          {QStringLiteral("arrow.down.to.line"), QStringLiteral("addRowAfter"), tr("Add Row Below"), false, {}},
          {QStringLiteral("trash"), QStringLiteral("deleteRow"), tr("Delete Row"), false, red}}},
        {tr("Column"),
         {{QStringLiteral("arrow.left.to.line"), QStringLiteral("addColBefore"), tr("Add Column Before"), false, {}},
          {QStringLiteral("arrow.right.to.line"), QStringLiteral("addColAfter"), tr("Add Column After"), false, {}},
          {QStringLiteral("trash"), QStringLiteral("deleteCol"), tr("Delete Column"), false, red}}},
        {tr("Table"), {{QStringLiteral("trash"), QStringLiteral("deleteTable"), tr("Delete Table"), false, red}}},
    };
}

TableContextMenu::Metrics TableContextMenu::metrics(const QList<qreal> &titleWidths)
{
    qreal widest = 0;
    for (qreal width : titleWidths)
        widest = qMax(widest, width);
    Metrics metrics;
    // Rounding up keeps a fractional title width from being cut off. Widths of 40.2 and 60.3 give
    // a title column of 61; an empty list gives the minimum of 52.
    metrics.titleWidth = qMax(int(std::ceil(widest)), minimumTitleWidth);
    // The 12 is the left margin that paletteItems() also uses for the title's x position, and the
    // 8 is the gap before the buttons. A title width of 61 puts the first button at 81.
    metrics.buttonsStart = metrics.titleWidth + 12 + 8;
    // Three buttons take 2 * 34 + 32 = 100 pixels, followed by a right margin of 12, so a start of
    // 81 gives a row width of 193. A change to buttonStride, buttonSide or the number of buttons
    // must be carried over to this 100.
    metrics.rowWidth = metrics.buttonsStart + 100 + 12;
    return metrics;
}

QList<QWidgetAction *> TableContextMenu::paletteItems(const QString &alignment, const Action &action, QObject *owner)
{
    // The same font measures the titles here and draws them below; if the two differed, the shared
    // column width would no longer fit.
    const QFont font = titleFont();
    const QFontMetricsF fontMetrics(font);
    const QList<Row> palette = rows(alignment);
    QList<qreal> titleWidths;
    for (const Row &row : palette)
        titleWidths << fontMetrics.horizontalAdvance(row.label);
    const Metrics sizes = metrics(titleWidths);
    // This is the highest ratio among the screens, so the symbols are rendered sharply enough for
    // whichever one the menu opens on.
    const qreal pixelRatio = qApp->devicePixelRatio();

    QList<QWidgetAction *> items;
    for (const Row &row : palette) {
        auto *view = new QWidget;
        view->setFixedSize(sizes.rowWidth, sizes.rowHeight);

        auto *title = new QLabel(row.label, view);
        title->setFont(font);
        QPalette secondary = title->palette();
        secondary.setColor(QPalette::WindowText, Platform::SemanticColors::secondaryLabel(secondary));
        title->setPalette(secondary);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int titleHeight = title->sizeHint().height();
        title->setGeometry(12, (sizes.rowHeight - titleHeight) / 2, sizes.titleWidth, titleHeight);

        for (qsizetype i = 0; i < row.buttons.size(); ++i) {
            const ButtonInfo &info = row.buttons.at(i);
            auto *button = new PaletteHoverButton(view);
            // The stride of 34 leaves 2 pixels between buttons, and the y of 2 centres a 32-pixel
            // button in the 36-pixel row.
            button->setGeometry(sizes.buttonsStart + buttonStride * int(i), 2, buttonSide, buttonSide);
            button->setObjectName(info.action);
            button->setToolTip(info.label);
            button->setAccessibleName(info.label);
            button->setAccentWhenActive(info.active);
            // White on the accent; the tint or the ordinary symbol colour otherwise.
            const QColor colour = info.active ? QColor(Qt::white)
                                  : info.tint ? *info.tint
                                              : Platform::SemanticColors::label(button->palette());
            const QPixmap symbol = Platform::SymbolIcons::pixmap(info.symbol, 13, colour, pixelRatio);
            // Without a pixmap the button stays empty but can still be clicked, and it keeps its
            // tooltip and accessible name.
            if (!symbol.isNull()) {
                button->setIcon(QIcon(symbol));
                button->setIconSize(QSize(13, 13));
            }
            // The lambda holds its own copy of the callback, because the caller's reference may be
            // gone by the time of a click.
            QObject::connect(button, &QAbstractButton::clicked, button, [action, button] {
                if (action)
                    action(button);
            });
        }

        auto *item = new QWidgetAction(owner);
        // The action takes ownership of the row widget, which had no parent until now; the action
        // itself belongs to the owner.
        item->setDefaultWidget(view);
        items << item;
    }
    return items;
}

void TableContextMenu::insertPaletteItems(QMenu *menu, const QString &alignment, const Action &action)
{
    const QList<QWidgetAction *> items = paletteItems(alignment, action, menu);
    // This stays the insertion point for the whole loop, so the rows keep their order. In an empty
    // menu it is null, and inserting before null appends.
    QAction *before = menu->actions().value(0);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            menu->insertSeparator(before);
        menu->insertAction(before, items.at(i));
    }
    menu->insertSeparator(before);
}

} // namespace Markloom

/*
 * Follows the table palette from its plain data to its clicks: rows and metrics are computed
 * without widgets, then laid out as menu items, then put into a context menu and clicked. Messages
 * posted into a fake editor set two separate states in the table plugin, one for the mouse and one
 * for the caret, and the palette goes by the mouse's. A click passes from the button through the
 * palette plugin to the table plugin and ends as a recorded page call. The table plugin is made
 * and installed first, since the palette plugin is built on it.
 */
#include "MarkloomTestSupport/FakeEditor.h"

#include "Markloom/Table/TablePlugin.h"
#include "MarkloomViews/Table/PaletteHoverButton.h"
#include "MarkloomViews/Table/TableContextMenu.h"
#include "MarkloomViews/Table/TablePalettePlugin.h"
#include "Platform/SemanticColors.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

using namespace Markloom;

// Lets these types travel in a QVariant, as the values of Qt Test's data columns do. The macro
// specialises a Qt template, so it must stand outside any namespace and ahead of the tests that
// use the types.
Q_DECLARE_METATYPE(TableContextMenu::Metrics)
Q_DECLARE_METATYPE(PageCall)

namespace {

// A table plugin and its context-menu palette on a fake editor.
struct TableEditor {
    FakeEditor editor;
    std::shared_ptr<TablePlugin> table = std::make_shared<TablePlugin>();
    // Takes the table plugin declared above, so the two members must keep this order.
    std::shared_ptr<TablePalettePlugin> palette = std::make_shared<TablePalettePlugin>(table);

    TableEditor()
    {
        editor.context.install(table);
        editor.context.install(palette);
    }
};

// Writes a menu as a list of strings so that its whole order can be compared at once. A palette
// row has no text and is named after the first button found in it, as in "palette:alignLeft"; a
// widget action without such a button would break this, as the result of the search is used
// unchecked.
QStringList layoutOf(const QMenu &menu)
{
    QStringList layout;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            layout << "-";
        else if (auto *palette = qobject_cast<QWidgetAction *>(action))
            layout << "palette:" + palette->defaultWidget()->findChild<PaletteHoverButton *>()->objectName();
        else
            layout << action->text();
    }
    return layout;
}

// findChildren() returns siblings in the order they were added to their parent, and the geometry
// test counts on that being left to right.
QList<PaletteHoverButton *> buttonsOf(QWidgetAction *item)
{
    return item->defaultWidget()->findChildren<PaletteHoverButton *>();
}

} // namespace

class TableTests : public QObject {
    Q_OBJECT
private slots:
    void paletteRows_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QString>("active");
        QTest::newRow("left") << "left" << "alignLeft";
        QTest::newRow("center") << "center" << "alignCenter";
        QTest::newRow("right") << "right" << "alignRight";
        // The alignment is matched with its case: "Center" is not "center", so no button is
        // active. An empty second column stands for that.
        QTest::newRow("capitalised") << "Center" << "";
        QTest::newRow("empty") << "" << "";
    }

    void paletteRows()
    {
        QFETCH(QString, alignment);
        QFETCH(QString, active);
        const QList<TableContextMenu::Row> rows = TableContextMenu::rows(alignment);
        QStringList titles;
        QStringList actions;
        QStringList activeActions;
        QStringList tinted;
        // The rows are flattened into plain lists, so one comparison each covers the titles, the
        // order of the actions, the active button and the tinted ones.
        for (const TableContextMenu::Row &row : rows) {
            titles << row.label;
            for (const TableContextMenu::ButtonInfo &button : row.buttons) {
                actions << button.action;
                if (button.active)
                    activeActions << button.action;
                // The tint is optional; the three delete actions have it, and they share the red
                // and the trash symbol.
                if (button.tint) {
                    QCOMPARE(*button.tint, Platform::SemanticColors::systemRed());
                    QCOMPARE(button.symbol, u"trash");
                    tinted << button.action;
                }
            }
        }
        QCOMPARE(titles, (QStringList{"Align", "Row", "Column", "Table"}));
        QCOMPARE(actions, (QStringList{"alignLeft", "alignCenter", "alignRight", "addRowBefore", "addRowAfter", "deleteRow",
                                       "addColBefore", "addColAfter", "deleteCol", "deleteTable"}));
        QCOMPARE(activeActions, active.isEmpty() ? QStringList() : QStringList{active});
        QCOMPARE(tinted, (QStringList{"deleteRow", "deleteCol", "deleteTable"}));
        // The action says "Before" while the user reads "Above"; renaming one must not change the
        // other.
        QCOMPARE(rows.at(1).buttons.at(0).label, u"Add Row Above");
    }

    void paletteMetrics_data()
    {
        QTest::addColumn<QList<qreal>>("titleWidths");
        QTest::addColumn<TableContextMenu::Metrics>("metrics");
        // Titles up to 44 wide stay under the minimum column of 52. The buttons start 20 further
        // on at 72, and three of 32 with gaps of 2 end at 172, which leaves 12 to the row's width
        // of 184.
        QTest::newRow("short titles") << QList<qreal>{20, 31.5, 44} << TableContextMenu::Metrics{52, 72, 184, 36};
        QTest::newRow("no titles") << QList<qreal>{} << TableContextMenu::Metrics{52, 72, 184, 36};
        // 60.2 is over the minimum and is rounded up to 61, so that the title is not cut. The
        // start of the buttons and the row's width move by the same 9, to 81 and 193.
        QTest::newRow("a long title") << QList<qreal>{20, 60.2} << TableContextMenu::Metrics{61, 81, 193, 36};
    }

    void paletteMetrics()
    {
        QFETCH(QList<qreal>, titleWidths);
        QTEST(TableContextMenu::metrics(titleWidths), "metrics");
    }

    void paletteItemsAreLaidOutRows()
    {
        QMenu menu;
        const QList<QWidgetAction *> items = TableContextMenu::paletteItems(QStringLiteral("center"), {}, &menu);
        QCOMPARE(items.size(), 4);
        QList<qreal> widths;
        // Text widths depend on the fonts of the machine, so the expected metrics are computed
        // from the same 11 pixel font and not written down as numbers.
        QFont font = QApplication::font();
        font.setPixelSize(11);
        for (const char *title : {"Align", "Row", "Column", "Table"})
            widths << QFontMetricsF(font).horizontalAdvance(title);
        const TableContextMenu::Metrics metrics = TableContextMenu::metrics(widths);
        QStringList active;
        for (QWidgetAction *item : items) {
            // The items are children of the menu, which therefore deletes them.
            QCOMPARE(item->parent(), &menu);
            QVERIFY(item->text().isEmpty());
            QCOMPARE(item->defaultWidget()->size(), QSize(metrics.rowWidth, 36)); // one button or three
            const QList<PaletteHoverButton *> buttons = buttonsOf(item);
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                // Buttons are 32 wide and set 34 apart, so the second starts at buttonsStart + 34.
                // With 2 above and below they fill the row's height of 36.
                QCOMPARE(buttons.at(i)->geometry(), QRect(metrics.buttonsStart + 34 * int(i), 2, 32, 32));
                QCOMPARE(buttons.at(i)->toolTip(), buttons.at(i)->accessibleName());
                if (buttons.at(i)->accentWhenActive())
                    active << buttons.at(i)->objectName();
            }
        }
        QCOMPARE(active, QStringList{"alignCenter"});
        QCOMPARE(buttonsOf(items.at(3)).size(), 1);
    }

    void hoverAndActiveBackgrounds()
    {
        const QPalette palette(Qt::black, Qt::white);
        // Active wins over hover: the accent stays the same whether or not the pointer is on the
        // button.
        QCOMPARE(PaletteHoverButton::backgroundColor(true, false, palette), Platform::SemanticColors::accent(palette));
        QCOMPARE(PaletteHoverButton::backgroundColor(true, true, palette), Platform::SemanticColors::accent(palette));
        QCOMPARE(PaletteHoverButton::backgroundColor(false, true, palette), Platform::SemanticColors::quaternaryLabel(palette));
        // An empty optional means that nothing is painted behind the button, which differs from
        // painting some neutral colour.
        QCOMPARE(PaletteHoverButton::backgroundColor(false, false, palette), std::nullopt);
        QCOMPARE(PaletteHoverButton::backgroundRect(QRect(0, 0, 32, 32)), QRectF(2, 2, 28, 28));

        PaletteHoverButton button;
        button.resize(32, 32);
        // The events are made by hand and sent directly, so the result does not depend on where
        // the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.isHovered());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(!button.isHovered());
    }

    void pageReportsMoveTheState()
    {
        TableEditor editor;
        TablePlugin &table = *editor.table;
        // Both alignments read "left" before the page has reported anything.
        QCOMPARE(table.mouseCurrentColumnAlignment(), u"left");
        QCOMPARE(table.caretCurrentColumnAlignment(), u"left");
        QSignalSpy mouse(&table, &TablePlugin::mouseInTableChanged);

        editor.editor.post("tableHover", {{"inTable", true}, {"alignment", "center"}});
        QVERIFY(table.mouseInTable());
        QCOMPARE(table.mouseCurrentColumnAlignment(), u"center");
        editor.editor.post("tableHover", {{"inTable", true}}); // the alignment stays
        QCOMPARE(table.mouseCurrentColumnAlignment(), u"center");
        // The second report repeated inTable as true, so the signal came once, for the change from
        // false to true.
        QCOMPARE(mouse.size(), 1);
        // An alignment of the wrong kind discards the whole report, so inTable stays true. The
        // next one lacks inTable, and its alignment is not taken either.
        editor.editor.post("tableHover", {{"inTable", false}, {"alignment", 3}}); // dropped
        editor.editor.post("tableHover", {{"alignment", "right"}});                // dropped
        QVERIFY(table.mouseInTable());
        QCOMPARE(table.mouseCurrentColumnAlignment(), u"center");

        editor.editor.post("selectionChange", {{"from", 3}, {"to", 3}, {"inTable", true}, {"tableAlignment", "right"}});
        QVERIFY(table.caretInTable());
        QCOMPARE(table.caretCurrentColumnAlignment(), u"right");
        editor.editor.post("selectionChange", {{"from", 3}, {"to", 3}}); // no inTable: unchanged
        QVERIFY(table.caretInTable());
        editor.editor.post("selectionChange", {{"from", 9}, {"to", 9}, {"inTable", false}});
        QVERIFY(!table.caretInTable());
        // Leaving the table keeps the last alignment; it is not set back to "left".
        QCOMPARE(table.caretCurrentColumnAlignment(), u"right");
        QCOMPARE(table.mouseCurrentColumnAlignment(), u"center"); // the two are apart
    }

    void contextMenuGetsThePaletteInsideATable()
    {
        TableEditor editor;
        QMenu outside;
        outside.addAction("Copy");
        // No hover in a table has been reported yet, so the menu must come back as it was, without
        // even a separator.
        editor.editor.context.dispatchContextMenu(&outside);
        QCOMPARE(layoutOf(outside), QStringList{"Copy"});

        editor.editor.post("tableHover", {{"inTable", true}, {"alignment", "center"}});
        editor.editor.post("selectionChange", {{"inTable", true}, {"tableAlignment", "right"}}); // the caret plays no part
        QMenu menu;
        menu.addAction("Copy");
        menu.addAction("Paste");
        editor.editor.context.dispatchContextMenu(&menu);
        // The palette goes ahead of the entries already there, with a separator between its rows
        // and one more before "Copy".
        QCOMPARE(layoutOf(menu), (QStringList{"palette:alignLeft", "-", "palette:addRowBefore", "-", "palette:addColBefore",
                                              "-", "palette:deleteTable", "-", "Copy", "Paste"}));
        const auto *align = qobject_cast<QWidgetAction *>(menu.actions().at(0));
        QStringList active;
        for (PaletteHoverButton *button : buttonsOf(const_cast<QWidgetAction *>(align)))
            if (button->accentWhenActive())
                active << button->objectName();
        // The mouse's column is centred and the caret's is aligned right; the button shown as
        // active is the mouse's.
        QCOMPARE(active, QStringList{"alignCenter"});

        QMenu empty; // into an empty menu: the palette and one separator
        editor.editor.context.dispatchContextMenu(&empty);
        // Four rows, three separators between them and one after the last: 4 + 3 + 1 = 8.
        QCOMPARE(empty.actions().size(), 8);
    }

    void paletteClicks_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QList<PageCall>>("calls");
        QTest::addColumn<QString>("alignment");
        // The alignment column is the state after the click. The align buttons change it from the
        // starting "center"; the other actions must leave it alone.
        QTest::newRow("align right") << "alignRight" << QList<PageCall>{{"tableSetAlign", {"right"}}} << "right";
        QTest::newRow("align left") << "alignLeft" << QList<PageCall>{{"tableSetAlign", {"left"}}} << "left";
        QTest::newRow("add row above") << "addRowBefore" << QList<PageCall>{{"tableAddRowBefore", {}}} << "center";
        QTest::newRow("add row below") << "addRowAfter" << QList<PageCall>{{"tableAddRowAfter", {}}} << "center";
        QTest::newRow("add column before") << "addColBefore" << QList<PageCall>{{"tableAddColBefore", {}}} << "center";
        QTest::newRow("add column after") << "addColAfter" << QList<PageCall>{{"tableAddColAfter", {}}} << "center";
        QTest::newRow("delete row") << "deleteRow" << QList<PageCall>{{"tableDeleteRow", {}}} << "center";
        QTest::newRow("delete column") << "deleteCol" << QList<PageCall>{{"tableDeleteCol", {}}} << "center";
        QTest::newRow("delete table") << "deleteTable" << QList<PageCall>{{"tableDeleteTable", {}}} << "center";
        QTest::newRow("unknown") << "mergeCells" << QList<PageCall>{} << "center";
    }

    // A click on a palette button (or one named like it) in an open context menu.
    void paletteClicks()
    {
        QFETCH(QString, identifier);
        TableEditor editor;
        // The hover report is what brings the palette into the menu. Mouse and caret both start at
        // "center", so a click that moved just one of them would show.
        editor.editor.post("tableHover", {{"inTable", true}, {"alignment", "center"}});
        editor.editor.post("selectionChange", {{"inTable", true}, {"tableAlignment", "center"}});
        QMenu menu;
        menu.addAction("Copy");
        editor.editor.context.dispatchContextMenu(&menu);
        // popup() returns at once, where exec() would block here until the menu closed.
        menu.popup(QPoint(50, 50));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));

        PaletteHoverButton *button = menu.findChild<PaletteHoverButton *>(identifier);
        if (!button) { // a button the palette does not have, in the palette's place
            button = menu.findChild<PaletteHoverButton *>(QStringLiteral("addRowBefore"));
            // Renaming a real button shows that the action is looked up by the object name at the
            // time of the click; an unknown name calls nothing on the page, yet the menu still
            // closes.
            button->setObjectName(identifier);
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QTEST(editor.editor.calls(), "calls");
        // The fake editor has sent no new report since the click, so a changed alignment comes
        // from the plugin itself.
        QTEST(editor.table->mouseCurrentColumnAlignment(), "alignment");
        QTEST(editor.table->caretCurrentColumnAlignment(), "alignment");
        // Waits for the menu to close, as that need not be done by the time the click returns.
        QTRY_VERIFY(!menu.isVisible());
    }

    void otherSenders()
    {
        TableEditor editor;
        QAction item;
        editor.palette->performTableAction(&item); // no represented identifier
        // Data that is a number is not taken as an identifier, even though a QVariant could turn
        // it into a string.
        item.setData(5);
        editor.palette->performTableAction(&item);
        // A fitting object name on a plain QObject is not enough: the identifier comes from a
        // palette button's name or from an action's data. A null sender is ignored too.
        QObject other;
        other.setObjectName("deleteRow");
        editor.palette->performTableAction(&other);
        editor.palette->performTableAction(nullptr);
        QVERIFY(editor.editor.calls().isEmpty());
        // The same action works once its data is a known identifier, which shows that it was the
        // data and not the kind of sender that held it back before.
        item.setData(QStringLiteral("deleteRow"));
        editor.palette->performTableAction(&item);
        QCOMPARE(editor.editor.calls(), (QList<PageCall>{{"tableDeleteRow", {}}}));

        // Without a page the alignment still shows at once.
        TablePlugin detached;
        // Not installed in a context, so there is no page to call: setAlign() still records the
        // alignment for mouse and caret, and deleteTable() must pass without effect on either.
        detached.setAlign(QStringLiteral("center"));
        detached.deleteTable();
        QCOMPARE(detached.mouseCurrentColumnAlignment(), u"center");
        QCOMPARE(detached.caretCurrentColumnAlignment(), u"center");
    }
};

// As the object is created without a parent, whoever calls this has to delete it.
QObject *makeTableTests() { return new TableTests; }

#include "TableTests.moc"

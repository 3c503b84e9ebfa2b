/*
 * Checks the sizes and positions of row labels and section headers, and how a header's button
 * behaves. The layout functions are called directly with numbers and need no window. The header
 * button depends on state: painting a hovered header records an anchor, made of the view and the
 * button's rectangle, and pressing or asking for a tool tip then relies on it. Tests of the button
 * therefore paint first.
 */
#include "IconViewTests.h"

#include "ZorvelWorkspaceViews/Plugins/FileSectionHeader.h"
#include "ZorvelWorkspaceViews/FileRowLabel.h"

#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWidget>

using namespace Zorvel;

// Makes the enum known to Qt's type system so it can be a column of a test table. The macro must
// stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(Zorvel::DisplayIcon::Kind)

namespace {

// Fills in what an item view would normally supply. The widget matters most, since the header
// remembers it as the view of its anchor.
QStyleOptionViewItem headerOption(const QRect &rect, const QWidget *widget)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.widget = widget;
    option.font = QFont();
    option.palette = QPalette();
    return option;
}

// Paints into a throwaway image, large enough for the 200 by 20 rows used here. No pixel is
// checked; callers want the effect painting has on the header's anchor.
void paint(const FileSectionHeader &header, const QStyleOptionViewItem &option, bool hovered)
{
    QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    header.paint(&painter, option, hovered);
}

} // namespace

void IconViewTests::rowLabelMetrics_data()
{
    using Kind = DisplayIcon::Kind;
    using Scale = FileRowLabel::SymbolScale;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("frameHeight");   // 0: natural height
    QTest::addColumn<qreal>("emojiPoints");  // 0: not text
    QTest::addColumn<int>("scale");          // -1: not a symbol
    QTest::newRow("emoji on a file") << Kind::emoji << false << 16 << 0 << 11.0 << -1;
    QTest::newRow("emoji on a folder") << Kind::emoji << true << 18 << 0 << 13.0 << -1;
    // A symbol on a file gets a frame of 14, narrower than the 16 of an emoji or image; on a
    // folder the three kinds share 18.
    QTest::newRow("symbol on a file") << Kind::sfSymbol << false << 14 << 0 << 0.0 << int(Scale::small);
    QTest::newRow("symbol on a folder") << Kind::sfSymbol << true << 18 << 0 << 0.0 << int(Scale::medium);
    QTest::newRow("image on a file") << Kind::image << false << 16 << 16 << 0.0 << -1;
    QTest::newRow("image on a folder") << Kind::image << true << 18 << 18 << 0.0 << -1;
}

void IconViewTests::rowLabelMetrics()
{
    QFETCH(DisplayIcon::Kind, kind);
    QFETCH(bool, isDirectory);
    QFETCH(int, frameWidth);
    QFETCH(int, frameHeight);
    QFETCH(qreal, emojiPoints);
    QFETCH(int, scale);
    const FileRowLabel::IconMetrics metrics = FileRowLabel::iconMetrics(kind, isDirectory);
    QCOMPARE(metrics.frameWidth, frameWidth);
    QCOMPARE(metrics.frameHeight.value_or(0), frameHeight);
    QCOMPARE(metrics.emojiPointSize.value_or(0), emojiPoints);
    QCOMPARE(metrics.symbolScale ? int(*metrics.symbolScale) : -1, scale);
}

void IconViewTests::rowLabelLayoutKeepsTheTitleInPlace()
{
    const QRect row(10, 0, 200, 24);
    // An image is stretched to its square frame, whatever its own shape.
    const auto image = FileRowLabel::layout(row, FileRowLabel::iconMetrics(DisplayIcon::Kind::image, false), 99);
    // The frame is centred in the row: (24 - 16) / 2 = 4 from the top. The 99 passed as the last
    // argument has no influence on an image.
    QCOMPARE(image.iconFrame, QRect(10, 4, 16, 16));
    QCOMPARE(image.title.left(), 10 + 16 + FileRowLabel::spacing);
    // A symbol's frame keeps its width whether or not the symbol draws.
    const auto symbol = FileRowLabel::layout(row, FileRowLabel::iconMetrics(DisplayIcon::Kind::sfSymbol, true), 15);
    QCOMPARE(symbol.iconFrame.width(), 18);
    QCOMPARE(symbol.title.left(), 10 + 18 + FileRowLabel::spacing);
    // The title takes all the remaining width, up to the row's last pixel: 10 + 200 - 1 = 209.
    QCOMPARE(symbol.title.right(), row.right());
}

void IconViewTests::headerLayout_data()
{
    QTest::addColumn<int>("iconWidth");   // -1: no icon
    QTest::addColumn<int>("titleWidth");
    QTest::addColumn<bool>("showsButton");
    QTest::addColumn<QRect>("title");
    QTest::addColumn<QRect>("button");
    // A default QRect stands for "no button", matching the value_or in the test.
    const QRect none;
    // Bounds 0..199 wide: the trailing inset leaves 196; the button's 16 end there.
    QTest::newRow("no icon: starts with the title") << -1 << 50 << false << QRect(0, 0, 50, 20) << none;
    // The title starts at 20: the icon's 16 plus a gap of 4.
    QTest::newRow("image icon") << 16 << 50 << false << QRect(20, 0, 50, 20) << none;
    // Without a button the title must end 8 before the inset edge: 196 - 8 = 188, less the 20
    // where it starts, leaves 168 of the 500 it wants.
    QTest::newRow("long title, no button") << 16 << 500 << false << QRect(20, 0, 196 - 8 - 20, 20) << none;
    // The button starts at 196 - 16 = 180 and the title keeps 12 away from it, which leaves 180 -
    // 12 - 20 = 148. Vertically the button is centred: (20 - 16) / 2 = 2.
    QTest::newRow("long title, button") << 16 << 500 << true << QRect(20, 0, 180 - 12 - 20, 20) << QRect(180, 2, 16, 16);
    // A title that fits keeps its own width and is not stretched towards the button.
    QTest::newRow("short title, button") << -1 << 30 << true << QRect(0, 0, 30, 20) << QRect(180, 2, 16, 16);
}

void IconViewTests::headerLayout()
{
    QFETCH(int, iconWidth);
    QFETCH(int, titleWidth);
    QFETCH(bool, showsButton);
    QFETCH(QRect, title);
    QFETCH(QRect, button);
    const auto placed = FileSectionHeader::layout(QRect(0, 0, 200, 20),
                                                  iconWidth < 0 ? std::nullopt : std::optional<int>(iconWidth),
                                                  titleWidth, showsButton);
    QCOMPARE(placed.icon.has_value(), iconWidth >= 0);
    QCOMPARE(placed.title, title);
    QCOMPARE(placed.button.value_or(QRect()), button);
}

void IconViewTests::headerTitleIsNotCutWhenItFits_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<qreal>("pointSize");
    // Five titles at three sizes give fifteen rows. The fractional size and the mix of narrow,
    // wide and accented letters are there to bring out rounding errors in the measured width.
    for (const QString &title : {QStringLiteral("notes"), QStringLiteral("Projects"), QStringLiteral("ill"),
                                 QStringLiteral("Wwmm Journal 2024"), QString::fromUtf8("Überblick äöü")})
        for (const qreal size : {11.0, 11.5, 13.0})
            QTest::addRow("%s %.1f", qPrintable(title), size) << title << size;
}

void IconViewTests::headerTitleIsNotCutWhenItFits()
{
    QFETCH(QString, title);
    QFETCH(qreal, pointSize);
    QFont base;
    base.setPointSizeF(pointSize);
    const QFont font = FileSectionHeader::headerFont(base);
    // In a wide row the title is placed at its full width, and eliding it to that width keeps it whole.
    const int width = FileSectionHeader::titleWidth(title, font);
    // By the spacing checked above, a row of 400 with a button leaves 400 - 4 - 16 - 12 = 368 for
    // the title.
    const auto placed = FileSectionHeader::layout(QRect(0, 0, 400, 20), std::nullopt, width, true);
    QCOMPARE(placed.title.width(), width);
    QCOMPARE(QFontMetrics(font).elidedText(title, Qt::ElideRight, placed.title.width()), title);
}

void IconViewTests::headerButtonShowsOnlyWhileHovered()
{
    QWidget view;
    const QStyleOptionViewItem option = headerOption(QRect(0, 0, 200, 20), &view);
    FileSectionHeader withMenu(DisplayIcon::sfSymbol("folder"), "Root", [] { return std::make_unique<QMenu>(); });
    paint(withMenu, option, false);
    QVERIFY(!withMenu.anchor().view);
    // The point (188, 10) lies inside the button's rectangle, 16 wide from 180 and 16 high from 2,
    // yet the press is refused because the button has not been shown.
    QVERIFY(!withMenu.pressButton(option.rect, QPoint(188, 10)));
    QCOMPARE(withMenu.toolTip(option.rect, QPoint(188, 10)), QString());
    paint(withMenu, option, true);
    QCOMPARE(withMenu.anchor().view.data(), &view);
    QCOMPARE(withMenu.anchor().buttonRect, QRect(180, 2, 16, 16));
    QCOMPARE(withMenu.toolTip(option.rect, QPoint(188, 10)), QStringLiteral("Options"));
    QCOMPARE(withMenu.toolTip(option.rect, QPoint(20, 10)), QString());

    // With no menu builder there is nothing to open, so hovering must not bring up a button
    // either.
    FileSectionHeader withoutMenu(std::nullopt, "Pinned", {});
    paint(withoutMenu, option, true);
    QVERIFY(!withoutMenu.anchor().view);
    QVERIFY(!withoutMenu.pressButton(option.rect, QPoint(188, 10)));
}

void IconViewTests::headerButtonOpensTheMenuBelowItself()
{
    auto view = std::make_unique<QWidget>();
    // Moves the view off the origin so that global and local coordinates differ; otherwise a
    // missing mapToGlobal could go unnoticed.
    view->move(100, 50);
    const QStyleOptionViewItem option = headerOption(QRect(0, 0, 200, 20), view.get());
    bool answersAMenu = true;
    int built = 0;
    FileSectionHeader header(std::nullopt, "Root", [&]() -> std::unique_ptr<QMenu> {
        ++built;
        if (!answersAMenu)
            return nullptr;
        auto menu = std::make_unique<QMenu>();
        menu->addAction("New File");
        return menu;
    });
    QList<std::pair<QStringList, QPoint>> shown;
    // Records the titles and position in place of popping the menu up on screen. The menu is owned
    // by this callback and deleted when it returns, so the titles are copied out.
    header.setMenuPresenter([&](std::unique_ptr<QMenu> menu, const QPoint &at) {
        QStringList titles;
        for (const QAction *action : menu->actions())
            titles << action->text();
        shown.append({titles, at});
    });
    // The presses below depend on this hovered paint, which sets the anchor.
    paint(header, option, true);

    QVERIFY(!header.pressButton(option.rect, QPoint(100, 10)));   // the title is no button
    QVERIFY(header.pressButton(option.rect, QPoint(188, 10)));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.front().first, QStringList{"New File"});
    // The menu opens at the button's lower left corner: x is 180 and y is 2 + 16 = 18, mapped to
    // the screen.
    QCOMPARE(shown.front().second, view->mapToGlobal(QPoint(180, 18)));

    answersAMenu = false;   // no contributor offered an item
    // The press still counts as handled when the builder returns no menu; only the presenter is
    // not called.
    QVERIFY(header.pressButton(option.rect, QPoint(188, 10)));
    QCOMPARE(shown.size(), 1);

    answersAMenu = true;
    view.reset();   // the anchor's view is gone
    // The anchor does not keep the view alive. Once the view is deleted there is nowhere to place
    // a menu, so the press is accepted but nothing is shown.
    QVERIFY(header.pressButton(option.rect, QPoint(188, 10)));
    QCOMPARE(shown.size(), 1);
    // One build for each of the three presses on the button, including the one after the view was
    // gone. The press on the title built nothing.
    QCOMPARE(built, 3);
}

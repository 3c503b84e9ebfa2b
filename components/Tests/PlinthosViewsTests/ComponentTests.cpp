/*
 * Tests the cartouche label and the segmented control, from pure geometry up to live widgets. The
 * static rules (body and tail shape, label origin, gap, segment rectangles) are checked with fixed
 * numbers, mostly from tables. The widget tests then send enter, leave, key and mouse events to
 * real windows and read back the panel's owner, visibility and mask, or the control's selection
 * and pill. Those tests show their window or control first, and the checks that depend on a fade
 * or a moving pill wait for it.
 */
#include "PlinthosViews/Cartouche.h"
#include "PlinthosViews/CartoucheHover.h"
#include "PlinthosViews/CartouchePanel.h"
#include "PlinthosViews/CartoucheShape.h"
#include "PlinthosViews/SegmentedControl.h"

#include <QApplication>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Plinthos;
using Edge = CartoucheEdge;

// Lets the optional edge travel through QVariant as a test table column. It specialises a Qt
// template, so it stands outside any namespace and before the first use of the type in addColumn
// or QFETCH.
Q_DECLARE_METATYPE(std::optional<Plinthos::CartoucheEdge>)

class ComponentTests : public QObject {
    Q_OBJECT
private slots:
    void shapeBody_data();
    void shapeBody();
    void shapeTail();
    void labelPlacement_data();
    void labelPlacement();
    void hoverRules();
    void sharedPanel();
    void panelWithoutTranslucency_data();
    void panelWithoutTranslucency();
    void segmentLabels_data();
    void segmentLabels();
    void segmentTaps();
};

void ComponentTests::shapeBody_data()
{
    QTest::addColumn<std::optional<Edge>>("tail");
    QTest::addColumn<QRectF>("body");
    const QRectF rect(0, 0, 100, 27);
    QTest::newRow("no tail: the whole rectangle") << std::optional<Edge>() << rect;
    // A top or bottom tail takes 7 of the height, so 27 leaves a body of 20. A side tail takes
    // 5.25 of the width, so 100 leaves 94.75, and the height stays whole.
    QTest::newRow("top") << std::optional<Edge>(Edge::top) << QRectF(0, 7, 100, 20);
    QTest::newRow("bottom") << std::optional<Edge>(Edge::bottom) << QRectF(0, 0, 100, 20);
    QTest::newRow("leading") << std::optional<Edge>(Edge::leading) << QRectF(5.25, 0, 94.75, 27);
    QTest::newRow("trailing") << std::optional<Edge>(Edge::trailing) << QRectF(0, 0, 94.75, 27);
}

void ComponentTests::shapeBody()
{
    QFETCH(std::optional<Edge>, tail);
    QFETCH(QRectF, body);
    const QRectF rect(0, 0, 100, 27);
    QCOMPARE(CartoucheShape::bodyRect(rect, tail), body);
    // The outline fills the rectangle: the tail's tip touches its edge.
    const QRectF bounds = CartoucheShape::path(rect, tail).boundingRect();
    // The bounds are compared with a tolerance because they are computed from curves in floating
    // point.
    QVERIFY(std::abs(bounds.left() - rect.left()) < 0.01 && std::abs(bounds.right() - rect.right()) < 0.01);
    QVERIFY(std::abs(bounds.top() - rect.top()) < 0.01 && std::abs(bounds.bottom() - rect.bottom()) < 0.01);
}

void ComponentTests::shapeTail()
{
    // The span is the tail's width along its edge: 24 on the top or bottom, 15 on a side. Half of
    // the latter is the 7.5 used below.
    QCOMPARE(CartoucheShape::span(QRectF(0, 0, 100, 20), Edge::bottom), 24.0);
    QCOMPARE(CartoucheShape::span(QRectF(0, 0, 100, 20), Edge::leading), 15.0);

    // The tip sits on the middle of the edge; beside it the edge is empty.
    const QRectF rect(0, 0, 100, 27);
    const QPainterPath top = CartoucheShape::path(rect, Edge::top);
    QVERIFY(top.contains(QPointF(50, 1)));
    // x = 40 is still within the tail's 24 wide base, which runs from 38 to 62, but at y = 1 the
    // tail has already narrowed towards its tip.
    QVERIFY(!top.contains(QPointF(40, 1)));
    QVERIFY(!CartoucheShape::path(rect).contains(QPointF(1, 1))); // a capsule's round end

    // A side tail on a 20-high body reaches into the round end: its base lies
    // r - sqrt(r² - o²) inside the edge (r = 10, o = 7.5).
    const QRectF sideRect(0, 0, 105.25, 20);
    const QPainterPath side = CartoucheShape::path(sideRect, Edge::leading);
    const qreal baseInset = 10 - std::sqrt(100 - 7.5 * 7.5);
    // baseInset is about 3.39, so this point is near (8.94, 3), just inside the joint between tail
    // and round end. It would fall outside if the two left a gap there.
    QVERIFY(side.contains(QPointF(5.25 + baseInset + 0.3, 10 - 7.0)));
    QVERIFY(side.contains(QPointF(0.5, 10)));

    // Right-to-left layout swaps leading and trailing only; a top tail stays where it is.
    QCOMPARE(Cartouche::physicalTail(Edge::leading, Qt::RightToLeft), std::optional<Edge>(Edge::trailing));
    QCOMPARE(Cartouche::physicalTail(Edge::top, Qt::RightToLeft), std::optional<Edge>(Edge::top));
    // The text size grows by 28 across and by 17 down; 7 of the 17 equal the height of a bottom
    // tail.
    QCOMPARE(Cartouche::labelSize(QSize(50, 16), Edge::bottom), QSize(78, 33));
}

void ComponentTests::labelPlacement_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("beside");
    QTest::addColumn<QPoint>("origin");
    // A 40 × 20 label, 8 away, on a 1000 × 800 screen.
    QTest::newRow("top") << int(Edge::top) << QRect(100, 100, 20, 20) << QPoint(90, 72);
    // Centred on the widget across the side, and 8 away along it: x = 100 + 10 - 20 = 90, y = 100
    // + 20 + 8 = 128.
    QTest::newRow("bottom") << int(Edge::bottom) << QRect(100, 100, 20, 20) << QPoint(90, 128);
    QTest::newRow("leading") << int(Edge::leading) << QRect(100, 100, 20, 20) << QPoint(52, 100);
    QTest::newRow("trailing") << int(Edge::trailing) << QRect(100, 100, 20, 20) << QPoint(128, 100);
    // Unclamped, y would be 5 - 8 - 20 = -23. The label is held 4 inside the screen instead, even
    // though it then covers the widget.
    QTest::newRow("top near the screen's top: pushed down, not flipped") << int(Edge::top) << QRect(100, 5, 20, 20)
                                                                         << QPoint(90, 4);
    // Here x would be 0 - 8 - 40 = -48, and the same margin of 4 applies.
    QTest::newRow("leading at the left edge") << int(Edge::leading) << QRect(0, 100, 20, 20) << QPoint(4, 100);
}

void ComponentTests::labelPlacement()
{
    QFETCH(int, side);
    QFETCH(QRect, beside);
    QFETCH(QPoint, origin);
    QCOMPARE(CartouchePanel::labelOrigin(QSize(40, 20), beside, Edge(side), 8, QRect(0, 0, 1000, 800)), origin);
}

void ComponentTests::hoverRules()
{
    // A label above with a tail sits closer, at 2, since the tail bridges the distance; at the
    // sides, or without a tail, the gap is 8. A gap given by the caller wins over both.
    QCOMPARE(CartoucheHover::gap(Edge::top, std::nullopt, true), 2.0);
    QCOMPARE(CartoucheHover::gap(Edge::leading, std::nullopt, true), 8.0);
    QCOMPARE(CartoucheHover::gap(Edge::top, std::nullopt, false), 8.0);
    QCOMPARE(CartoucheHover::gap(Edge::top, 3.0, true), 3.0);
    // The tail is on the label's edge that faces the widget, so a label above points down. Labels
    // at the sides get no tail even when one is asked for.
    QCOMPARE(CartoucheHover::labelTail(Edge::top, true), std::optional<Edge>(Edge::bottom));
    QCOMPARE(CartoucheHover::labelTail(Edge::bottom, true), std::optional<Edge>(Edge::top));
    QCOMPARE(CartoucheHover::labelTail(Edge::leading, true), std::nullopt);
    QCOMPARE(CartoucheHover::labelTail(Edge::top, false), std::nullopt);
    QCOMPARE(CartoucheHover::side(Edge::leading, Qt::RightToLeft), Edge::trailing);
}

void ComponentTests::sharedPanel()
{
    QWidget window;
    window.resize(300, 200);
    auto *first = new QWidget(&window);
    auto *second = new QWidget(&window);
    first->setGeometry(10, 10, 40, 40);
    second->setGeometry(100, 10, 40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *firstHover = CartoucheHover::attach(first, QStringLiteral("One"), Edge::bottom);
    auto *secondHover = CartoucheHover::attach(second, QStringLiteral("Two"), Edge::bottom);
    CartouchePanel *panel = CartouchePanel::panel(&window);
    QCOMPARE(CartouchePanel::panel(first), panel); // one per window

    // sendEvent delivers synchronously, so the checks can follow each event directly, and the same
    // two event objects can be sent again.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(first, &enter);
    QVERIFY(panel->isShowing());
    QCOMPARE(panel->owner(), static_cast<const void *>(firstHover));
    // The second label takes the panel over; the first one's late hide is ignored.
    QCoreApplication::sendEvent(second, &enter);
    // The order matters: the first widget's leave arrives after the second has become the owner,
    // and a hide from anyone but the owner must not close the panel.
    QCoreApplication::sendEvent(first, &leave);
    QCOMPARE(panel->owner(), static_cast<const void *>(secondHover));
    QVERIFY(panel->isShowing());
    // The widget is 40 high, so the mapped point is its lower edge; 8 is the gap of a label
    // without a tail.
    QCOMPARE(panel->labelGeometry().top(), second->mapToGlobal(QPoint(0, 40)).y() + 8);

    // A key press dismisses it until the pointer leaves and comes back; a left click does not.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(200, 150));
    QVERIFY(panel->isShowing());
    QTest::keyClick(&window, Qt::Key_A);
    QVERIFY(!panel->isShowing());
    QVERIFY(secondHover->isDismissed());
    // New text on a dismissed label must not bring the panel back while the pointer is still
    // inside.
    secondHover->setText(QStringLiteral("Two!"));
    QVERIFY(!panel->isShowing());
    QCoreApplication::sendEvent(second, &leave);
    QCoreApplication::sendEvent(second, &enter);
    QVERIFY(panel->isShowing());

    // Hidden and shown again during the fade: the panel stays on screen.
    QCoreApplication::sendEvent(second, &leave);
    QCoreApplication::sendEvent(second, &enter);
    // Twice the fade time is long enough for a fade-out left running to finish and hide the panel.
    // isVisible is checked here because it tells whether the window itself is on screen.
    QTest::qWait(CartouchePanel::fadeMs * 2);
    QVERIFY(panel->isVisible());
    QCoreApplication::sendEvent(second, &leave);
    QTRY_VERIFY(!panel->isVisible());
}

void ComponentTests::panelWithoutTranslucency_data()
{
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<std::optional<Edge>>("tail");
    QTest::newRow("translucent: shadow, no mask") << true << std::optional<Edge>(Edge::bottom);
    QTest::newRow("opaque: the capsule alone") << false << std::optional<Edge>();
    QTest::newRow("opaque: the capsule and its tail") << false << std::optional<Edge>(Edge::bottom);
}

void ComponentTests::panelWithoutTranslucency()
{
    QFETCH(bool, translucent);
    QFETCH(std::optional<Edge>, tail);
    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CartouchePanel *panel = CartouchePanel::panel(&window);
    // Replaces the panel's translucency test, so both branches run on any platform. It is set
    // before show because the mask is read straight after it.
    panel->setTranslucencyCheck([translucent] { return translucent; });
    // Only the address matters: it identifies who is showing the label.
    const int owner = 0;
    panel->show(QStringLiteral("Workspace"), tail, Edge::top, 8, QRect(100, 100, 20, 20), &owner, &window, {});

    const QRegion mask = panel->mask();
    if (translucent) {
        QVERIFY(mask.isEmpty());
        return;
    }
    // labelGeometry is in global coordinates and the mask in the panel's own, so the corner is
    // mapped before comparing.
    const QRect label(panel->mapFromGlobal(panel->labelGeometry().topLeft()), panel->labelGeometry().size());
    QVERIFY(mask.contains(label.center()));
    QVERIFY(!mask.contains(QPoint(0, 0)));    // the shadow's margin
    QVERIFY(!mask.contains(label.topLeft())); // outside the capsule's rounded end
    const QPoint underCentre(label.center().x(), label.bottom() - 2);
    // A quarter of the way in has to clear both the round end and the tail's base in the middle,
    // so this check needs a label text that is wide enough.
    const QPoint underSide(label.left() + label.width() / 4, label.bottom() - 2);
    QVERIFY(mask.contains(underCentre));                      // the tail near its tip, or the body
    QCOMPARE(mask.contains(underSide), !tail.has_value());    // beside a tail the body ends above
}

void ComponentTests::segmentLabels_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("iconsOnly");
    QTest::addColumn<int>("content");
    using Content = SegmentedControl::LabelContent;
    QTest::newRow("icons only, symbol") << "List" << "list.bullet" << true << int(Content::labelledSymbol);
    // Showing icons only cannot apply to a segment without a symbol, which falls back to its text.
    QTest::newRow("icons only, no symbol") << "List" << "" << true << int(Content::text);
    QTest::newRow("symbol and title") << "List" << "list.bullet" << false << int(Content::titleAndSymbol);
    QTest::newRow("symbol, empty title") << "" << "list.bullet" << false << int(Content::bareSymbol);
    QTest::newRow("text") << "List" << "" << false << int(Content::text);
}

void ComponentTests::segmentLabels()
{
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    QFETCH(bool, iconsOnly);
    QFETCH(int, content);
    // An empty symbol cell in the table stands for a segment that has no symbol at all.
    const SegmentedControl::Segment segment{title, symbol.isEmpty() ? std::nullopt : std::optional<QString>(symbol)};
    QCOMPARE(int(SegmentedControl::labelContent(segment, iconsOnly)), content);
}

void ComponentTests::segmentTaps()
{
    // An inset of 2 on each side leaves 300 by 24, which three segments share at 100 each.
    const QList<QRectF> rects = SegmentedControl::segmentRects(3, QRectF(0, 0, 304, 28));
    QCOMPARE(rects, (QList<QRectF>{QRectF(2, 2, 100, 24), QRectF(102, 2, 100, 24), QRectF(202, 2, 100, 24)}));
    // Valid indexes are 0 to 2, so 3 has no pill.
    QCOMPARE(SegmentedControl::pillRectFor(3, rects), std::nullopt);

    SegmentedControl control(QStringList{"A", "B", "C"}, 0, 24, QFont(), std::nullopt, std::nullopt, false, {});
    // The same size as the rectangle above, so the control's own segments match rects and the
    // click points can be read from it: x = 250 falls in the third, 202 to 302.
    control.resize(304, 28);
    control.show();
    QSignalSpy changes(&control, &SegmentedControl::selectionChanged);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(50, 14));
    QCOMPARE(changes.count(), 0); // the selected one: no write
    QCOMPARE(control.pillRect(), rects.at(0));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(250, 14));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toInt(), 2);
    QCOMPARE(control.selection(), 2);
    // The selection changes at once, but the pill may take time to arrive, so this comparison
    // retries.
    QTRY_COMPARE(control.pillRect(), rects.at(2));

    control.setSelection(7); // the caller's value names no segment: no pill
    QVERIFY(control.pillRect().isEmpty());
    // Setting the selection from code does not emit selectionChanged; the count is still the one
    // from the click.
    QCOMPARE(changes.count(), 1);
}

int main(int argc, char **argv)
{
    // The tests create widgets, which need a QApplication to exist first.
    QApplication app(argc, argv);
    ComponentTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "ComponentTests.moc"

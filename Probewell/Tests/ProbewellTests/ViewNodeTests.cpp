/*
 * Checks the node types for views and accessibility elements by themselves, with no server or
 * window: nodes are built by hand, turned into JSON and back, and asked for their labels. The
 * helpers fill the long constructors, and window() gives the same small tree to the encoding,
 * decoding and tree list tests. The other tests cover the cutting of long values, the printing of
 * numbers and the flip between coordinate systems. Input that cannot be encoded or decoded is
 * expected to give an empty optional.
 */
#include "ProbewellTests.h"

#include "Branchwork/ZKListItem.h"
#include "Probewell/AXNode.h"
#include "Probewell/ScreenGeometry.h"
#include "Probewell/ViewNode.h"

#include <QTest>

#include <limits>

using namespace Probewell;

namespace {

// The last argument, no list of children at all, makes this node a leaf. An empty list is
// something else, and the JSON form keeps the two apart.
ViewNode leaf(const QString &id, std::optional<QString> identifier = std::nullopt)
{
    return ViewNode(id, QStringLiteral("QPushButton"), QRectF(110, 450, 80, 30), QRectF(0, 0, 80, 30), false, 1.0, 0,
        identifier, std::nullopt, false, false, 0, std::nullopt);
}

// The values stay away from the usual ones, such as a fractional height, half opacity and a
// negative tag, so that a lost or swapped field shows in a comparison.
ViewNode window()
{
    return ViewNode(QStringLiteral("w7"), QStringLiteral("NotesPane"), QRectF(100, 200, 400, 300.5),
        QRectF(0, 0, 400, 300.5), true, 0.5, -3, std::nullopt, QStringLiteral("QWidgetWindow"), true, true, 2,
        QList<ViewNode>{leaf(QStringLiteral("w7-0"), QStringLiteral("saveButton")), leaf(QStringLiteral("w7-1"))});
}

AXNode axNode(std::optional<QString> title, std::optional<QString> identifier, std::optional<QString> description)
{
    return AXNode(QStringLiteral("4711-0"), QStringLiteral("AXButton"), std::nullopt, title, std::nullopt, identifier,
        description, QRectF(), 0, std::nullopt);
}

} // namespace

void ViewNodeTests::encodesTheWireForm()
{
    // The comparison is byte for byte, so it fixes the order of the keys as well. A rectangle is
    // written as [[x,y],[width,height]] and 1.0 as 1. An optional without a value loses its key
    // and is not written as null: the second child has no identifier, and neither child has a
    // children array.
    const QByteArray expected = R"([{"id":"w7","className":"NotesPane","frame":[[100,200],[400,300.5]],)"
                                R"("bounds":[[0,0],[400,300.5]],"isHidden":true,"alphaValue":0.5,"tag":-3,)"
                                R"("layerClassName":"QWidgetWindow","wantsLayer":true,"autoresizesSubviews":true,)"
                                R"("subviewCount":2,"children":[)"
                                R"({"id":"w7-0","className":"QPushButton","frame":[[110,450],[80,30]],)"
                                R"("bounds":[[0,0],[80,30]],"isHidden":false,"alphaValue":1,"tag":0,)"
                                R"("identifier":"saveButton","wantsLayer":false,"autoresizesSubviews":false,"subviewCount":0},)"
                                R"({"id":"w7-1","className":"QPushButton","frame":[[110,450],[80,30]],)"
                                R"("bounds":[[0,0],[80,30]],"isHidden":false,"alphaValue":1,"tag":0,)"
                                R"("wantsLayer":false,"autoresizesSubviews":false,"subviewCount":0}]}])";
    QCOMPARE(encodeViewNodes({window()}), std::optional<QByteArray>(expected));
    // An empty list is valid and gives an empty array, not a failure.
    QCOMPARE(encodeViewNodes({}), std::optional<QByteArray>("[]"));
}

void ViewNodeTests::decodesWhatItEncodes()
{
    const std::optional<QList<ViewNode>> decoded = decodeViewNodes(*encodeViewNodes({window()}));
    QVERIFY(decoded);
    QCOMPARE(decoded->size(), 1);
    // The fields are compared one by one, because two nodes are equal as soon as their ids are,
    // which would hide a wrong value.
    const ViewNode &node = decoded->first();
    QCOMPARE(node.className(), QStringLiteral("NotesPane"));
    QCOMPARE(node.frame(), QRectF(100, 200, 400, 300.5));
    QCOMPARE(node.tag(), -3);
    QCOMPARE(node.layerClassName(), std::optional<QString>(QStringLiteral("QWidgetWindow")));
    QVERIFY(!(node.identifier()));
    QCOMPARE(node.children()->size(), 2);
    QCOMPARE(node.children()->at(0).identifier(), std::optional<QString>(QStringLiteral("saveButton")));
    QVERIFY(!(node.children()->at(1).children()));

    // A null optional reads as a missing one; an empty children array stays empty.
    const QByteArray withNulls = R"([{"id":"w1","className":"A","frame":[[0,0],[1,1]],"bounds":[[0,0],[1,1]],)"
                                 R"("isHidden":false,"alphaValue":1,"tag":0,"identifier":null,"layerClassName":null,)"
                                 R"("wantsLayer":false,"autoresizesSubviews":false,"subviewCount":3,"children":[]}])";
    // subviewCount says 3 although the children array is empty: the decoder takes both as they are
    // and does not compare them.
    const auto nulls = decodeViewNodes(withNulls);
    QVERIFY(nulls);
    QVERIFY(!(nulls->first().identifier()));
    QCOMPARE(nulls->first().children(), std::optional<QList<ViewNode>>(QList<ViewNode>{}));
}

void ViewNodeTests::refusesMalformedNodes_data()
{
    QTest::addColumn<QByteArray>("replace");
    QTest::addColumn<QByteArray>("with");
    QTest::newRow("missing id") << QByteArray(R"("id":"w1",)") << QByteArray();
    // Types are not converted: a number is no id, text is no coordinate or flag, and a tag of 0.5
    // is not rounded.
    QTest::newRow("number as id") << QByteArray(R"("id":"w1")") << QByteArray(R"("id":1)");
    QTest::newRow("flat rectangle") << QByteArray(R"("frame":[[0,0],[1,1]])") << QByteArray(R"("frame":[0,0,1,1])");
    QTest::newRow("text in rectangle") << QByteArray(R"("frame":[[0,0],[1,1]])") << QByteArray(R"("frame":[[0,"0"],[1,1]])");
    QTest::newRow("fractional tag") << QByteArray(R"("tag":0)") << QByteArray(R"("tag":0.5)");
    QTest::newRow("text as flag") << QByteArray(R"("isHidden":false)") << QByteArray(R"("isHidden":"false")");
    QTest::newRow("number as identifier") << QByteArray(R"("identifier":null)") << QByteArray(R"("identifier":5)");
    // One broken child is enough to refuse the whole document; it is not skipped.
    QTest::newRow("bad child") << QByteArray(R"("children":[])") << QByteArray(R"("children":[{}])");
    QTest::newRow("object as children") << QByteArray(R"("children":[])") << QByteArray(R"("children":{})");
}

void ViewNodeTests::refusesMalformedNodes()
{
    QFETCH(QByteArray, replace);
    QFETCH(QByteArray, with);
    QByteArray json = R"([{"id":"w1","className":"A","frame":[[0,0],[1,1]],"bounds":[[0,0],[1,1]],)"
                      R"("isHidden":false,"alphaValue":1,"tag":0,"identifier":null,)"
                      R"("wantsLayer":false,"autoresizesSubviews":false,"subviewCount":3,"children":[]}])";
    // The untouched document must decode and must contain the text to be replaced. Otherwise a row
    // could pass without its mistake ever having been put in.
    QVERIFY(decodeViewNodes(json));
    QVERIFY(json.contains(replace));
    json.replace(replace, with);
    QVERIFY(!(decodeViewNodes(json)));
}

void ViewNodeTests::hitTestResultsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("miss") << QByteArray("{}") << true;
    QTest::newRow("hit") << QByteArray(R"({"nodeId":"w3-0","className":"QPushButton","frame":[[1,2],[3,4.5]]})") << true;
    QTest::newRow("without frame") << QByteArray(R"({"nodeId":"w3"})") << true;
    QTest::newRow("bad frame") << QByteArray(R"({"nodeId":"w3","frame":[1,2,3,4]})") << false;
    QTest::newRow("array") << QByteArray("[]") << false;
    QTest::newRow("not json") << QByteArray("{") << false;
}

void ViewNodeTests::hitTestResultsRoundTrip()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    const std::optional<HitTestResult> result = decodeHitTestResult(json);
    QCOMPARE(result.has_value(), decodes);
    // What decodes must encode to the same bytes again, so the rows also fix the order of the keys
    // and the leaving out of missing fields.
    if (result)
        QCOMPARE(encodeHitTestResult(*result), std::optional<QByteArray>(json));
}

void ViewNodeTests::refusesNumbersJsonCannotHold()
{
    // JSON has no way to write infinity or NaN. One such number, even deep in a rectangle, makes
    // the encoding fail as a whole.
    const double infinity = std::numeric_limits<double>::infinity();
    const ViewNode node(QStringLiteral("w1"), QStringLiteral("A"), QRectF(0, 0, infinity, 1), QRectF(), false, 1, 0,
        std::nullopt, std::nullopt, false, false, 0, std::nullopt);
    QVERIFY(!(encodeViewNodes({node})));
    QVERIFY(!(encodeHitTestResult({std::nullopt, std::nullopt, QRectF(qQNaN(), 0, 1, 1)})));
}

void ViewNodeTests::viewLabels_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<std::optional<QString>>("identifier");
    QTest::addColumn<QString>("label");
    QTest::newRow("identifier") << "NSButton" << std::optional<QString>("saveButton") << "NSButton (saveButton)";
    // Without an identifier the label is the last part of the dotted name that is not empty, so a
    // trailing dot does no harm. A name of nothing but dots has no such part and is kept whole.
    QTest::newRow("dotted") << "Module.Inner.Cls" << std::optional<QString>() << "Cls";
    QTest::newRow("trailing dot") << "Module.Cls." << std::optional<QString>() << "Cls";
    QTest::newRow("only dots") << "..." << std::optional<QString>() << "...";
    // An empty identifier counts as none, so no empty brackets are added.
    QTest::newRow("empty identifier") << "QLabel" << std::optional<QString>("") << "QLabel";
}

void ViewNodeTests::viewLabels()
{
    QFETCH(QString, className);
    QFETCH(std::optional<QString>, identifier);
    QFETCH(QString, label);
    const ViewNode node(QStringLiteral("w1"), className, QRectF(), QRectF(), false, 1, 0, identifier, std::nullopt,
        false, false, 0, std::nullopt);
    QCOMPARE(node.displayLabel(), label);
}

void ViewNodeTests::accessibilityLabels_data()
{
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<std::optional<QString>>("identifier");
    QTest::addColumn<std::optional<QString>>("description");
    QTest::addColumn<QString>("label");
    using S = std::optional<QString>;
    // The first text that is not empty wins: title, then identifier, then description. An empty
    // string is passed over like a missing one, and with none left the role stands alone.
    QTest::newRow("title first") << S("Save") << S("save") << S("Saves") << R"(AXButton: "Save")";
    QTest::newRow("empty title") << S("") << S("save") << S("Saves") << "AXButton (save)";
    QTest::newRow("description") << S() << S("") << S("Saves") << "AXButton: Saves";
    QTest::newRow("role alone") << S() << S() << S("") << "AXButton";
}

void ViewNodeTests::accessibilityLabels()
{
    QFETCH(std::optional<QString>, title);
    QFETCH(std::optional<QString>, identifier);
    QFETCH(std::optional<QString>, description);
    QFETCH(QString, label);
    QCOMPARE(axNode(title, identifier, description).displayLabel(), label);
}

void ViewNodeTests::valuesKeepTheirFirstHundredCharacters()
{
    QCOMPARE(cutNodeValue(QString(250, QLatin1Char('a'))), QString(100, QLatin1Char('a')));
    QCOMPARE(cutNodeValue(QStringLiteral("short")), QStringLiteral("short"));
    // An accented letter made of two code points is one character.
    const QString accented = QStringLiteral("e\u0301");
    // The letter and its accent take two code units, so the expected text is 200 units long. A cut
    // by code units would stop after 50 letters.
    QCOMPARE(cutNodeValue(accented.repeated(150)), accented.repeated(100));
}

void ViewNodeTests::nodesAreTreeListItems()
{
    static_assert(Branchwork::ZKListItem<ViewNode>);
    static_assert(Branchwork::ZKListItem<AXNode>);
    using ViewTraits = Branchwork::ZKListItemTraits<ViewNode>;
    QVERIFY(ViewTraits::isLeaf(leaf(QStringLiteral("w1-0"))));
    QCOMPARE(ViewTraits::listChildren(window())->size(), 2);
    // The map moves the parent w7 to w8, yet its descendant w7-0 gets no new id from that.
    QVERIFY(!ViewTraits::remapDescendant(QStringLiteral("w7-0"), {{QStringLiteral("w7"), QStringLiteral("w8")}}));
    // Identity is the path alone.
    QCOMPARE(leaf(QStringLiteral("w1-0"), QStringLiteral("a")), leaf(QStringLiteral("w1-0")));
    // Equal nodes need equal hashes, or a hash table would not find them.
    QCOMPARE(qHash(leaf(QStringLiteral("w1-0"), QStringLiteral("a"))), qHash(leaf(QStringLiteral("w1-0"))));
    const AXNode emptyContainer(QStringLiteral("1-0"), QStringLiteral("AXGroup"), std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, QRectF(), 4, QList<AXNode>{});
    // What counts is whether there is a list of children, not how long it is: an empty list still
    // makes a container.
    QVERIFY(!Branchwork::ZKListItemTraits<AXNode>::isLeaf(emptyContainer));
}

void ViewNodeTests::printedNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole numbers keep one decimal, 0.1 is printed in its short form, and a very large number
    // changes to an exponent without ".0".
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("whole") << 25.0 << "25.0";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("negative") << -3.0 << "-3.0";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("large") << 1e16 << "1e+16";
}

void ViewNodeTests::printedNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(printedDouble(value), text);
}

void ViewNodeTests::flipsBetweenCoordinateSystems()
{
    QCOMPARE(printedRect(QRectF(100, 200, 800, 600)), QStringLiteral("(100.0, 200.0, 800.0, 600.0)"));
    // The flip changes y alone: 900 - 100 - 50 = 750. The height has to come off as well, because
    // the origin moves to the rectangle's opposite edge.
    QCOMPARE(flippedRect(QRectF(100, 100, 200, 50), 900), QRectF(100, 750, 200, 50));
    // Flipping twice gives the start again: 900 - 20 - 40 = 840, then 900 - 840 - 40 = 20. One
    // function thus serves both directions.
    QCOMPARE(flippedRect(flippedRect(QRectF(10, 20, 30, 40), 900), 900), QRectF(10, 20, 30, 40));
}

/*
 * Checks the tree walk, the printed frame tree and the hit test against a small window whose
 * geometry init() fixes. init() and cleanup() run around each test and each data row, so a test
 * may add widgets or hide the window without affecting the next. Expected numbers follow from that
 * geometry: Qt counts y downwards from the top, the captures upwards from the bottom, and
 * screenHeight() converts between them.
 */
#include "ProbewellTests.h"

#include "Probewell/HighlightOverlay.h"
#include "Probewell/HighlightOverlayPanel.h"
#include "Probewell/ScreenGeometry.h"
#include "Probewell/ViewTreeCapture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace Probewell;

namespace {

// The primary screen's height, with which frames turn to y upwards.
double screenHeight()
{
    return QGuiApplication::primaryScreen()->geometry().height();
}

// Builds the id expected for a top-level window; the ids of its children add a hyphen and an
// index.
QString idOf(QWidget *window)
{
    return QStringLiteral("w") + QString::number(quint64(window->winId()));
}

// A chain of nested widgets, `levels` deep below `root`.
void nest(QWidget *root, int levels)
{
    // Each widget is the parent of the next, so deleting `root` frees the whole chain.
    QWidget *parent = root;
    for (int i = 0; i < levels; ++i)
        parent = new QWidget(parent);
}

} // namespace

// A window "Notes" at (100, 100) of 400 × 300 with a button at (10, 20) of
// 80 × 30, a hidden label, and an empty panel at (200, 150) of 100 × 100.
void CaptureTests::init()
{
    m_window = new Fixture::NotesPane;
    m_window->setWindowTitle(QStringLiteral("Notes"));
    // printsTheFrameTree() expects this white as bg=[1.0, 1.0, 1.0, 1.0]; without it the colour
    // would depend on the platform's theme.
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    // The order of creation gives the child indexes the tests use: button 0, label 1, panel 2.
    auto *button = new QPushButton(QStringLiteral("Save"), m_window);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setGeometry(10, 20, 80, 30);
    auto *label = new QLabel(QStringLiteral("Hidden"), m_window);
    label->setGeometry(10, 60, 80, 30);
    label->hide();
    auto *panel = new QWidget(m_window);
    panel->setGeometry(200, 150, 100, 100);
    m_window->setGeometry(100, 100, 400, 300);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Activation follows the request with a delay, and printsTheFrameTree() expects key=true.
    QTRY_COMPARE(QApplication::activeWindow(), m_window);
}

void CaptureTests::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void CaptureTests::walksVisibleWindows()
{
    // Owned by the window but, through the flag, a window of its own. As it is never shown, it
    // must appear neither among the walked windows nor in the count of three children.
    auto *hidden = new QWidget(m_window, Qt::Window);
    hidden->setGeometry(0, 0, 50, 50);

    const QList<ViewNode> nodes = ViewTreeCapture::walkViewTree();
    QCOMPARE(nodes.size(), 1);
    const ViewNode &window = nodes.first();
    const QString id = idOf(m_window);
    QCOMPARE(window.id(), id);
    QCOMPARE(window.className(), QStringLiteral("NotesPane"));
    // The window's lower edge lies 100 + 300 = 400 below the top of the screen; on a screen 1080
    // high the frame's y is therefore 680.
    QCOMPARE(window.frame(), QRectF(100, screenHeight() - 400, 400, 300));
    QCOMPARE(window.bounds(), QRectF(0, 0, 400, 300));
    QCOMPARE(window.subviewCount(), 3);
    QCOMPARE(window.layerClassName(), std::optional<QString>(QStringLiteral("QWidgetWindow")));

    const QList<ViewNode> children = *window.children();
    QCOMPARE(children.size(), 3);
    QCOMPARE(children[0].id(), id + QStringLiteral("-0"));
    QCOMPARE(children[0].identifier(), std::optional<QString>(QStringLiteral("saveButton")));
    // A child's frame is in screen coordinates too: x is 100 + 10, and the lower edge lies 100 +
    // 20 + 30 = 150 below the top.
    QCOMPARE(children[0].frame(), QRectF(110, screenHeight() - 150, 80, 30));
    QVERIFY(!children[0].children());
    QVERIFY(!children[0].layerClassName());
    // A hidden child is walked and keeps its place in the indexes.
    QCOMPARE(children[1].id(), id + QStringLiteral("-1"));
    QVERIFY(children[1].isHidden());
    QCOMPARE(children[2].id(), id + QStringLiteral("-2"));
    QVERIFY(!children[2].identifier());
}

void CaptureTests::walkStopsAtFiftyLevels()
{
    QWidget root;
    nest(&root, 60);
    std::optional<ViewNode> node = ViewTreeCapture::walkView(&root, QStringLiteral("w1"), 0);
    // Forty-nine steps lead from the root to the fiftieth level, and each adds one hyphen to the
    // id.
    for (int depth = 0; depth < 49; ++depth)
        node = node->children()->first();
    QCOMPARE(node->id().count(QLatin1Char('-')), 49);
    QCOMPARE(node->subviewCount(), 1);
    // At the limit the list is present but empty, unlike the button above, which has no children
    // and no list. The count of 1 still tells of the child that was left out.
    QCOMPARE(node->children(), std::optional<QList<ViewNode>>(QList<ViewNode>{}));
    QVERIFY(!ViewTreeCapture::walkView(nullptr, QStringLiteral("w1"), 0));
}

void CaptureTests::printsTheFrameTree()
{
    // The window's frame takes in whatever decoration the platform adds.
    const QRectF frame = flippedRect(QRectF(m_window->frameGeometry()), screenHeight());
    // Child positions are relative to the parent with y upwards: the button's 250 is 300 - 20 -
    // 30, the label's 210 is 300 - 60 - 30, the panel's 50 is 300 - 150 - 100.
    const QString expected = QStringLiteral("WINDOW #%1 NotesPane 'Notes' frame=%2 key=true main=true\n"
                                            "  NotesPane (0.0, 0.0, 400.0, 300.0) layer=QWidgetWindow bg=[1.0, 1.0, 1.0, 1.0]\n"
                                            "    QPushButton (10.0, 250.0, 80.0, 30.0)\n"
                                            "    QLabel (10.0, 210.0, 80.0, 30.0) HIDDEN\n"
                                            "    QWidget (200.0, 50.0, 100.0, 100.0)\n")
                                 .arg(QString::number(quint64(m_window->winId())), printedRect(frame));
    QCOMPARE(ViewTreeCapture::frameTree(), expected);

    m_window->hide();
    QCOMPARE(ViewTreeCapture::frameTree(), QString());
}

void CaptureTests::frameTreeStopsAtDepthThirteen()
{
    // Before nest() adds to it, the empty panel from init() is the last descendant.
    auto *panel = m_window->findChildren<QWidget *>().last();
    nest(panel, 20);
    const QStringList lines = ViewTreeCapture::frameTree().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Depth is read from the indent of two spaces a level, after skipping the WINDOW line. The
    // window's own widget counts as 1, so 13 stands for 26 spaces.
    qsizetype deepest = 0;
    for (const QString &line : lines.mid(1))
        deepest = qMax(deepest, (line.size() - line.trimmed().size()) / 2);
    QCOMPARE(deepest, 13);
}

void CaptureTests::hitTests_data()
{
    QTest::addColumn<QPointF>("global");
    QTest::addColumn<QString>("pathSuffix");
    QTest::addColumn<QString>("className");
    QTest::newRow("button") << QPointF(120, 130) << "-0" << "QPushButton";
    // The left edge, 100 + 10 = 110, belongs to the button, while the window's right edge, 100 +
    // 400 = 500, is already a miss further down.
    QTest::newRow("left edge of the button") << QPointF(110, 125) << "-0" << "QPushButton";
    QTest::newRow("panel") << QPointF(350, 300) << "-2" << "QWidget";
    // The point lies within the hidden label's rectangle, from (110, 160) to (190, 190), but the
    // hit goes to the window behind it.
    QTest::newRow("hidden label's place") << QPointF(120, 170) << "" << "NotesPane";
    QTest::newRow("window background") << QPointF(450, 350) << "" << "NotesPane";
    QTest::newRow("right edge") << QPointF(500, 200) << "miss" << "";
    QTest::newRow("outside") << QPointF(10, 20) << "miss" << "";
}

void CaptureTests::hitTests()
{
    QFETCH(QPointF, global);
    QFETCH(QString, pathSuffix);
    QFETCH(QString, className);
    const HitTestResult result = ViewTreeCapture::hitTestAtScreenPoint(QPointF(global.x(), screenHeight() - global.y()));
    if (pathSuffix == QLatin1String("miss")) {
        QVERIFY(!result.nodeId && !result.className && !result.frame);
        return;
    }
    QCOMPARE(result.nodeId, std::optional<QString>(idOf(m_window) + pathSuffix));
    QCOMPARE(result.className, std::optional<QString>(className));
    const auto nodes = ViewTreeCapture::walkViewTree();
    const ViewNode &root = nodes.first();
    // The suffix without its hyphen is the child index, "-2" giving 2, so the hit's frame is
    // compared with what the walk reports for the same widget.
    const ViewNode &hit = pathSuffix.isEmpty() ? root : root.children()->at(pathSuffix.mid(1).toInt());
    QCOMPARE(result.frame, std::optional<QRectF>(hit.frame()));
}

void CaptureTests::overlaysAreLeftOutOfWalkAndHitTest()
{
    HighlightOverlay overlay;
    overlay.highlight(QRectF(100, 100, 200, 100));
    QVERIFY(QTest::qWaitForWindowExposed(overlay.panel()));

    // The overlay's panel is on screen by now, yet the walk must still find just the one window.
    QCOMPARE(ViewTreeCapture::walkViewTree().size(), 1);
    const HitTestResult result = ViewTreeCapture::hitTestAtScreenPoint(QPointF(120, screenHeight() - 130));
    QCOMPARE(result.className, std::optional<QString>(QStringLiteral("QPushButton")));
    // The printed frame tree does list the panel, unlike the walk and the hit test.
    QVERIFY(ViewTreeCapture::frameTree().contains(QStringLiteral(" HighlightOverlayPanel '")));
}

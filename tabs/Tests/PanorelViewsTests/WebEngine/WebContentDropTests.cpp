// A real web view as a tab's content: files and tabs dropped on it go to the area, and the
// page never navigates to a dropped file.
#include "ViewFixture.h"

#include "PanorelViews/Internal/Views/PaneContentDropHost.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QWebEngineView>

using namespace Panorel;
using namespace PanorelTesting;

class WebContentDropTests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void droppedFilesNeverReachThePage();
};

void WebContentDropTests::droppedFilesNeverReachThePage()
{
    Area area(ViewArea::quietConfiguration());
    // Each tab shows a web page, counting the loads it starts.
    struct WebPages : PanorelContentFactory
    {
        QWidget *makeTabContent(const Tab &, const PaneID &) override
        {
            webView = new QWebEngineView;
            // Connected before setHtml, so the load that setHtml itself starts is counted too.
            QObject::connect(webView, &QWebEngineView::loadStarted, [this] { ++loads; });
            webView->setHtml(QStringLiteral("<p>page</p>"), QUrl(QStringLiteral("about:blank")));
            return webView;
        }
        int loads = 0;
        QWebEngineView *webView = nullptr;
    } pages;
    int &loads = pages.loads;
    // A reference to the pointer, because the factory fills it only when a tab's content is made;
    // a plain copy taken here would stay null.
    QWebEngineView *&webView = pages.webView;
    PanorelView view(&area.controller, &pages);
    view.resize(800, 600);
    view.show();
    area.open("A");
    QVERIFY(webView);
    QTRY_VERIFY_WITH_TIMEOUT(webView->focusProxy(), 30000); // the inner widget that takes drags
    QTRY_COMPARE_WITH_TIMEOUT(webView->page()->url(), QUrl(QStringLiteral("about:blank")), 30000);
    // Lets late load signals from the initial page arrive before the baseline is read, so they are
    // not mistaken for a navigation caused by the drop.
    QTest::qWait(200);
    const int loadsBefore = loads;

    // Stays empty unless the callback runs, which separates a missing request from one with the
    // wrong zone.
    std::optional<PanorelController::PaneFileURLDropRequest> dropped;
    area.controller.onPaneFileURLDrop = [&dropped](const PanorelController::PaneFileURLDropRequest &request) {
        dropped = request;
        return true;
    };
    QWidget *inner = webView->focusProxy();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/dropped.md"))});
    // Events go straight to the inner widget, in its own coordinates. In a view 800 wide, x = 50
    // lies close to the left edge, hence the Left zone expected below.
    QDragEnterEvent enter(QPoint(50, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(inner, &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(view.findChild<PaneContentDropHost *>()->isHighlightVisible());
    QDropEvent drop(QPoint(50, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(inner, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(dropped);
    QCOMPARE(dropped->zone, DropZone::Left);

    // Navigation is asynchronous, so an immediate check would pass even if the page had begun to
    // open the file.
    QTest::qWait(500);
    // The count catches a load that starts but leaves the URL unchanged.
    QCOMPARE(loads, loadsBefore);
    QCOMPARE(webView->page()->url(), QUrl(QStringLiteral("about:blank")));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WebContentDropTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "WebContentDropTests.moc"

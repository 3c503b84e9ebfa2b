/*
 * Runs the test objects one after another under a single QApplication, destroying each before the
 * next is made.
 */
#include <QApplication>
#include <QTest>
#include <memory>

QObject *makeEditorWidgetTests();
QObject *makeWebViewRenderingTests();
QObject *makeFindTests();
QObject *makeOutlineTests();
QObject *makeTableTests();
QObject *makeViewPluginTests();
QObject *makeHeldKeysTests();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeEditorWidgetTests, makeWebViewRenderingTests, makeFindTests, makeOutlineTests,
                      makeTableTests, makeViewPluginTests, makeHeldKeysTests}) {
        std::unique_ptr<QObject> tests(make());
        // qExec returns a failure count, so OR keeps any failure: 0, 2, 1 gives 3.
        status |= QTest::qExec(tests.get(), argc, argv);
    }
    return status;
}

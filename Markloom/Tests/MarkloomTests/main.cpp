#include <QApplication>
#include <QTest>
#include <memory>

QObject *makeEventBroadcasterTests();
QObject *makeDictionaryDecoderTests();
QObject *makeBridgeMessageTests();
QObject *makeWebViewBridgeTests();
QObject *makeBasePluginTests();
QObject *makeSettingsTests();
QObject *makeWebViewContextTests();
QObject *makeEditorActionTests();
QObject *makeEditorPluginTests();
QObject *makeEditorWidgetTests();
QObject *makeWebViewRenderingTests();
QObject *makeFindTests();
QObject *makeOutlineTests();
QObject *makeTableTests();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeEventBroadcasterTests, makeDictionaryDecoderTests, makeBridgeMessageTests,
                      makeWebViewBridgeTests, makeBasePluginTests, makeSettingsTests, makeWebViewContextTests,
                      makeEditorActionTests, makeEditorPluginTests, makeEditorWidgetTests,
                      makeWebViewRenderingTests, makeFindTests, makeOutlineTests, makeTableTests}) {
        std::unique_ptr<QObject> tests(make());
        status |= QTest::qExec(tests.get(), argc, argv);
    }
    return status;
}

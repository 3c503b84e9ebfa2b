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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeEventBroadcasterTests, makeDictionaryDecoderTests, makeBridgeMessageTests,
                      makeWebViewBridgeTests, makeBasePluginTests, makeSettingsTests, makeWebViewContextTests}) {
        std::unique_ptr<QObject> tests(make());
        status |= QTest::qExec(tests.get(), argc, argv);
    }
    return status;
}

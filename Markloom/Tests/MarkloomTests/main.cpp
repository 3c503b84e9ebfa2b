/*
 * Runs the listed test objects one after another in one process and returns their combined result.
 */
#include <QGuiApplication>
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
QObject *makeInputJournalTests();

int main(int argc, char **argv)
{
    // Created before any test object and kept alive until the last one has run.
    QGuiApplication app(argc, argv);
    int status = 0;
    for (auto make : {makeEventBroadcasterTests, makeDictionaryDecoderTests, makeBridgeMessageTests,
                      makeWebViewBridgeTests, makeBasePluginTests, makeSettingsTests, makeWebViewContextTests,
                      makeEditorActionTests, makeEditorPluginTests, makeInputJournalTests}) {
        std::unique_ptr<QObject> tests(make());
        // OR keeps an earlier failure: results 0, 2, 0 give 2, so a later pass cannot hide it.
        status |= QTest::qExec(tests.get(), argc, argv);
    }
    return status;
}

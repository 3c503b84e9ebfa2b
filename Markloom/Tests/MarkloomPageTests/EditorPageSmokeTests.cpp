/*
 * Runs the built editor page in a real web engine, at a lower level than the bridge: calls are
 * written as script text and sent straight to the page. ShownPage bundles view, page and transport
 * for the tests that need the editor, and its load must succeed before call is used. The scheme
 * test does without it and sets up a profile and a small page of its own, so that it can choose
 * the folder being served.
 */
#include "Markloom/BridgeTransport.h"
#include "Markloom/EditorAssetSchemeHandler.h"
#include "Markloom/EditorAssets.h"
#include "Markloom/EditorProfile.h"
#include "Markloom/MarkloomSchemes.h"
#include "MarkloomTestSupport/PageWaits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Markloom;
using MarkloomTestSupport::evaluate;

namespace {

QString dispatchScript(const QString &method, const QJsonArray &args)
{
    // Building the call as JSON escapes quotes, backslashes and line breaks, so Markdown of
    // several lines becomes a valid script literal.
    const QJsonObject call{{QStringLiteral("method"), method}, {QStringLiteral("args"), args}};
    return QStringLiteral("window.Markloom._bridge.dispatch(%1)")
        .arg(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
}

// The editor page in a shown view (a viewport: math is typeset as it scrolls into view),
// with the names of the messages it has sent.
struct ShownPage {
    // Must stay ahead of the page, whose initializer takes the view's address as its parent; the
    // view deletes the page.
    QWebEngineView view;
    QWebEnginePage *page = new QWebEnginePage(EditorProfile::shared(), &view);
    BridgeTransport transport;
    QStringList types;

    // Loads the page; false when it never says it is ready.
    bool load()
    {
        // The page is given its transport before it loads, so that its first messages have
        // somewhere to go.
        EditorProfile::preparePage(page, &transport);
        view.setPage(page);
        view.resize(1000, 760);
        view.show();
        // Connected before the load starts; a ready message sent earlier would go unrecorded and
        // the wait below would run out.
        QObject::connect(&transport, &BridgeTransport::messageReceived, &view,
                         [this](const QVariantMap &message) { types.append(message.value(QStringLiteral("type")).toString()); });
        page->load(QUrl(EditorAssets::entryUrl()));
        // Keeps the event loop running while it waits, up to 30 seconds, and returns as soon as
        // the message is in.
        return QTest::qWaitFor([this] { return types.contains(QStringLiteral("ready")); }, 30000);
    }

    QVariant call(const QString &method, const QJsonArray &args = {}) { return evaluate(page, dispatchScript(method, args)); }
};

} // namespace

class EditorPageSmokeTests : public QObject {
    Q_OBJECT
private slots:
    void markdownRoundTripsThroughTheRealPage()
    {
        // Fails with a clear reason here rather than after the long wait for a page that cannot
        // load.
        QVERIFY2(!EditorAssets::folder().isEmpty(), "the editor page was not built");
        ShownPage shown;
        QVERIFY(shown.load());
        QWebEnginePage &page = *shown.page;

        // Holds three formulas, in the heading, in a task and in the last paragraph; the count of
        // typeset elements below rests on them.
        const QString markdown = QStringLiteral(
            "# Notes on $E=mc^2$\n"
            "\n"
            "| Name | Value |\n"
            "| --- | ---: |\n"
            "| alpha | 1 |\n"
            "| beta | 2 |\n"
            "\n"
            "- [ ] write the draft\n"
            "- [x] read the paper with $x^2 + y^2$\n"
            "\n"
            "Inline math $\\sqrt{2}$ stays math.\n");
        shown.call(QStringLiteral("setMarkdown"), {markdown, QStringLiteral("/tmp/notes.md"), QJsonValue::Null});
        const QVariant back = shown.call(QStringLiteral("getMarkdown"));
        QCOMPARE(back.toString(), markdown);

        // Math is typeset by KaTeX in the rendered document.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(&page, QStringLiteral("document.querySelectorAll('.katex').length")).toInt() >= 3, 10000);
    }

    void textCommittedByAnInputMethodKeepsCharactersBeyondTheBasicPlane()
    {
        ShownPage shown;
        QVERIFY(shown.load());
        // The text has 7 characters, and the caret set at 8 below stands after the last of them.
        shown.call(QStringLiteral("setMarkdown"), {QStringLiteral("At work\n"), QStringLiteral("/tmp/ime.md"), QJsonValue::Null});
        shown.view.activateWindow();
        // Focus is needed twice: the view must have it among the widgets, and the editor must have
        // it inside the page.
        shown.view.setFocus();
        shown.call(QStringLiteral("focusEditor"));
        QWidget *input = shown.view.focusProxy() ? shown.view.focusProxy() : &shown.view;
        // The caret at the end of the text, then what an input method commits there.
        evaluate(shown.page, QStringLiteral("Markloom.controller.doc.selectRange(8)"));
        // Four code points but seven UTF-16 units, 2 + 2 + 1 + 2: three of them are surrogate
        // pairs around a zero-width joiner. A loss of either half of a pair would show in the
        // comparison.
        const QString emoji = QStringLiteral("\U0001F469\U0001F3FE\u200D\U0001F4BB");
        QInputMethodEvent commit;
        commit.setCommitString(emoji);
        QCoreApplication::sendEvent(input, &commit);
        // sendEvent returns before the page has dealt with the text, so the Markdown is asked for
        // again until it matches.
        QTRY_COMPARE_WITH_TIMEOUT(shown.call(QStringLiteral("getMarkdown")).toString(), QStringLiteral("At work") + emoji + QStringLiteral("\n"), 10000);
    }

    void appSchemeRefusesPathsOutsideItsFolder()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("EditorAssets"));
        auto write = [&](const QString &relative, const QByteArray &content) {
            QFile file(dir.filePath(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        write(QStringLiteral("EditorAssets/index.html"), "<!doctype html><title>t</title>");
        write(QStringLiteral("EditorAssets/ok.txt"), "inside");
        write(QStringLiteral("secret.txt"), "outside");
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret.txt")),
                            dir.filePath(QStringLiteral("EditorAssets/link.txt"))));

        // A profile of its own lets the handler serve the temporary folder. It is declared before
        // the page because a profile has to outlive its pages.
        QWebEngineProfile profile;
        profile.installUrlSchemeHandler(EditorAssetSchemeHandler::scheme,
                                        new EditorAssetSchemeHandler(dir.filePath(QStringLiteral("EditorAssets")), &profile));
        QWebEnginePage page(&profile);
        // Watches from before the load, so that the finished signal cannot slip by.
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(QStringLiteral("markloom://editor/index.html")));
        QVERIFY(loaded.wait(30000));
        // The signal's argument tells whether the load succeeded; the signal also comes after a
        // failed one.
        QVERIFY(loaded.first().first().toBool());

        // Each request reports the body it got, or "refused". (Qt 6.4 allows no fetch() on
        // custom schemes; XMLHttpRequest goes through the same handler.)
        evaluate(&page, QStringLiteral(
            "window.results = {};"
            "['ok.txt', '/%2e%2e/secret.txt', 'link.txt', '..%2fsecret.txt'].forEach(function (p) {"
            "  var request = new XMLHttpRequest();"
            "  request.onload = function () { window.results[p] = request.status === 200 ? request.responseText : 'refused'; };"
            "  request.onerror = function () { window.results[p] = 'refused'; };"
            "  request.open('GET', p); request.send();"
            "});"));
        // Both outcomes of a request write a result, so four keys mean that all four are done,
        // refused ones included.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(&page, QStringLiteral("Object.keys(window.results).length")).toInt(), 4, 15000);
        const QVariantMap results = evaluate(&page, QStringLiteral("window.results")).toMap();
        // Shows that requests do work here; without it, a handler that refused everything would
        // pass the checks below.
        QCOMPARE(results.value(QStringLiteral("ok.txt")).toString(), QStringLiteral("inside"));
        QCOMPARE(results.value(QStringLiteral("/%2e%2e/secret.txt")).toString(), QStringLiteral("refused"));
        QCOMPARE(results.value(QStringLiteral("link.txt")).toString(), QStringLiteral("refused"));
        QCOMPARE(results.value(QStringLiteral("..%2fsecret.txt")).toString(), QStringLiteral("refused"));
    }
};

int main(int argc, char **argv)
{
    registerSchemes(); // before the application exists
    QApplication app(argc, argv);
    EditorPageSmokeTests tests;
    // The exit code is 0 when no test failed.
    return QTest::qExec(&tests, argc, argv);
}

#include "EditorPageSmokeTests.moc"

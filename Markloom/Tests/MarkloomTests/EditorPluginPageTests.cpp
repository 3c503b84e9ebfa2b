/*
 * Runs the editor plugins on a real page: one context gets five plugins, a web view is built from
 * that context's configuration, and the test then works the page through bridge calls, mouse
 * clicks and editor actions. Results come back on two paths, as reports that update the plugins
 * and as the markdown the page answers. It is one long session, so each step starts from the
 * document the step before it left. The page works asynchronously, which is why most checks poll
 * up to pageTimeout.
 */
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/EditorProfile.h"
#include "Markloom/EditorView/MarkloomView.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/MarkloomWebView.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/SpellChecking/SpellCheckEngine.h"
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"

#include <QRegularExpression>
#include <QTest>
#include <QApplication>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

using namespace Markloom;
using namespace MarkloomTestSupport;

namespace {

// Right-clicks at a point of the page and answers the misspelt word the engine names.
QString misspelledWordAt(QWidget *render, MarkloomWebView *view, QPoint point)
{
    // The engine looks up the word on its own side, so the request comes some time after the
    // click. A wait that proves too short does no harm, as the caller clicks again until the word
    // matches.
    QTest::mouseClick(render, Qt::RightButton, {}, point);
    QTest::qWait(100);
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // With no request yet the answer is an empty string, which fails the caller's comparison and
    // leads to another try.
    const QWebEngineContextMenuRequest *request = view->lastContextMenuRequest();
    return request ? request->misspelledWord() : QString();
}

} // namespace

// The editor plugins against the real editor page.
class EditorPluginPageTests : public QObject {
    Q_OBJECT
private slots:
    void formattingAndStatisticsThroughThePage()
    {
        WebViewContext context;
        context.install(std::make_shared<SettingsSyncPlugin>());
        auto spelling = std::make_shared<SpellCheckingPlugin>();
        context.install(spelling);
        auto stats = std::make_shared<DocStatsPlugin>();
        context.install(stats);
        // The formatting plugin below is given this same object, and the test reads the block type
        // and level from it.
        auto selection = std::make_shared<SelectionPlugin>();
        context.install(selection);
        context.install(std::make_shared<FormattingPlugin>(selection));
        int ready = 0;
        // Subscribed before the view exists, so that the page's ready report cannot come too early
        // to be counted.
        context.bridge()->subscribe<EditorReady>([&](const EditorReady &) { ++ready; });

        std::unique_ptr<MarkloomWebView> view(
            MarkloomView(&context, MarkloomWebViewConfiguration::Configuration(QStringLiteral("tessaryn"), false,
                                                                               context.webViewJSConfig()))
                .makeWidget());
        view->resize(800, 600);
        view->show();
        QTRY_COMPARE_WITH_TIMEOUT(ready, 1, pageTimeout);

        // With the dictionaries the build converted, the engine checks as the setting wants.
        QVERIFY2(WebEngineSpellCheck::shared().canToggle(), "no spell-checking dictionaries were found");
        QVERIFY(EditorProfile::shared()->isSpellCheckEnabled());
        QVERIFY(WebEngineSpellCheck::shared().isEnabled());

        // The page's misspelt word is found by the engine's checker (the context menu
        // names it with suggestions).
        context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("wrold\n"), QString(), QString()});
        // The view passes input on to an inner widget, its focus proxy; mouse events have to go
        // there to reach the page.
        QWidget *render = view->focusProxy();
        QVERIFY(render);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->page(), "document.querySelector('.ProseMirror p')?.textContent"),
                                  QVariant(QStringLiteral("wrold")), pageTimeout);
        const QVariantList box = evaluate(view->page(),
            "(function () { var r = document.querySelector('.ProseMirror p').getBoundingClientRect();"
            " return [r.x, r.y + r.height / 2]; })()").toList();
        // Ten pixels in from the paragraph's left edge, to land on the word and not beside it: a
        // box of [40, 32] gives the point (50, 32).
        const QPoint onWord(int(box.value(0).toDouble()) + 10, int(box.value(1).toDouble()));
        QTest::mouseClick(render, Qt::LeftButton, {}, onWord);
        // Spell checking finishes at its own pace, so each poll is a fresh right-click and not a
        // second look at an old request.
        QTRY_VERIFY_WITH_TIMEOUT(misspelledWordAt(render, view.get(), onWord) == u"wrold", pageTimeout);

        context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("hello brave world\n"), QString(), QString()});
        QTRY_COMPARE_WITH_TIMEOUT(stats->wordCount(), 3, pageTimeout);
        // No polling here: the line count comes in the same report as the word count just waited
        // for.
        QCOMPARE(stats->lineCount(), 1);

        // Index 1 is the second heading level, hence "## " in the markdown and level 2 from the
        // selection plugin.
        context.performEditorAction(EditorAction::headings().at(1));
        QCOMPARE(await(context.bridge(), QStringLiteral("getMarkdown")).toString(), QStringLiteral("## hello brave world\n"));
        QTRY_COMPARE_WITH_TIMEOUT(selection->currentBlockType(), QStringLiteral("heading"), pageTimeout);
        QCOMPARE(selection->currentBlockLevel(), 2);

        // Takes the heading off again before the list is made, as the markdown expected below has
        // no "##".
        context.performEditorAction(EditorAction::paragraph().first());
        context.performEditorAction(EditorAction::lists().at(2)); // task list
        QTRY_COMPARE_WITH_TIMEOUT(stats->totalTasks(), 1, pageTimeout);
        QCOMPARE(stats->completedTasks(), 0);
        const QString tasks = await(context.bridge(), QStringLiteral("getMarkdown")).toString();
        // The bullet may be any of the three markdown signs; the box has to be empty.
        QVERIFY2(QRegularExpression(QStringLiteral("^[-*+] \\[ \\] hello brave world\n$")).match(tasks).hasMatch(), qPrintable(tasks));
        QTRY_COMPARE_WITH_TIMEOUT(selection->currentBlockType(), QStringLiteral("task_list"), pageTimeout);
    }
};

// The class is declared in this source file, so this function is how a runner elsewhere gets an
// instance. It has no parent.
QObject *makeEditorPluginPageTests() { return new EditorPluginPageTests; }

#include "EditorPluginPageTests.moc"

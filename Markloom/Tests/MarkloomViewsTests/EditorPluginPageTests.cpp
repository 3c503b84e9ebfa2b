/*
 * Runs the editor plugins against a live web page and checks what comes back over the bridge. Each
 * test builds a context, makes the page from it and waits for the ready report before sending any
 * markdown. Calls travel to the page through the context's bridge, and results arrive later, as
 * awaited answers or as state the plugins hold, so a check that follows a change often polls with
 * a timeout. Plugins go in before the page is made, because makeEditorPage reads the context's
 * script configuration at that moment.
 */
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/EditorProfile.h"
#include "Markloom/Find/FindPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/SpellChecking/SpellCheckEngine.h"
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"
#include "Markloom/Table/TablePlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/EditorView/MarkloomView.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Table/TablePalettePlugin.h"
#include "Platform/UserDefaults.h"

#include <QAction>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    // The page handles the click in its own time, so the request is read only after a short wait.
    // If it is still not there, the caller has to try again.
    QTest::mouseClick(render, Qt::RightButton, {}, point);
    QTest::qWait(100);
    // A menu left open would take the next click instead of the page. The loop closes popups until
    // none is active, which covers nested ones too.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // No request yet gives an empty string, which matches no expected word, so a polling caller
    // simply goes round again.
    const QWebEngineContextMenuRequest *request = view->lastContextMenuRequest();
    return request ? request->misspelledWord() : QString();
}

// The real editor page for `context`, as the app's editors make it.
std::unique_ptr<MarkloomWebView> makeEditorPage(WebViewContext &context)
{
    // The MarkloomView is a temporary that ends with this statement. Only the widget it makes
    // lives on, owned by the returned pointer.
    return std::unique_ptr<MarkloomWebView>(
        MarkloomView(&context, MarkloomWebViewConfiguration::Configuration(QStringLiteral("tessaryn"), false,
                                                                           context.webViewJSConfig()))
            .makeWidget());
}

// Shows the page at `size`; true once it reported ready, exactly once.
bool showUntilReady(WebViewContext &context, QWidget *view, QSize size)
{
    int ready = 0;
    // Subscribed before show() and before the event loop runs, so that the report is counted. The
    // handler refers to the local counter, so it must be unsubscribed before this function
    // returns, on timeout as well.
    const EventSubscription subscription = context.bridge()->subscribe<EditorReady>([&](const EditorReady &) { ++ready; });
    view->resize(size);
    view->show();
    const bool reported = QTest::qWaitFor([&] { return ready > 0; }, pageTimeout);
    context.bridge()->unsubscribe(subscription);
    // The wait ends at the first report, so ready == 1 rejects a duplicate that came in with it.
    // Reports after the return are not counted.
    return reported && ready == 1;
}

} // namespace

// The editor plugins against the real editor page.
class EditorPluginPageTests : public QObject {
    Q_OBJECT
private slots:
    void formattingAndStatisticsThroughThePage()
    {
        // Declared before the view, so it is destroyed after the view that was made from its
        // address.
        WebViewContext context;
        context.install(std::make_shared<SettingsSyncPlugin>());
        auto spelling = std::make_shared<SpellCheckingPlugin>();
        context.install(spelling);
        auto stats = std::make_shared<DocStatsPlugin>();
        context.install(stats);
        auto selection = std::make_shared<SelectionPlugin>();
        context.install(selection);
        context.install(std::make_shared<FormattingPlugin>());
        const std::unique_ptr<MarkloomWebView> view = makeEditorPage(context);
        QVERIFY(showUntilReady(context, view.get(), QSize(800, 600)));

        // With the dictionaries the build converted, the engine checks as the setting wants.
        QVERIFY2(WebEngineSpellCheck::shared().canToggle(), "no spell-checking dictionaries were found");
        QVERIFY(EditorProfile::shared()->isSpellCheckEnabled());
        QVERIFY(WebEngineSpellCheck::shared().isEnabled());

        // The page's misspelt word is found by the engine's checker (the context menu
        // names it with suggestions).
        context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("wrold\n"), QString(), QString()});
        // Qt WebEngine draws the page in a child widget that is the view's focus proxy. Simulated
        // clicks have to go to that child, not to the view.
        QWidget *render = view->focusProxy();
        QVERIFY(render);
        // The paragraph must hold the new text before it is measured. With no paragraph yet, the
        // optional chaining yields undefined and the poll continues.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->page(), "document.querySelector('.ProseMirror p')?.textContent"),
                                  QVariant(QStringLiteral("wrold")), pageTimeout);
        const QVariantList box = evaluate(view->page(),
            "(function () { var r = document.querySelector('.ProseMirror p').getBoundingClientRect();"
            " return [r.x, r.y + r.height / 2]; })()").toList();
        // Ten pixels in from the paragraph's left edge and halfway down it, which lands on its
        // only word. A box at x 40, y 20 and height 24 gives the point (50, 32).
        const QPoint onWord(int(box.value(0).toDouble()) + 10, int(box.value(1).toDouble()));
        QTest::mouseClick(render, Qt::LeftButton, {}, onWord);
        // The macro evaluates its expression again on each poll, so every attempt is a fresh
        // right-click. That gives the checker time to mark the word.
        QTRY_VERIFY_WITH_TIMEOUT(misspelledWordAt(render, view.get(), onWord) == u"wrold", pageTimeout);

        context.bridge()->call(QStringLiteral("setMarkdown"), {QStringLiteral("hello brave world\n"), QString(), QString()});
        // Only the word count is polled. The line count is compared straight after it, so the test
        // needs both to be up to date together.
        QTRY_COMPARE_WITH_TIMEOUT(stats->wordCount(), 3, pageTimeout);
        QCOMPARE(stats->lineCount(), 1);

        // The list is indexed from zero, so at(1) is the second heading action: it gives "## " in
        // the markdown and level 2 in the selection.
        context.performEditorAction(EditorAction::headings().at(1));
        QCOMPARE(await(context.bridge(), QStringLiteral("getMarkdown")).toString(), QStringLiteral("## hello brave world\n"));
        QTRY_COMPARE_WITH_TIMEOUT(selection->currentBlockType(), QStringLiteral("heading"), pageTimeout);
        QCOMPARE(selection->currentBlockLevel(), 2);

        // Turns the heading back into a paragraph first, so that the list item holds plain text
        // with no "##", as the pattern below demands.
        context.performEditorAction(EditorAction::paragraph().first());
        context.performEditorAction(EditorAction::lists().at(2)); // task list
        QTRY_COMPARE_WITH_TIMEOUT(stats->totalTasks(), 1, pageTimeout);
        QCOMPARE(stats->completedTasks(), 0);
        const QString tasks = await(context.bridge(), QStringLiteral("getMarkdown")).toString();
        // Any of the three markdown bullets is accepted, but the item must be unchecked and must
        // be the whole document.
        QVERIFY2(QRegularExpression(QStringLiteral("^[-*+] \\[ \\] hello brave world\n$")).match(tasks).hasMatch(), qPrintable(tasks));
        QTRY_COMPARE_WITH_TIMEOUT(selection->currentBlockType(), QStringLiteral("task_list"), pageTimeout);
    }

    // Qt drops a byte order mark at the start of any text it reads from the page: the
    // text of a file saved with one must still come back with it, byte for byte.
    void textThatStartsWithAByteOrderMarkComesBackWhole_data()
    {
        QTest::addColumn<QString>("markdown");
        // U+FEFF is three bytes in UTF-8, ef bb bf, and is invisible when printed.
        const QString mark(QChar(0xFEFF));
        QTest::newRow("mark, LF") << mark + QStringLiteral("# Bom only\n\nFirst para.\n");
        QTest::newRow("mark, CRLF") << mark + QStringLiteral("# Bom only\r\n\r\nFirst para.\r\n");
        // Both kinds of line ending in one text: writing it back with a single kind would change
        // the bytes.
        QTest::newRow("mark, mixed endings") << mark + QStringLiteral("# Bom only\r\n\nFirst para.\n\nTail para.\r\n");
        QTest::newRow("mark only") << mark;
        // Losing just one mark here still leaves a text that starts with a mark, so only a full
        // comparison notices.
        QTest::newRow("two marks") << mark + mark + QStringLiteral("Text\n");
    }
    void textThatStartsWithAByteOrderMarkComesBackWhole()
    {
        QFETCH(QString, markdown);
        WebViewContext context;
        const std::unique_ptr<MarkloomWebView> view = makeEditorPage(context);
        QVERIFY(showUntilReady(context, view.get(), QSize(800, 600)));
        context.bridge()->call(QStringLiteral("setMarkdown"), {markdown, QString(), QString()});
        // Compared as spaced hex so that a failure shows the marks and carriage returns. The first
        // row starts "ef bb bf 23 20 42", the mark followed by "# B".
        QCOMPARE(await(context.bridge(), QStringLiteral("getMarkdown")).toString().toUtf8().toHex(' '), markdown.toUtf8().toHex(' '));
    }

    void findOutlineAndTablesThroughThePage()
    {
        // The settings live in a throwaway directory, so no earlier run's state is read. It is
        // declared first and therefore removed last, after the defaults and the plugins.
        QTemporaryDir dir;
        Platform::UserDefaults defaults(dir.filePath("defaults.json"));
        WebViewContext context;
        auto find = std::make_shared<FindPlugin>([] { return true; });
        context.install(find);
        auto outline = std::make_shared<OutlinePlugin>(defaults);
        context.install(outline);
        auto table = std::make_shared<TablePlugin>();
        context.install(table);
        auto palette = std::make_shared<TablePalettePlugin>(table);
        context.install(palette);
        const std::unique_ptr<MarkloomWebView> view = makeEditorPage(context);
        // Only 300 pixels high, so the forty filler paragraphs overflow the view and the later
        // jump has somewhere to scroll.
        QVERIFY(showUntilReady(context, view.get(), QSize(800, 300)));

        QString markdown = QStringLiteral("# Notes\n\nThe needle is here.\n\n");
        for (int i = 0; i < 40; ++i)
            markdown += QStringLiteral("Filler paragraph %1.\n\n").arg(i);
        markdown += QStringLiteral("## Table\n\nAnother needle.\n\n| name | size |\n| --- | --- |\n| apple | 3 |\n\n## End\n");
        context.bridge()->call(QStringLiteral("setMarkdown"), {markdown, QString(), QStringLiteral("top")});
        // Notes, Table and End make three headings. The outline is filled from the page, so the
        // other outline checks wait behind this one.
        QTRY_COMPARE_WITH_TIMEOUT(outline->headings().size(), 3, pageTimeout);
        QCOMPARE(outline->headings().at(1).id, QStringLiteral("2:1:Table"));
        QCOMPARE(outline->activeHeadingID(), outline->headings().at(0).id);

        // Find: the page counts and steps; the plugin shows what it reports.
        find->show(QStringLiteral("needle"));
        QCOMPARE(find->query(), QStringLiteral("needle"));
        QTRY_COMPARE_WITH_TIMEOUT(find->matchCount(), 2, pageTimeout);
        // Matches are numbered from 1: the first is current after the search, and next() moves to
        // 2 of 2.
        QCOMPARE(find->currentMatch(), 1);
        find->next();
        QTRY_COMPARE_WITH_TIMEOUT(find->currentMatch(), 2, pageTimeout);
        find->dismiss();
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view->page(), "document.querySelectorAll('.find-match').length").toInt(), 0,
                                  pageTimeout);

        // A jump through the outline scrolls the page and keeps the heading active.
        const HeadingItem end = outline->headings().at(2);
        outline->scrollToHeading(end.pos);
        // Checked without polling: the heading must become active as part of the call, not when
        // the page has finished scrolling.
        QCOMPARE(outline->activeHeadingID(), end.id);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view->page(), "window.scrollY").toDouble() > 200, pageTimeout);
        QTest::qWait(200); // the page's scroll reports arrive and are ignored
        QCOMPARE(outline->activeHeadingID(), end.id);

        // The caret in a table cell (placed by a search), then a row added below it.
        find->show(QStringLiteral("apple"));
        QTRY_VERIFY_WITH_TIMEOUT(table->caretInTable(), pageTimeout);
        // The delimiter row has no colons, and such a column is reported as "left".
        QCOMPARE(table->caretCurrentColumnAlignment(), QStringLiteral("left"));
        // The command travels in the action's data. The action is needed only during the call, so
        // a local one will do.
        QAction addRow;
        addRow.setData(QStringLiteral("addRowAfter"));
        palette->performTableAction(&addRow);
        // Counts the lines that begin with a pipe; (?m) lets ^ match at each line start. The
        // header, delimiter and apple rows make 3, and the added row makes 4. Each poll fetches
        // the markdown again.
        const auto tableRows = [&] {
            const QString text = await(context.bridge(), QStringLiteral("getMarkdown")).toString();
            return int(text.count(QRegularExpression(QStringLiteral("(?m)^\\|"))));
        };
        QTRY_COMPARE_WITH_TIMEOUT(tableRows(), 4, pageTimeout);
        find->dismiss();
    }
};

// The object has no parent, so the caller owns it.
QObject *makeEditorPluginPageTests() { return new EditorPluginPageTests; }

#include "EditorPluginPageTests.moc"

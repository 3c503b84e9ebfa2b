#include "Markloom/EditorAction.h"
#include "Markloom/MarkloomSchemes.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomTestSupport/PageWaits.h"
#include "MarkloomViews/EditorView/MarkloomView.h"
#include "MarkloomViews/Formatting/FormattingMenuPlugin.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "Platform/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <csignal>

using namespace Markloom;
using namespace MarkloomTestSupport;

namespace {

// Keeps the context menu the web view is about to open.
class MenuRecorder : public BasePlugin, public ContextMenuProvider {
public:
    QPointer<QMenu> menu;
    void extendContextMenu(QMenu *opening) override { menu = opening; }
};

// A window holding the real editor page and, as the app's menu bar does, one action
// per keyed Format and Insert command, with its shortcut.
class KeyedEditor {
public:
    KeyedEditor()
    {
        context.install(std::make_shared<SettingsSyncPlugin>());
        auto formatting = std::make_shared<FormattingPlugin>();
        context.install(formatting);
        context.install(std::make_shared<FormattingMenuPlugin>(formatting, nullptr));
        context.install(menus);
        int ready = 0;
        const EventSubscription subscription = context.bridge()->subscribe<EditorReady>([&](const EditorReady &) { ++ready; });
        view = MarkloomView(&context, MarkloomWebViewConfiguration::Configuration(QStringLiteral("tessaryn"), false,
                                                                                  context.webViewJSConfig()))
                   .makeWidget();
        // Bound to its context as the app's editors are, so that its plugins fill its context menu.
        view->setWebViewContext(&context);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        for (const EditorAction &entry : EditorAction::allActions()) {
            if (entry.keySequence().isEmpty())
                continue;
            auto *action = new QAction(entry.label, &window);
            action->setShortcut(entry.keySequence());
            QObject::connect(action, &QAction::triggered, &window, [this, entry] {
                ++fired[entry.id];
                context.performEditorAction(entry);
            });
            window.addAction(action);
        }
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        ok = QTest::qWaitForWindowActive(&window) && QTest::qWaitFor([&] { return ready > 0; }, pageTimeout);
        context.bridge()->unsubscribe(subscription);
    }

    QWidget *input() const { return view->focusProxy() ? view->focusProxy() : view; }
    QString markdown() { return await(context.bridge(), QStringLiteral("getMarkdown")).toString(); }
    QVariant run(const QString &script) { return evaluate(view->page(), script); }

    // A new document with the keyboard focus in it and nothing fired yet.
    bool open(const QString &text)
    {
        fired.clear();
        context.bridge()->call(QStringLiteral("setMarkdown"), {text, QString(), QStringLiteral("top")});
        view->setFocus();
        context.bridge()->call(QStringLiteral("focusEditor"));
        return QTest::qWaitFor([&] { return run(QStringLiteral("document.activeElement?.classList.contains('ProseMirror')")).toBool(); },
                               pageTimeout);
    }

    // Selects the first `text` of the document, or puts the caret right after it.
    void select(const QString &text, bool selected)
    {
        run(QStringLiteral("(() => { const doc = Markloom.controller.doc; let at = -1;"
                           " doc.view.state.doc.descendants((n, pos) => { if (at < 0 && n.isText && n.text.includes(%1))"
                           " at = pos + n.text.indexOf(%1); });"
                           " if (%2) doc.selectRange(at, at + %1.length); else doc.selectRange(at + %1.length); })()")
                .arg(quoted(text), selected ? QStringLiteral("true") : QStringLiteral("false")));
    }

    // The centre of the page's element `selector` (the view is not zoomed); `below` moves
    // the point that far under the element's bottom edge.
    QPoint pointOf(const QString &selector, int below = 0)
    {
        const QVariantList box = run(QStringLiteral("(() => { const r = document.querySelector(%1).getBoundingClientRect();"
                                                    " return [r.left + r.width / 2, r.top + r.height / 2, r.bottom]; })()")
                                         .arg(quoted(selector)))
                                     .toList();
        if (box.size() != 3)
            return {};
        const double y = below ? box.at(2).toDouble() + below : box.at(1).toDouble();
        return QPoint(qRound(box.at(0).toDouble()), qRound(y));
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(input(), c.toLatin1());
    }

    void press(QKeyCombination keys) { QTest::keyClick(input(), keys.key(), keys.keyboardModifiers()); }

    static QString quoted(const QString &text)
    {
        return QLatin1Char('"') + QString(text).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
               + QLatin1Char('"');
    }

    // Opens the context menu with a right click at `at`, as the user does.
    QMenu *contextMenuAt(QPoint at)
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        menus->menu.clear();
        QTest::mouseMove(input(), at);
        QTest::mousePress(input(), Qt::RightButton, {}, at);
        QTest::mouseRelease(input(), Qt::RightButton, {}, at);
        (void)QTest::qWaitFor([&] { return !menus->menu.isNull(); }, pageTimeout);
        return menus->menu;
    }

    bool ok = false;
    std::shared_ptr<MenuRecorder> menus = std::make_shared<MenuRecorder>();
    QWidget window;
    WebViewContext context;
    MarkloomWebView *view = nullptr;
    QHash<QString, int> fired;
};

const EditorAction &actionNamed(const QString &id)
{
    for (const EditorAction &action : EditorAction::allActions()) {
        if (action.id == id)
            return action;
    }
    qFatal("no editor action %s", qPrintable(id));
}

const QString words = QStringLiteral("alpha beta gamma\n");

} // namespace

// The editor's keys pressed in the real page, checked on the Markdown it saves.
class EditorKeysPageTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_editor = std::make_unique<KeyedEditor>();
        QVERIFY(m_editor->ok);
    }

    void cleanupTestCase() { m_editor.reset(); }

    // Each Format and Insert shortcut does what its menu item does and nothing else,
    // on a selection ("beta" selected) and on a caret (after "gamma", or on an empty
    // line after it); after the command the caret is where typing goes on.
    void shortcutDoesWhatItsMenuItemDoes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("onEmptyLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        const auto row = [](const char *name, const char *action, bool selected, bool onEmptyLine, const char *typed,
                            const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(action) << selected << onEmptyLine << QString::fromLatin1(typed)
                                << QString::fromUtf8(expected);
        };
        row("bold, selection", "bold", true, false, "", "alpha **beta** gamma\n");
        row("bold, caret", "bold", false, false, "Z", "alpha beta gamma**Z**\n");
        row("italic, selection", "italic", true, false, "", "alpha *beta* gamma\n");
        row("italic, caret", "italic", false, false, "Z", "alpha beta gamma*Z*\n");
        row("strikethrough, selection", "strikethrough", true, false, "", "alpha ~~beta~~ gamma\n");
        row("strikethrough, caret", "strikethrough", false, false, "Z", "alpha beta gamma~~Z~~\n");
        row("code, selection", "code", true, false, "", "alpha `beta` gamma\n");
        row("code, caret", "code", false, false, "Z", "alpha beta gamma`Z`\n");
        for (int level = 1; level <= 6; ++level) {
            const QByteArray marks(level, '#');
            QTest::newRow(qPrintable(QStringLiteral("heading %1, selection").arg(level)))
                << QStringLiteral("heading%1").arg(level) << true << false << QString()
                << QString::fromLatin1(marks + " alpha beta gamma\n");
            QTest::newRow(qPrintable(QStringLiteral("heading %1, caret").arg(level)))
                << QStringLiteral("heading%1").arg(level) << false << false << QStringLiteral("Z")
                << QString::fromLatin1(marks + " alpha beta gammaZ\n");
        }
        row("bullet list, selection", "bulletList", true, false, "", "* alpha beta gamma\n");
        row("bullet list, caret", "bulletList", false, false, "Z", "* alpha beta gammaZ\n");
        row("ordered list, selection", "orderedList", true, false, "", "1. alpha beta gamma\n");
        row("ordered list, caret", "orderedList", false, false, "Z", "1. alpha beta gammaZ\n");
        row("task list, selection", "taskList", true, false, "", "* [ ] alpha beta gamma\n");
        row("task list, caret", "taskList", false, false, "Z", "* [ ] alpha beta gammaZ\n");
        row("blockquote, selection", "blockquote", true, false, "", "> alpha beta gamma\n");
        row("blockquote, caret", "blockquote", false, false, "Z", "> alpha beta gammaZ\n");
        row("code block, selection", "insertCodeBlock", true, false, "", "alpha beta gamma\n\n```\n```\n");
        row("code block, caret", "insertCodeBlock", false, false, "Z", "alpha beta gamma\n\n```\nZ\n```\n");
        row("code block, empty line", "insertCodeBlock", false, true, "Z", "alpha beta gamma\n\n```\nZ\n```\n");
        row("rule, selection", "insertHR", true, false, "", "alpha \n\n***\n\n&#x20;gamma\n");
        row("rule, caret", "insertHR", false, false, "Z", "alpha beta gamma\n\n***\n\nZ\n");
        row("rule, empty line", "insertHR", false, true, "Z", "alpha beta gamma\n\n***\n\nZ\n");
        row("table, selection", "insertTable", true, false, "",
            "alpha beta gamma\n\n|    |    |    |\n| :- | :- | :- |\n|    |    |    |\n|    |    |    |\n");
        row("table, caret", "insertTable", false, false, "Z",
            "alpha beta gamma\n\n| Z  |    |    |\n| :- | :- | :- |\n|    |    |    |\n|    |    |    |\n");
        row("table, empty line", "insertTable", false, true, "Z",
            "alpha beta gamma\n\n| Z  |    |    |\n| :- | :- | :- |\n|    |    |    |\n|    |    |    |\n");
        row("link, selection", "insertLink", true, false, "", "alpha [beta]() gamma\n");
        row("link, caret", "insertLink", false, false, "Z", "alpha beta gamma[Z]()\n");
        row("wikilink, selection", "insertWikiLink", true, false, "", "alpha [[]] gamma\n");
        row("wikilink, caret", "insertWikiLink", false, false, "", "alpha beta gamma[[]]\n");
        row("math block, selection", "insertMathBlock", true, false, "", "alpha beta gamma\n\n$$\n$$\n");
        row("math block, caret", "insertMathBlock", false, false, "", "alpha beta gamma\n\n$$\n$$\n");
    }

    void shortcutDoesWhatItsMenuItemDoes()
    {
        QFETCH(QString, action);
        QFETCH(bool, selected);
        QFETCH(bool, onEmptyLine);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        KeyedEditor &editor = *m_editor;
        const EditorAction &command = actionNamed(action);

        // By the menu's command, then by its key: the same text.
        for (const bool byKey : {false, true}) {
            QVERIFY(editor.open(words));
            editor.select(selected ? QStringLiteral("beta") : QStringLiteral("gamma"), selected);
            if (onEmptyLine) {
                editor.press(Qt::Key_Return);
                QTRY_COMPARE_WITH_TIMEOUT(editor.run(QStringLiteral("Markloom.controller.doc.view.state.doc.childCount")).toInt(), 2,
                                          pageTimeout);
            }
            if (byKey)
                editor.press(command.keySequence()[0]);
            else
                editor.context.performEditorAction(command);
            (void)editor.markdown(); // the command has reached the page
            editor.type(typed);
            QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), expected, 10000);
            // The page runs a command typed as its key: the window's action on the key does
            // not run it a second time.
            QCOMPARE(editor.fired.value(action), 0);
            // A block inserted on an empty line takes its place: no blank line above it.
            if (onEmptyLine)
                QCOMPARE(editor.run(QStringLiteral("Markloom.controller.doc.view.state.doc.child(1).type.name")).toString(),
                         action == u"insertHR" ? QStringLiteral("hr") : command.matchType.value_or(QStringLiteral("table")));
        }
    }

    // The engine may run a script sent to the page before input sent earlier, and the
    // other way round: keys typed at once around a command key still reach the text on
    // their side of it, here Code on and off, round after round: on a loaded machine
    // the page then takes a key late in one round or another.
    void keysTypedAtOnceAroundACommandKeyStayOnTheirSide()
    {
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(QStringLiteral("Run\n")));
        editor.select(QStringLiteral("Run"), false);
        const QKeyCombination code = actionNamed(QStringLiteral("code")).keySequence()[0];
        QString expected = QStringLiteral("Run");
        for (int round = 0; round < 30; ++round) {
            editor.type(QStringLiteral(" "));
            editor.press(code);
            editor.type(QStringLiteral("car"));
            editor.press(code);
            expected += QStringLiteral(" `car`");
        }
        editor.type(QStringLiteral(" now"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), expected + QStringLiteral(" now\n"), 30000);
    }

    // A page held up for longer than any bound a hold of the keys could set (its process
    // stopped, as a busy machine stops it) between a command key and the letters around
    // it: the command and the letters still reach the text in the order they were typed.
    void keysAroundACommandKeyKeepTheirOrderWhileThePageIsHeldUp()
    {
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(QStringLiteral("Run\n")));
        editor.select(QStringLiteral("Run"), false);
        const QKeyCombination code = actionNamed(QStringLiteral("code")).keySequence()[0];
        const qint64 page = editor.view->page()->renderProcessPid();
        QVERIFY(page > 0);
        editor.type(QStringLiteral(" "));
        editor.press(code);
        QCOMPARE(::kill(pid_t(page), SIGSTOP), 0);
        editor.type(QStringLiteral("car"));
        editor.press(code);
        editor.type(QStringLiteral(" now"));
        // The length of the hold-up is the fixture: longer than the few seconds a hold of
        // the keys might have waited for the page.
        QTest::qWait(4000);
        QCOMPARE(::kill(pid_t(page), SIGCONT), 0);
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), QStringLiteral("Run `car` now\n"), 30000);
    }

    // Keys typed at once after a command wait until the page has run it. A key that moves
    // the caret (End, Ctrl+End) waits with the letter typed before it and acts after it:
    // the letter is not lost, nor put where the caret goes.
    void editingKeyTypedAfterACommandActsInItsTurn_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("End") << QKeyCombination(Qt::Key_End) << QStringLiteral("# alphax betay\n\ngamma\n");
        QTest::newRow("Ctrl+End") << QKeyCombination(Qt::ControlModifier, Qt::Key_End) << QStringLiteral("# alphax beta\n\ngammay\n");
    }

    void editingKeyTypedAfterACommandActsInItsTurn()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, expected);
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(QStringLiteral("alpha beta\n\ngamma\n")));
        editor.select(QStringLiteral("alpha"), false);
        editor.context.performEditorAction(actionNamed(QStringLiteral("heading1")));
        editor.type(QStringLiteral("x"));
        editor.press(key);
        editor.type(QStringLiteral("y"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), expected, 10000);
    }

    // A note ending in a block: a click below it or Down from its last line gives a
    // caret in a new paragraph after it, which the file gets only once typed into;
    // every key typed there reaches the file.
    void caretAfterTheLastBlock_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("how"); // "click" below the block, "foot" of the page, "down" from `caretAfter`
        QTest::addColumn<QString>("caretAfter");

        const QString table = QStringLiteral("| a | b |\n| - | - |\n| 1 | 2 |\n");
        const QString code = QStringLiteral("```\ncode\n```\n");
        const QString rule = QStringLiteral("text\n\n---\n");
        QTest::newRow("table, click below") << table << "click" << QString();
        QTest::newRow("table, click at the page's foot") << table << "foot" << QString();
        QTest::newRow("table, Down from its last row") << table << "down" << "2";
        QTest::newRow("code block, click below") << code << "click" << QString();
        QTest::newRow("code block, Down from its last line") << code << "down" << "code";
        QTest::newRow("rule, click below") << rule << "click" << QString();
        QTest::newRow("rule, Down from the rule") << rule << "down" << QString();
        QTest::newRow("formula, click below") << QStringLiteral("$$\nx^2\n$$\n") << "click" << QString();
        QTest::newRow("picture, click below") << QStringLiteral("![p](p.png)\n") << "click" << QString();
    }

    void caretAfterTheLastBlock()
    {
        QFETCH(QString, text);
        QFETCH(QString, how);
        QFETCH(QString, caretAfter);
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(text));
        const QString last = QStringLiteral(".ProseMirror > :last-child");
        if (how == u"down") {
            if (caretAfter.isEmpty())
                QTest::mouseClick(editor.input(), Qt::LeftButton, {}, editor.pointOf(last)); // selects the rule
            else
                editor.select(caretAfter, false);
            editor.press(Qt::Key_Down);
        } else {
            const QPoint below = how == u"foot" ? QPoint(editor.pointOf(last).x(), editor.input()->height() - 8)
                                                : editor.pointOf(last, 30);
            QTest::mouseClick(editor.input(), Qt::LeftButton, {}, below);
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            editor.run(QStringLiteral("(() => { const s = Markloom.controller.doc.view.state;"
                                      " return s.selection.empty && s.selection.$from.parent.type.name === 'paragraph'"
                                      " && s.selection.from === s.doc.content.size - 1; })()"))
                .toBool(),
            10000);
        QCOMPARE(editor.markdown(), text); // nothing typed yet: the file is as it was
        editor.type(QStringLiteral("Zed"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), text + QStringLiteral("\nZed\n"), 10000);
    }

    // A click or a caret key moves the engine's caret at once; the editor reads the move a
    // moment later. The window tells the page to focus its editor whenever the view takes
    // the keyboard focus, and on a loaded machine that call can land in between: the
    // editor keeps the caret the engine moved, and typing goes on there, not where the
    // editor's caret was before.
    void focusingTheEditorKeepsTheCaretTheEngineMoved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caretAfter"); // the editor's caret, as it last read it
        QTest::addColumn<QString>("movedTo");    // the engine's caret: after this text, or on it when `selected`
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("expected");

        QTest::newRow("into another paragraph (a click)") << QStringLiteral("alpha\n\nbeta\n") << "beta" << "alpha" << false
                                                          << QStringLiteral("alphaZ\n\nbeta\n");
        QTest::newRow("along the line (End, Home)") << words << "gamma" << "alpha" << false << QStringLiteral("alphaZ beta gamma\n");
        QTest::newRow("a selection (a drag)") << words << "alpha" << "beta" << true << QStringLiteral("alpha Z gamma\n");
    }

    void focusingTheEditorKeepsTheCaretTheEngineMoved()
    {
        QFETCH(QString, text);
        QFETCH(QString, caretAfter);
        QFETCH(QString, movedTo);
        QFETCH(bool, selected);
        QFETCH(QString, expected);
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(text));
        editor.select(caretAfter, false);
        // In one turn of the page, as the engine's own move and the native call can come:
        // the engine's selection changes, then the native "focusEditor" arrives.
        const bool moved = editor.run(QStringLiteral("(() => { const want = %1; const walker = document.createTreeWalker("
                                                     " Markloom.controller.doc.view.dom, NodeFilter.SHOW_TEXT);"
                                                     " for (let node = walker.nextNode(); node; node = walker.nextNode()) {"
                                                     "  const at = node.data.indexOf(want); if (at < 0) continue;"
                                                     "  const selection = document.getSelection();"
                                                     "  if (%2) selection.setBaseAndExtent(node, at, node, at + want.length);"
                                                     "  else selection.collapse(node, at + want.length);"
                                                     "  Markloom._bridge.dispatch({method: 'focusEditor', args: []}); return true; }"
                                                     " return false; })()")
                                          .arg(KeyedEditor::quoted(movedTo), selected ? QStringLiteral("true") : QStringLiteral("false")))
                                 .toBool();
        QVERIFY(moved);
        editor.type(QStringLiteral("Z"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), expected, 10000);
    }

    // A key that takes the caret to the very start of the note (Ctrl+Home) right after the
    // editor took the focus (a click into its pane a moment before) counts: the editor puts
    // back its own caret only for a caret the engine moved there by itself on focus.
    void caretKeyToTheStartRightAfterTheFocusCounts()
    {
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(QStringLiteral("alpha\n\nbeta\n")));
        editor.select(QStringLiteral("beta"), false);
        // In one turn of the page, as a loaded machine can bunch them: the focus comes back,
        // Ctrl+Home is pressed and moves the engine's caret to the start, and the next key
        // makes the editor read it.
        const bool moved = editor.run(QStringLiteral("(() => { const view = Markloom.controller.doc.view;"
                                                     " const key = (name) => view.dom.dispatchEvent(new KeyboardEvent('keydown',"
                                                     "  {key: name, bubbles: true, cancelable: true}));"
                                                     " view.dom.blur(); view.dom.focus(); key('Control');"
                                                     " const first = view.dom.querySelector('p').firstChild;"
                                                     " if (!first) return false;"
                                                     " document.getSelection().collapse(first, 0); key('Shift'); return true; })()"))
                                 .toBool();
        QVERIFY(moved);
        editor.type(QStringLiteral("Z"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), QStringLiteral("Zalpha\n\nbeta\n"), 10000);
    }

    // Tab in a table's last cell adds a row and puts the caret in its first cell.
    void tabInTheLastCellAddsARow()
    {
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(QStringLiteral("| a | b |\n| - | - |\n| 1 | 2 |\n")));
        editor.select(QStringLiteral("2"), false);
        editor.press(Qt::Key_Tab);
        editor.type(QStringLiteral("g"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), QStringLiteral("| a | b |\n| - | - |\n| 1 | 2 |\n| g |   |\n"), 10000);
        QVERIFY(editor.view->hasFocus() || editor.input()->hasFocus());
    }

    // The context menu's Undo and Redo follow the page's history and undo through it.
    void contextMenuUndoFollowsThePageHistory()
    {
        KeyedEditor &editor = *m_editor;
        QVERIFY(editor.open(QStringLiteral("alpha\n")));
        editor.select(QStringLiteral("alpha"), false);
        const QPoint onText = editor.pointOf(QStringLiteral(".ProseMirror p"));
        const auto entry = [](QMenu *menu, const char *name) -> QAction * {
            for (QAction *action : menu->actions()) {
                if (action->text().remove(QLatin1Char('&')) == QLatin1String(name))
                    return action;
            }
            return nullptr;
        };

        QMenu *menu = editor.contextMenuAt(onText);
        QVERIFY(menu);
        QVERIFY(menu && entry(menu, "Undo") && entry(menu, "Redo"));
        QVERIFY(!entry(menu, "Undo")->isEnabled()); // nothing typed yet
        QVERIFY(!entry(menu, "Redo")->isEnabled());
        menu->close();

        editor.select(QStringLiteral("alpha"), false);
        editor.type(QStringLiteral("Z"));
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), QStringLiteral("alphaZ\n"), 10000);
        menu = editor.contextMenuAt(onText);
        QVERIFY(menu);
        QTRY_VERIFY(entry(menu, "Undo")->isEnabled());
        QVERIFY(!entry(menu, "Redo")->isEnabled());
        entry(menu, "Undo")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), QStringLiteral("alpha\n"), 10000);

        menu = editor.contextMenuAt(onText);
        QVERIFY(menu);
        QVERIFY(!entry(menu, "Undo")->isEnabled());
        QVERIFY(entry(menu, "Redo")->isEnabled());
        entry(menu, "Redo")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(editor.markdown(), QStringLiteral("alphaZ\n"), 10000);
    }

private:
    std::unique_ptr<KeyedEditor> m_editor;
};

int main(int argc, char **argv)
{
    registerSchemes();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir; // the shared settings store stays out of the user's files
    Platform::UserDefaults::setStandardFilePath(settingsDir.filePath(QStringLiteral("defaults.json")));
    EditorKeysPageTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "EditorKeysPageTests.moc"

/*
 * Tests the menu and reveal plugins against a FakeEditor, with no real page involved. Plugins are
 * installed on the fake's context and driven either by events posted as if from the page or by the
 * context's own dispatch methods. The results are then read from the QMenu, from the calls the
 * fake recorded, or from the state of the cover. The menu plugin is given the same
 * FormattingPlugin instance that is installed, so a triggered item goes out through that plugin's
 * bridge.
 */
#include "MarkloomTestSupport/FakeEditor.h"

#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "MarkloomViews/Formatting/FormattingMenuPlugin.h"
#include "MarkloomViews/Reveal/RevealCover.h"
#include "MarkloomViews/Reveal/RevealPlugin.h"

#include <QMenu>
#include <QTest>

using namespace Markloom;

namespace {

// The block type is a nested map, so selection(1, 1, "heading", 2) gives from 1, to 1 and
// blockType {type: "heading", level: 2}.
QVariantMap selection(qint64 from, qint64 to, const QVariant &type, const QVariant &level)
{
    return {{"from", from}, {"to", to}, {"blockType", QVariantMap{{"type", type}, {"level", level}}}};
}

// Reveals a plain widget in place of the web view.
class WidgetRevealPlugin : public RevealPlugin {
public:
    // Must be set before the bind is dispatched, because the cover is laid over this widget; the
    // plugin does not own it.
    QWidget *view = nullptr;

protected:
    // Answers null while the plugin has no bridge, so the view counts as present only while the
    // plugin is installed.
    QWidget *revealedView() const override { return bridge() ? view : nullptr; }
};

// Leaving separators out makes indexes count real actions only, which the tests below rely on when
// they pick an item by position.
QList<QAction *> items(const QMenu *menu, bool separators)
{
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (separators || !action->isSeparator())
            found << action;
    }
    return found;
}

// Finds by exact title and answers null when there is no such submenu; an action without a submenu
// is passed over even if its text matches.
QMenu *submenu(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

} // namespace

class ViewPluginTests : public QObject {
    Q_OBJECT
private slots:
    // An empty report means that no selection is ever posted, and an empty "checked" means that no
    // item may be marked, as for a table, which the menu does not offer.
    void formatMenuMarksTheCurrentBlockType_data()
    {
        QTest::addColumn<QVariantMap>("report");
        QTest::addColumn<QString>("checked");
        QTest::newRow("initial state") << QVariantMap() << "Paragraph";
        QTest::newRow("heading 2") << selection(1, 1, "heading", 2) << "Heading 2";
        QTest::newRow("code block") << selection(1, 1, "code_block", 0) << "Code Block";
        QTest::newRow("table") << selection(1, 1, "table", 0) << "";
    }

    void formatMenuMarksTheCurrentBlockType()
    {
        QFETCH(QVariantMap, report);
        QFETCH(QString, checked);
        FakeEditor editor;
        auto selectionPlugin = std::make_shared<SelectionPlugin>();
        auto formatting = std::make_shared<FormattingPlugin>();
        editor.context.install(selectionPlugin);
        editor.context.install(formatting);
        editor.context.install(std::make_shared<FormattingMenuPlugin>(formatting, selectionPlugin));
        if (!report.isEmpty())
            editor.post("selectionChange", report);

        QMenu menu;
        // An item already in the menu makes the plugin put a separator before its own: Copy,
        // separator, Format, separator, Font are the five entries expected.
        menu.addAction(QStringLiteral("Copy"));
        editor.context.dispatchContextMenu(&menu);
        const QList<QAction *> top = items(&menu, true);
        QCOMPARE(top.size(), 5);
        QCOMPARE(top.at(0)->text(), u"Copy");
        QVERIFY(top.at(1)->isSeparator());
        QVERIFY(top.at(3)->isSeparator());

        QMenu *format = submenu(menu, QStringLiteral("Format"));
        QVERIFY(format);
        QCOMPARE(top.at(2)->menu(), format);
        QStringList layout;
        QStringList marked;
        for (QAction *item : items(format, true)) {
            layout << (item->isSeparator() ? QStringLiteral("-") : item->text());
            // Format items show no shortcut, unlike the Font items checked further down.
            QVERIFY(item->shortcut().isEmpty());
            if (item->isChecked())
                marked << item->text();
        }
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(layout, (QStringList{"Paragraph", "-", "Heading 1", "Heading 2", "Heading 3", "Heading 4",
                                      "Heading 5", "Heading 6", "-", "Bullet List", "Ordered List", "Task List", "-",
                                      "Code Block", "Blockquote"}));
        QCOMPARE(marked, checked.isEmpty() ? QStringList() : QStringList{checked});

        QMenu *font = submenu(menu, QStringLiteral("Font"));
        QVERIFY(font);
        QCOMPARE(top.at(4)->menu(), font);
        QStringList marks;
        for (QAction *item : items(font, true)) {
            QVERIFY(!item->isSeparator() && !item->isChecked());
            marks << item->text() + QLatin1Char(' ') + item->shortcut().toString();
        }
        QCOMPARE(marks, (QStringList{"Bold Ctrl+B", "Italic Ctrl+I", "Strikethrough Ctrl+Shift+X", "Code Ctrl+K"}));

        // Symbols come from the icon theme or, as here without one, the bundled drawings.
        const QList<QAction *> withSymbols = items(font, false) << top.at(2) << top.at(4);
        for (const QAction *item : withSymbols)
            QVERIFY2(!item->icon().pixmap(16).isNull(), qPrintable(item->text()));
    }

    // The editor is held by pointer so that it can be destroyed before the menu, which leaves live
    // actions behind whose bridge has gone.
    void menuItemsSendTheirActionWhileTheBridgeLives()
    {
        auto editor = std::make_unique<FakeEditor>();
        auto selectionPlugin = std::make_shared<SelectionPlugin>();
        auto formatting = std::make_shared<FormattingPlugin>();
        editor->context.install(formatting);
        editor->context.install(std::make_shared<FormattingMenuPlugin>(formatting, selectionPlugin));
        QMenu menu;
        editor->context.dispatchContextMenu(&menu);
        // With separators dropped, Paragraph is 0 and Heading 1 is 1, so index 3 is Heading 3; in
        // the Font menu index 3 is Code.
        items(submenu(menu, "Format"), false).at(3)->trigger(); // Heading 3
        items(submenu(menu, "Font"), false).at(3)->trigger();   // Code
        QCOMPARE(editor->calls(), (QList<PageCall>{{"insertHeading", {3}}, {"applyFormat", {"code"}}}));

        editor.reset(); // the editor and its bridge are gone; the menu is still open
        // Triggering Bold now must do nothing rather than touch the destroyed bridge; the plugin
        // itself is kept alive by the local shared pointer.
        items(submenu(menu, "Font"), false).at(0)->trigger();
        QVERIFY(!formatting->bridge());
    }

    void revealCoversTheViewUntilReady()
    {
        // Declared before the editor, so the window and its child view are destroyed after it.
        QWidget window;
        auto *view = new QWidget(&window);
        view->resize(300, 200);
        window.resize(300, 200);
        window.show();

        FakeEditor editor;
        auto plugin = std::make_shared<WidgetRevealPlugin>();
        plugin->view = view;
        editor.context.install(plugin);

        editor.context.dispatchWebViewDidBindContext(true);
        RevealCover *cover = plugin->cover();
        QVERIFY(cover);
        QVERIFY(cover->isCovering());
        QCOMPARE(cover->geometry(), view->rect());
        // The cover has to follow the view's size within the same call, since no event loop turn
        // comes between the resize and the check.
        view->resize(320, 240);
        QCOMPARE(cover->geometry(), view->rect());

        editor.post("ready");
        // Ready does not uncover at once: a trivial script is sent to the page first, and its
        // answer starts the fade, hence the polling below.
        QCOMPARE(editor.host->scripts, QStringList{"true"});
        QTRY_VERIFY(cover->isHidden()); // faded out once the script came back

        // Bound again while the view is still covered: shown at once; otherwise left alone.
        editor.context.dispatchWebViewDidBindContext(true);
        QVERIFY(cover->isCovering());
        // A bind that is not the first hides the cover without a fade, so this is checked directly
        // and not polled; a second one finds it hidden and leaves it so.
        editor.context.dispatchWebViewDidBindContext(false);
        QVERIFY(cover->isHidden());
        editor.context.dispatchWebViewDidBindContext(false);
        QVERIFY(cover->isHidden());

        // Uninstalling while covered uncovers at once.
        editor.context.dispatchWebViewDidBindContext(true);
        QVERIFY(cover->isCovering());
        editor.context.uninstall(plugin);
        QVERIFY(cover->isHidden());
    }
};

// The caller owns the returned object.
QObject *makeViewPluginTests() { return new ViewPluginTests; }

#include "ViewPluginTests.moc"

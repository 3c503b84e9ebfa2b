#include "FakeEditor.h"

#include "Markloom/AutoFocus/AutoFocusPlugin.h"
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/EditorModes/EditorModesPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Reveal/RevealCover.h"
#include "Markloom/Reveal/RevealPlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/SpellChecking/SpellCheckEngine.h"
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"
#include "Markloom/VirtualCursor/VirtualCursorPlugin.h"
#include "Markloom/WebViewContext.h"
#include "Platform/UserDefaults.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Markloom;

namespace {

QVariantMap selection(qint64 from, qint64 to, const QVariant &type, const QVariant &level)
{
    return {{"from", from}, {"to", to}, {"blockType", QVariantMap{{"type", type}, {"level", level}}}};
}

QJsonArray records(std::initializer_list<QPair<QString, bool>> list)
{
    QJsonArray array;
    for (const auto &[key, value] : list)
        array.append(QJsonObject{{"key", key}, {"value", value}});
    return array;
}

// A spell checker that records its state in the user defaults, as the real one does.
class FakeSpellCheck : public SpellCheckEngine {
public:
    explicit FakeSpellCheck(Platform::UserDefaults &defaults) : m_defaults(defaults) {}
    bool available = true;
    int toggles = 0;
    bool canToggle() const override { return available; }
    void toggle() override
    {
        ++toggles;
        m_defaults.set(QLatin1String(stateKey), !m_defaults.boolValue(QLatin1String(stateKey)));
    }
    bool isEnabled() const override { return available && m_defaults.boolValue(QLatin1String(stateKey)); }

private:
    Platform::UserDefaults &m_defaults;
};

// Reveals a plain widget in place of the web view.
class WidgetRevealPlugin : public RevealPlugin {
public:
    QWidget *view = nullptr;

protected:
    QWidget *revealedView() const override { return bridge() ? view : nullptr; }
};

QList<QAction *> items(const QMenu *menu, bool separators)
{
    QList<QAction *> found;
    for (QAction *action : menu->actions()) {
        if (separators || !action->isSeparator())
            found << action;
    }
    return found;
}

QMenu *submenu(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

} // namespace

class EditorPluginTests : public QObject {
    Q_OBJECT
private slots:
    void selectionFollowsReportsAndAnnouncesOnlyChanges()
    {
        FakeEditor editor;
        auto plugin = std::make_shared<SelectionPlugin>();
        QCOMPARE(plugin->currentBlockType(), u"paragraph");
        QCOMPARE(plugin->currentBlockLevel(), 0);
        QCOMPARE(plugin->cursorPosition(), 0);
        QCOMPARE(plugin->selectedRange(), SelectionRange{});
        editor.context.install(plugin);

        QSignalSpy range(plugin.get(), &SelectionPlugin::selectedRangeChanged);
        QSignalSpy caret(plugin.get(), &SelectionPlugin::cursorPositionChanged);
        QSignalSpy type(plugin.get(), &SelectionPlugin::currentBlockTypeChanged);
        QSignalSpy level(plugin.get(), &SelectionPlugin::currentBlockLevelChanged);
        const auto counts = [&] { return QList<qsizetype>{range.size(), caret.size(), type.size(), level.size()}; };

        editor.post("selectionChange", selection(5, 9, "heading", 2));
        QCOMPARE(plugin->selectedRange(), (SelectionRange{5, 4}));
        QCOMPARE(plugin->cursorPosition(), 5);
        QCOMPARE(plugin->currentBlockType(), u"heading");
        QCOMPARE(plugin->currentBlockLevel(), 2);
        QCOMPARE(counts(), (QList<qsizetype>{1, 1, 1, 1}));

        editor.post("selectionChange", selection(5, 9, "heading", 2)); // the same report: nobody hears of it
        QCOMPARE(counts(), (QList<qsizetype>{1, 1, 1, 1}));

        editor.post("selectionChange", selection(12, 12, "heading", 3)); // collapsed, other level
        QCOMPARE(plugin->selectedRange(), (SelectionRange{12, 0}));
        QCOMPARE(counts(), (QList<qsizetype>{2, 2, 1, 2}));

        editor.post("selectionChange", selection(20, 20, "paragraph", 0));
        QCOMPARE(counts(), (QList<qsizetype>{3, 3, 2, 3}));

        // Reports that do not decode change nothing, not even their good fields.
        editor.post("selectionChange", QVariantMap{{"from", 1}, {"to", 2}});
        editor.post("selectionChange", selection(1, 2, "heading", "2"));
        editor.post("selectionChange", selection(1, 2, 7, 1));
        QCOMPARE(counts(), (QList<qsizetype>{3, 3, 2, 3}));
        QCOMPARE(plugin->cursorPosition(), 20);

        // Other plugins' keys in the same payload do not disturb it.
        QVariantMap withTable = selection(3, 4, "bullet_list", 0);
        withTable.insert("inTable", false);
        editor.post("selectionChange", withTable);
        QCOMPARE(plugin->currentBlockType(), u"bullet_list");
    }

    void docStatsFollowReportsAndMirrorTheSetting()
    {
        FakeEditor editor;
        editor.context.install(std::make_shared<SettingsSyncPlugin>());
        auto plugin = std::make_shared<DocStatsPlugin>();
        editor.context.install(plugin);
        QCOMPARE(editor.calls(), (QList<PageCall>{{"settings.update", {records({{"editor.hideCompletedTasks", false}})}}}));
        QCOMPARE(editor.context.webViewJSConfig().value("settings").toMap().value("editor.hideCompletedTasks"), QVariant(false));

        QSignalSpy words(plugin.get(), &DocStatsPlugin::wordCountChanged);
        QSignalSpy lines(plugin.get(), &DocStatsPlugin::lineCountChanged);
        QSignalSpy total(plugin.get(), &DocStatsPlugin::totalTasksChanged);
        editor.post("docStats", {{"wordCount", 12}, {"characterCount", 80}, {"lineCount", 3}});
        QCOMPARE(plugin->wordCount(), 12);
        QCOMPARE(plugin->characterCount(), 80);
        QCOMPARE(plugin->lineCount(), 3);
        QCOMPARE(plugin->totalTasks(), 0);
        editor.post("docStats", {{"wordCount", 13}, {"characterCount", 80}, {"lineCount", 3}});
        QCOMPARE(words.size(), 2);
        QCOMPARE(lines.size(), 1); // only the word count changed

        editor.post("docStats", {{"wordCount", 99}, {"characterCount", 99}}); // no lineCount: ignored whole
        QCOMPARE(plugin->wordCount(), 13);

        editor.post("taskStats", {{"totalTasks", 2}, {"completedTasks", 5}}); // stored as it came
        QCOMPARE(plugin->totalTasks(), 2);
        QCOMPARE(plugin->completedTasks(), 5);
        QCOMPARE(plugin->wordCount(), 13);
        editor.post("taskStats", {{"totalTasks", 2}, {"completedTasks", 5}});
        QCOMPARE(total.size(), 1);
        plugin->setTasks(4, 1);
        QCOMPARE(plugin->totalTasks(), 4);
        QCOMPARE(plugin->completedTasks(), 1);

        // Any setting of the key (the status bar's switch) reaches the page.
        editor.host->scripts.clear();
        const Setting<bool> statusBarSwitch(QStringLiteral("editor.hideCompletedTasks"), false, std::nullopt, {},
                                            SettingStorage::Ephemeral);
        statusBarSwitch.setValue(true);
        QCOMPARE(editor.calls(), (QList<PageCall>{{"settings.update", {records({{"editor.hideCompletedTasks", true}})}}}));
        statusBarSwitch.setValue(false);
    }

    void modesAndCaretSettingsReachThePage()
    {
        FakeEditor editor;
        editor.context.install(std::make_shared<SettingsSyncPlugin>());
        editor.context.install(std::make_shared<VirtualCursorPlugin>());
        editor.context.install(std::make_shared<EditorModesPlugin>());
        QCOMPARE(editor.calls(),
                 (QList<PageCall>{
                     {"settings.update", {records({{"labs.virtualCursor", true},
                                                   {"labs.inlineElementCaretGuideInner", true},
                                                   {"labs.inlineElementCaretGuideOuter", false}})}},
                     {"settings.update", {records({{"editor.focusMode", false}, {"editor.typewriterMode", false}})}}}));

        // The toolbar's own setting of the key switches every editor; the same value sends nothing.
        editor.host->scripts.clear();
        const Setting<bool> toolbarToggle(QStringLiteral("editor.focusMode"), false, std::nullopt, {},
                                          SettingStorage::Ephemeral);
        toolbarToggle.setValue(false);
        QVERIFY(editor.calls().isEmpty());
        toolbarToggle.setValue(true);
        QCOMPARE(editor.calls(), (QList<PageCall>{{"settings.update", {records({{"editor.focusMode", true}})}}}));
        FakeEditor later;
        later.context.install(std::make_shared<SettingsSyncPlugin>());
        later.context.install(std::make_shared<EditorModesPlugin>());
        QCOMPARE(later.context.webViewJSConfig().value("settings").toMap().value("editor.focusMode"), QVariant(true));
        toolbarToggle.setValue(false);
    }

    void formattingTurnsActionsIntoPageCalls_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonArray>("args");
        const QMap<QString, PageCall> expected{
            {"bold", {"applyFormat", {"bold"}}},
            {"italic", {"applyFormat", {"italic"}}},
            {"strikethrough", {"applyFormat", {"strikethrough"}}},
            {"code", {"applyFormat", {"code"}}},
            {"paragraph", {"setBlockTypeParagraph", {}}},
            {"bulletList", {"toggleList", {"bullet_list"}}},
            {"orderedList", {"toggleList", {"ordered_list"}}},
            {"taskList", {"toggleList", {"task_list"}}},
            {"codeBlock", {"toggleCodeBlock", {}}},
            {"blockquote", {"toggleBlockquote", {}}},
            {"insertCodeBlock", {"insertCodeBlock", {}}},
            {"insertHR", {"insertHorizontalRule", {}}},
            {"insertTable", {"insertTable", {}}},
            {"insertLink", {"insertLink", {}}},
            {"insertWikiLink", {"insertWikiLink", {}}},
            {"insertMathBlock", {"insertMathBlock", {}}},
        };
        for (const EditorAction &action : EditorAction::allActions()) {
            const PageCall call = action.group == EditorActionGroup::Heading
                                      ? PageCall{"insertHeading", {action.matchLevel}}
                                      : expected.value(action.id);
            QTest::newRow(qPrintable(action.id)) << call.method << call.args;
        }
    }

    void formattingTurnsActionsIntoPageCalls()
    {
        QFETCH(QString, method);
        QFETCH(QJsonArray, args);
        FakeEditor editor;
        auto formatting = std::make_shared<FormattingPlugin>(std::make_shared<SelectionPlugin>());
        editor.context.install(formatting);
        const QString id = QString::fromLatin1(QTest::currentDataTag());
        const auto found = std::find_if(EditorAction::allActions().begin(), EditorAction::allActions().end(),
                                        [&](const EditorAction &action) { return action.id == id; });
        editor.context.performEditorAction(*found);
        QCOMPARE(editor.calls(), (QList<PageCall>{{method, args}}));
    }

    void formattingOddCasesSendNothingOrTheirOwnCall()
    {
        FakeEditor editor;
        auto formatting = std::make_shared<FormattingPlugin>(std::make_shared<SelectionPlugin>());
        // Not installed: no bridge, no call.
        formatting->performEditorAction(EditorAction::inlineMarks().first());
        formatting->undo();
        QVERIFY(editor.calls().isEmpty());

        editor.context.install(formatting);
        EditorAction unknown = EditorAction::inserts().first();
        unknown.id = QStringLiteral("insertSomethingElse");
        formatting->performEditorAction(unknown);
        formatting->undo();
        formatting->redo();
        QCOMPARE(editor.calls(), (QList<PageCall>{{"undo", {}}, {"redo", {}}}));
    }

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
        editor.context.install(selectionPlugin);
        editor.context.install(std::make_shared<FormattingPlugin>(selectionPlugin));
        if (!report.isEmpty())
            editor.post("selectionChange", report);

        QMenu menu;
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
            QVERIFY(item->shortcut().isEmpty());
            if (item->isChecked())
                marked << item->text();
        }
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

    void menuItemsSendTheirActionWhileTheBridgeLives()
    {
        auto editor = std::make_unique<FakeEditor>();
        auto selectionPlugin = std::make_shared<SelectionPlugin>();
        auto formatting = std::make_shared<FormattingPlugin>(selectionPlugin);
        editor->context.install(formatting);
        QMenu menu;
        editor->context.dispatchContextMenu(&menu);
        items(submenu(menu, "Format"), false).at(3)->trigger(); // Heading 3
        items(submenu(menu, "Font"), false).at(3)->trigger();   // Code
        QCOMPARE(editor->calls(), (QList<PageCall>{{"insertHeading", {3}}, {"applyFormat", {"code"}}}));

        editor.reset(); // the editor and its bridge are gone; the menu is still open
        items(submenu(menu, "Font"), false).at(0)->trigger();
        QVERIFY(!formatting->bridge());
    }

    void autoFocusTakesFocusOnReadyOnlyWhenAsked()
    {
        FakeEditor editor;
        bool active = false;
        auto plugin = std::make_shared<AutoFocusPlugin>([&] { return active; });
        editor.context.install(plugin);

        editor.post("ready"); // a background tab
        QCOMPARE(editor.host->focusRequests, 0);
        active = true;
        editor.post("ready");
        editor.post("ready"); // a reload asks again
        QCOMPARE(editor.host->focusRequests, 2);
        QVERIFY(editor.calls().isEmpty()); // "focusEditor" follows the focus gain, not the request

        // Every focus gain of the web view, whatever its cause, focuses the page's editor.
        editor.context.dispatchWebViewDidBecomeFirstResponder();
        editor.context.dispatchWebViewDidBecomeFirstResponder();
        QCOMPARE(editor.calls(), (QList<PageCall>{{"focusEditor", {}}, {"focusEditor", {}}}));

        editor.context.uninstall(plugin);
        editor.post("ready");
        QCOMPARE(editor.host->focusRequests, 2);
    }

    void spellCheckingFollowsTheSettingOnReady()
    {
        QTemporaryDir dir;
        Platform::UserDefaults defaults(dir.filePath("defaults.json"));
        SettingsStore store(defaults);
        FakeSpellCheck engine(defaults);
        const Setting<bool> &setting = SpellCheckingPlugin::checkSpellingWhileTyping();

        FakeEditor editor;
        auto plugin = std::make_shared<SpellCheckingPlugin>(engine, store);
        editor.context.install(plugin);
        QCOMPARE(engine.toggles, 0); // installing alone touches nothing

        // Neither key stored: one toggle turns the engine on, which is what the setting wants.
        editor.post("ready");
        QCOMPARE(engine.toggles, 1);
        QVERIFY(engine.isEnabled());
        // Already on: the first toggle turns it off, the second back on.
        editor.post("ready");
        QCOMPARE(engine.toggles, 3);
        QVERIFY(engine.isEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(store.read(setting), true);

        // The setting switched (the settings window): the engine follows; the copy-back changes nothing.
        store.write(false, setting);
        QVERIFY(!engine.isEnabled());
        QTest::qWait(1);
        QCOMPARE(store.read(setting), false);
        QVERIFY(!engine.isEnabled());

        // The engine switched by someone else: the setting follows on a later turn.
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), true);
        QCOMPARE(store.read(setting), false);
        QTRY_COMPARE(store.read(setting), true);
        QVERIFY(engine.isEnabled());

        // Without a page no toggle goes out.
        editor.context.bridge()->setScriptHost(nullptr);
        const int before = engine.toggles;
        store.write(false, setting);
        QCOMPARE(engine.toggles, before);
        store.write(true, setting);
    }

    void spellCheckingWithoutDictionariesOrAfterUninstall()
    {
        QTemporaryDir dir;
        Platform::UserDefaults defaults(dir.filePath("defaults.json"));
        SettingsStore store(defaults);
        FakeSpellCheck engine(defaults);
        const Setting<bool> &setting = SpellCheckingPlugin::checkSpellingWhileTyping();

        // No dictionaries: nothing is toggled and the engine reads as off.
        engine.available = false;
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), true);
        FakeEditor editor;
        auto plugin = std::make_shared<SpellCheckingPlugin>(engine, store);
        editor.context.install(plugin);
        editor.post("ready");
        QCOMPARE(engine.toggles, 0);
        QVERIFY(!engine.isEnabled());

        // Uninstalled: neither key moves the other.
        engine.available = true;
        editor.context.uninstall(plugin);
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), false);
        QTest::qWait(5);
        QCOMPARE(store.read(setting), true);
        store.write(false, setting);
        QCOMPARE(engine.toggles, 0);

        // Released while installed (its context goes away): its subscriptions go with it.
        {
            FakeEditor other;
            other.context.install(std::make_shared<SpellCheckingPlugin>(engine, store));
        }
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), true);
        QTest::qWait(5);
        QCOMPARE(store.read(setting), false);
        store.write(true, setting);
        QCOMPARE(engine.toggles, 0);
    }

    void revealCoversTheViewUntilReady()
    {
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
        view->resize(320, 240);
        QCOMPARE(cover->geometry(), view->rect());

        editor.post("ready");
        QCOMPARE(editor.host->scripts, QStringList{"true"});
        QTRY_VERIFY(cover->isHidden()); // faded out once the script came back

        // Bound again while the view is still covered: shown at once; otherwise left alone.
        editor.context.dispatchWebViewDidBindContext(true);
        QVERIFY(cover->isCovering());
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

QObject *makeEditorPluginTests() { return new EditorPluginTests; }

#include "EditorPluginTests.moc"

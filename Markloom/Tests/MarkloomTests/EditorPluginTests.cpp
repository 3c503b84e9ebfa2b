/*
 * Tests the native side of the editor plugins with a FakeEditor in place of a page: post()
 * delivers a page message by name, and calls() lists what was sent towards the page. Reports from
 * the page become plugin properties and change signals, while settings and editor actions become
 * page calls. The tests compare exact lists and signal counts, so a superfluous call or signal
 * fails as surely as a missing one. Settings are tied together by their key and outlive one
 * editor, so tests that switch a shared one set it back at the end.
 */
#include "MarkloomTestSupport/FakeEditor.h"

#include "Markloom/AutoFocus/AutoFocusPlugin.h"
#include "Markloom/DocStats/DocStatsPlugin.h"
#include "Markloom/EditorModes/EditorModesPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/SpellChecking/SpellCheckEngine.h"
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"
#include "Markloom/VirtualCursor/VirtualCursorPlugin.h"
#include "Markloom/WebViewContext.h"
#include "Platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Markloom;

namespace {

// Builds the payload of a selection report. Type and level are variants so that a test can also
// send the wrong kind of value, such as the level as the text "2".
QVariantMap selection(qint64 from, qint64 to, const QVariant &type, const QVariant &level)
{
    return {{"from", from}, {"to", to}, {"blockType", QVariantMap{{"type", type}, {"level", level}}}};
}

// Builds the argument of a settings.update call, one key and value object per pair. The order of
// the pairs is kept and counts in the comparisons: {{"a", true}} becomes [{"key": "a", "value":
// true}].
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
    // Holds the defaults by reference, so they have to outlive the engine; the tests declare them
    // first.
    explicit FakeSpellCheck(Platform::UserDefaults &defaults) : m_defaults(defaults) {}
    bool available = true;
    // Tells two toggles that cancel each other out from no toggle at all, which the state alone
    // cannot show.
    int toggles = 0;
    bool canToggle() const override { return available; }
    // Flips the stored value and keeps no state of its own. As isEnabled() reads the same key, a
    // test that writes the key directly switches the engine too, without adding to the toggle
    // count.
    void toggle() override
    {
        ++toggles;
        m_defaults.set(QLatin1String(stateKey), !m_defaults.boolValue(QLatin1String(stateKey)));
    }
    // Both conditions are needed: with the key stored as true but no dictionaries, the engine
    // still reads as off.
    bool isEnabled() const override { return available && m_defaults.boolValue(QLatin1String(stateKey)); }

private:
    Platform::UserDefaults &m_defaults;
};

} // namespace

// Qt Test runs the private slots as test functions; the slot whose name ends in _data fills the
// rows for the slot of the same name without that ending.
class EditorPluginTests : public QObject {
    Q_OBJECT
private slots:
    void selectionFollowsReportsAndAnnouncesOnlyChanges()
    {
        FakeEditor editor;
        auto plugin = std::make_shared<SelectionPlugin>();
        // The values before any report, readable even though the plugin is not installed yet.
        QCOMPARE(plugin->currentBlockType(), u"paragraph");
        QCOMPARE(plugin->currentBlockLevel(), 0);
        QCOMPARE(plugin->cursorPosition(), 0);
        QCOMPARE(plugin->selectedRange(), SelectionRange{});
        editor.context.install(plugin);

        QSignalSpy range(plugin.get(), &SelectionPlugin::selectedRangeChanged);
        QSignalSpy caret(plugin.get(), &SelectionPlugin::cursorPositionChanged);
        QSignalSpy type(plugin.get(), &SelectionPlugin::currentBlockTypeChanged);
        QSignalSpy level(plugin.get(), &SelectionPlugin::currentBlockLevelChanged);
        // Running totals in the order range, caret, type, level. The spies are never cleared, so
        // each expected list contains the signals of all steps before it.
        const auto counts = [&] { return QList<qsizetype>{range.size(), caret.size(), type.size(), level.size()}; };

        editor.post("selectionChange", selection(5, 9, "heading", 2));
        // The report gives two ends, the plugin a start and a length: 5 to 9 becomes start 5,
        // length 4. The caret is taken from the start.
        QCOMPARE(plugin->selectedRange(), (SelectionRange{5, 4}));
        QCOMPARE(plugin->cursorPosition(), 5);
        QCOMPARE(plugin->currentBlockType(), u"heading");
        QCOMPARE(plugin->currentBlockLevel(), 2);
        QCOMPARE(counts(), (QList<qsizetype>{1, 1, 1, 1}));

        editor.post("selectionChange", selection(5, 9, "heading", 2)); // the same report: nobody hears of it
        QCOMPARE(counts(), (QList<qsizetype>{1, 1, 1, 1}));

        editor.post("selectionChange", selection(12, 12, "heading", 3)); // collapsed, other level
        QCOMPARE(plugin->selectedRange(), (SelectionRange{12, 0}));
        // Range and caret moved and the level went from 2 to 3, but the type is still a heading,
        // so the third count stays at 1.
        QCOMPARE(counts(), (QList<qsizetype>{2, 2, 1, 2}));

        editor.post("selectionChange", selection(20, 20, "paragraph", 0));
        QCOMPARE(counts(), (QList<qsizetype>{3, 3, 2, 3}));

        // Reports that do not decode change nothing, not even their good fields.
        editor.post("selectionChange", QVariantMap{{"from", 1}, {"to", 2}});
        // A level sent as text and, in the next line, a type sent as a number are both refused.
        // The caret staying at 20 shows that the valid positions beside them were not taken over.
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
        // Installing the plugin already sends its setting, here with the default false. The start
        // configuration of a page, checked next, holds the same value.
        QCOMPARE(editor.calls(), (QList<PageCall>{{"settings.update", {records({{"editor.hideCompletedTasks", false}})}}}));
        QCOMPARE(editor.context.webViewJSConfig().value("settings").toMap().value("editor.hideCompletedTasks"), QVariant(false));

        QSignalSpy words(plugin.get(), &DocStatsPlugin::wordCountChanged);
        QSignalSpy lines(plugin.get(), &DocStatsPlugin::lineCountChanged);
        QSignalSpy total(plugin.get(), &DocStatsPlugin::totalTasksChanged);
        editor.post("docStats", {{"wordCount", 12}, {"characterCount", 80}, {"lineCount", 3}});
        QCOMPARE(plugin->wordCount(), 12);
        QCOMPARE(plugin->characterCount(), 80);
        QCOMPARE(plugin->lineCount(), 3);
        // Task counts come in a message of their own, so they are still 0 after a docStats report.
        QCOMPARE(plugin->totalTasks(), 0);
        editor.post("docStats", {{"wordCount", 13}, {"characterCount", 80}, {"lineCount", 3}});
        // Each count has its own signal: the words went from 0 to 12 to 13, the lines from 0 to 3
        // and no further.
        QCOMPARE(words.size(), 2);
        QCOMPARE(lines.size(), 1); // only the word count changed

        editor.post("docStats", {{"wordCount", 99}, {"characterCount", 99}}); // no lineCount: ignored whole
        QCOMPARE(plugin->wordCount(), 13);

        editor.post("taskStats", {{"totalTasks", 2}, {"completedTasks", 5}}); // stored as it came
        QCOMPARE(plugin->totalTasks(), 2);
        QCOMPARE(plugin->completedTasks(), 5);
        QCOMPARE(plugin->wordCount(), 13);
        editor.post("taskStats", {{"totalTasks", 2}, {"completedTasks", 5}});
        // One signal for two equal reports, since the total went from 0 to 2 once.
        QCOMPARE(total.size(), 1);
        // Sets the same two counts from the native side, with no page message involved.
        plugin->setTasks(4, 1);
        QCOMPARE(plugin->totalTasks(), 4);
        QCOMPARE(plugin->completedTasks(), 1);

        // Any setting of the key (the status bar's switch) reaches the page.
        editor.host->scripts.clear();
        // A separate Setting object with the plugin's key: the key is what connects the two, not
        // the object.
        const Setting<bool> statusBarSwitch(QStringLiteral("editor.hideCompletedTasks"), false, std::nullopt, {},
                                            SettingStorage::Ephemeral);
        statusBarSwitch.setValue(true);
        QCOMPARE(editor.calls(), (QList<PageCall>{{"settings.update", {records({{"editor.hideCompletedTasks", true}})}}}));
        // Set back to the default, as the value would otherwise still be there for an editor made
        // later.
        statusBarSwitch.setValue(false);
    }

    void modesAndCaretSettingsReachThePage()
    {
        FakeEditor editor;
        editor.context.install(std::make_shared<SettingsSyncPlugin>());
        editor.context.install(std::make_shared<VirtualCursorPlugin>());
        editor.context.install(std::make_shared<EditorModesPlugin>());
        // One message for each plugin that brings settings, in the order of installing, with the
        // settings in a fixed order inside it.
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
        // An editor made after the switch finds the new value in its start configuration, so the
        // value belongs to the key and not to the editor that was open at the time.
        FakeEditor later;
        later.context.install(std::make_shared<SettingsSyncPlugin>());
        later.context.install(std::make_shared<EditorModesPlugin>());
        QCOMPARE(later.context.webViewJSConfig().value("settings").toMap().value("editor.focusMode"), QVariant(true));
        toolbarToggle.setValue(false);
    }

    // Makes one row for each action the program lists, so an action added there is tested without
    // a change to the loop.
    void formattingTurnsActionsIntoPageCalls_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonArray>("args");
        // The call expected for each action id, headings aside. An id missing here yields an empty
        // PageCall, which no action is expected to send, so its row fails until an entry is added.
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
            // Headings share one method and differ in the argument: an action with matchLevel 2
            // expects insertHeading with [2].
            const PageCall call = action.group == EditorActionGroup::Heading
                                      ? PageCall{"insertHeading", {action.matchLevel}}
                                      : expected.value(action.id);
            // The row is named after the action's id because the test function finds its action
            // again by that name.
            QTest::newRow(qPrintable(action.id)) << call.method << call.args;
        }
    }

    void formattingTurnsActionsIntoPageCalls()
    {
        QFETCH(QString, method);
        QFETCH(QJsonArray, args);
        FakeEditor editor;
        // Made without a selection plugin, so the call has to follow from the action alone.
        auto formatting = std::make_shared<FormattingPlugin>();
        editor.context.install(formatting);
        const QString id = QString::fromLatin1(QTest::currentDataTag());
        // Both iterators have to belong to the same list, so this relies on allActions() handing
        // out one list and not a new copy each time. The id came from that list too, so the search
        // finds it.
        const auto found = std::find_if(EditorAction::allActions().begin(), EditorAction::allActions().end(),
                                        [&](const EditorAction &action) { return action.id == id; });
        editor.context.performEditorAction(*found);
        QCOMPARE(editor.calls(), (QList<PageCall>{{method, args}}));
    }

    void formattingOddCasesSendNothingOrTheirOwnCall()
    {
        FakeEditor editor;
        auto formatting = std::make_shared<FormattingPlugin>();
        // Not installed: no bridge, no call.
        formatting->performEditorAction(EditorAction::inlineMarks().first());
        formatting->undo();
        QVERIFY(editor.calls().isEmpty());

        editor.context.install(formatting);
        // A real insert action with another id. The plugin goes by the id, so this one leads to no
        // call, as its absence from the list at the end shows.
        EditorAction unknown = EditorAction::inserts().first();
        unknown.id = QStringLiteral("insertSomethingElse");
        formatting->performEditorAction(unknown);
        formatting->undo();
        formatting->redo();
        // The Edit menu's Select All asks the page, as a call the keys typed next wait for.
        QSignalSpy editSent(&editor.context, &WebViewContext::editSent);
        editor.context.selectAll();
        // Select All goes through the context and not the plugin, and is announced once as an
        // edit.
        QCOMPARE(editSent.count(), 1);
        QCOMPARE(editor.calls(), (QList<PageCall>{{"undo", {}}, {"redo", {}}, {"selectAll", {}}}));
    }

    void autoFocusFocusesThePagesEditorOnEveryFocusGainOnly()
    {
        FakeEditor editor;
        auto plugin = std::make_shared<AutoFocusPlugin>();
        editor.context.install(plugin);

        // A page that becomes ready takes no keyboard: the window's owner of it decides.
        editor.post("ready");
        editor.context.dispatchWebViewDidMoveToWindow();
        QCOMPARE(editor.host->focusRequests, 0);
        QVERIFY(editor.calls().isEmpty());

        // Every focus gain of the web view, whatever its cause, focuses the page's editor.
        editor.context.dispatchWebViewDidBecomeFirstResponder();
        editor.context.dispatchWebViewDidBecomeFirstResponder();
        // Two gains in a row give two calls: the plugin does not remember that it has asked
        // before.
        QCOMPARE(editor.calls(), (QList<PageCall>{{"focusEditor", {}}, {"focusEditor", {}}}));

        editor.context.uninstall(plugin);
        editor.context.dispatchWebViewDidBecomeFirstResponder();
        // The third gain came after the uninstall and adds nothing to the two calls before it.
        QCOMPARE(editor.calls().size(), 2);
    }

    void spellCheckingFollowsTheSettingOnReady()
    {
        // A file in a temporary directory keeps the test away from the user's own settings. The
        // order of the declarations matters as well: the editor and the plugin come last and are
        // destroyed first, before the engine and the store the plugin was given.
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
        // One toggle from before plus two now. The count is what tells this from doing nothing,
        // which would leave the engine on as well.
        QCOMPARE(engine.toggles, 3);
        QVERIFY(engine.isEnabled());
        // A change of the engine's key is copied to the setting on a later turn of the event loop,
        // so that turn has to run before the setting is read.
        QCoreApplication::processEvents();
        QCOMPARE(store.read(setting), true);

        // The setting switched (the settings window): the engine follows; the copy-back changes nothing.
        store.write(false, setting);
        // Checked without waiting: the engine follows a write to the setting at once, while the
        // way back is deferred.
        QVERIFY(!engine.isEnabled());
        // Gives the deferred copy its turn. Both sides are false by then, so it must not set off
        // another round.
        QTest::qWait(1);
        QCOMPARE(store.read(setting), false);
        QVERIFY(!engine.isEnabled());

        // The engine switched by someone else: the setting follows on a later turn.
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), true);
        // Still the old value straight after the write, which shows that the copy is deferred.
        QCOMPARE(store.read(setting), false);
        QTRY_COMPARE(store.read(setting), true);
        QVERIFY(engine.isEnabled());

        // Without a page no toggle goes out.
        editor.context.bridge()->setScriptHost(nullptr);
        // Compared with itself and not with a fixed number, so the toggles of the steps above do
        // not matter here.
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
        // Stored as on, so that an engine reading as off can be put down to the missing
        // dictionaries and not to the key.
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), true);
        FakeEditor editor;
        auto plugin = std::make_shared<SpellCheckingPlugin>(engine, store);
        editor.context.install(plugin);
        editor.post("ready");
        // With dictionaries, a ready report would have toggled at least once.
        QCOMPARE(engine.toggles, 0);
        QVERIFY(!engine.isEnabled());

        // Uninstalled: neither key moves the other.
        engine.available = true;
        editor.context.uninstall(plugin);
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), false);
        // Leaves time for a deferred copy to run if something were still subscribed; without the
        // wait the next check would prove nothing.
        QTest::qWait(5);
        QCOMPARE(store.read(setting), true);
        store.write(false, setting);
        // The other direction: the setting was written, and the engine was not asked to toggle.
        QCOMPARE(engine.toggles, 0);

        // Released while installed (its context goes away): its subscriptions go with it.
        {
            // The context has the sole reference to this plugin, so the end of the block destroys
            // both without an uninstall by the test.
            FakeEditor other;
            other.context.install(std::make_shared<SpellCheckingPlugin>(engine, store));
        }
        defaults.set(QLatin1String(SpellCheckEngine::stateKey), true);
        QTest::qWait(5);
        // The setting keeps the false written above although the engine's key has just become
        // true.
        QCOMPARE(store.read(setting), false);
        store.write(true, setting);
        QCOMPARE(engine.toggles, 0);
    }
};

// Returned without a parent; the runner calls this because the class itself is not declared in a
// header.
QObject *makeEditorPluginTests() { return new EditorPluginTests; }

#include "EditorPluginTests.moc"

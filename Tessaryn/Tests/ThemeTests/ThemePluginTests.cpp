/*
 * Checks that the theme a ThemeManager resolves reaches an editor page as a map of CSS variables.
 * A recording script host takes the place of the web page and parses the scripts dispatched to it,
 * so the tests read exactly what was sent. A change of theme in the manager arrives there as a
 * settings.update entry with the key activeThemeID. The last test checks instead that a workspace
 * gives a new web view context the theme plugin only while the theme manager exists.
 */
#include "ThemeTests.h"
#include "ThemeTestSupport.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemePlugin.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Markloom/ScriptHost.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Tessaryn;

namespace {

// A page stand-in that keeps the "settings.update" values it was sent.
class RecordingPage : public Markloom::ScriptHost {
public:
    using Markloom::ScriptHost::ScriptHost;
    void evaluate(const QString &script, Completion completion) override
    {
        // Only bridge dispatch calls are parsed. Cutting the prefix and the one closing
        // parenthesis leaves a bare JSON object with "method" and "args".
        const QString prefix = QStringLiteral("window.Markloom._bridge.dispatch(");
        if (script.startsWith(prefix)) {
            const QJsonObject call =
                QJsonDocument::fromJson(script.mid(prefix.size(), script.size() - prefix.size() - 1).toUtf8()).object();
            if (call.value("method").toString() == u"settings.update") {
                // The first argument is a list of key and value entries, so one call can carry
                // several settings. Only the theme entries are kept.
                for (const QJsonValue &entry : call.value("args").toArray().at(0).toArray()) {
                    if (entry["key"].toString() == u"activeThemeID")
                        themeUpdates.append(entry["value"].toObject().toVariantMap());
                }
            }
        }
        // Answered at once, and for ignored scripts too, so a caller waiting for the completion
        // can go on.
        if (completion)
            completion(Outcome{});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
    QList<QVariantMap> themeUpdates;
};

// Turns the string map into a QVariantMap, the type the recorder builds from JSON, so that the two
// can be compared directly.
QVariantMap variablesOf(const EditorTheme &theme)
{
    QVariantMap map;
    const QMap<QString, QString> variables = theme.editorVariables();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// The fixture must be started first, because the constructor dereferences its manager.
struct ThemedEditor {
    ThemeStoreFixture &fixture;
    Markloom::WebViewContext context;
    // Members are built in the order of declaration, so the context is complete when the page
    // receives it.
    RecordingPage *page = new RecordingPage(&context);
    explicit ThemedEditor(ThemeStoreFixture &f)
        : fixture(f)
    {
        // Set before the plugins are installed, so that updates sent during installation are
        // recorded as well.
        context.bridge()->setScriptHost(page);
        context.install(std::make_shared<Markloom::SettingsSyncPlugin>(f.settings));
        context.install(std::make_shared<ThemePlugin>(*f.manager));
    }
};

} // namespace

void ThemePluginTests::sendsResolvedVariables()
{
    ThemeStoreFixture f;
    f.appearance.dark = true;
    f.start();
    ThemedEditor editor(f);
    const QVariantMap dark = variablesOf(f.manager->resolve("dark"));
    const QVariantMap light = variablesOf(f.manager->resolve("light"));
    // The page configuration and the activation carry the dark variables.
    QCOMPARE(editor.context.webViewJSConfig().value("settings").toMap().value("activeThemeID").toMap(), dark);
    // Comparing the whole list also proves that opening the editor sent the theme once, not twice.
    QCOMPARE(editor.page->themeUpdates, QList<QVariantMap>{dark});
    // The system turning light sends the light variables unasked.
    f.appearance.set(false);
    QCOMPARE(editor.page->themeUpdates.constLast(), light);
    // Picking a theme, then one that no longer exists.
    f.manager->setActiveThemeID("sage");
    QCOMPARE(editor.page->themeUpdates.constLast(), variablesOf(f.manager->resolve("sage")));
    // An unknown id falls back to the theme for the system appearance, which is light by now.
    f.manager->setActiveThemeID("gone");
    QCOMPARE(editor.page->themeUpdates.constLast(), light);
    // One colour edit sends the whole map.
    const auto copy = f.manager->duplicate(f.manager->resolve("sage"), "Mine");
    // The copy has to be active, because updateActiveVariable leaves built-in themes alone.
    f.manager->setActiveThemeID(copy->id);
    // Counted after the copy is activated, so that only the edit adds to it.
    const qsizetype before = editor.page->themeUpdates.size();
    f.manager->updateActiveVariable("--link-color", "#123ABC");
    QCOMPARE(editor.page->themeUpdates.size(), before + 1);
    // The theme's 27 variables and its colour scheme.
    QCOMPARE(editor.page->themeUpdates.constLast().size(), 28);
    QCOMPARE(editor.page->themeUpdates.constLast().value("--link-color").toString(), QStringLiteral("#123ABC"));
    QCOMPARE(editor.page->themeUpdates.constLast().value("--color-scheme").toString(), QStringLiteral("light"));
}

void ThemePluginTests::glassThemeAddsTransparentEditorBackground()
{
    ThemeStoreFixture f;
    // The file sets no --editor-bg, so the value checked below has to be derived from the glass
    // transparency.
    f.writeFile("glass.json", EditorTheme{"glass", "Glass", false, {{"--bg-color", "#000000"}, {"--ui-glass-transparency", "40"}}}.toJsonData());
    f.start();
    f.manager->setActiveThemeID("glass");
    ThemedEditor editor(f);
    const QVariantMap sent = editor.page->themeUpdates.constLast();
    QCOMPARE(sent.value("--editor-bg").toString(), QStringLiteral("transparent"));
    QCOMPARE(sent.value("--ui-glass-transparency").toString(), QStringLiteral("40"));
}

void ThemePluginTests::windowStateInstallsItWhileTheStoreLives()
{
    ThemeStoreFixture f;
    f.start();
    // Declared before the state that points to it, so it is destroyed after it.
    AppSettings appSettings(f.defaults);
    WorkspaceState::Dependencies dependencies;
    dependencies.settings = &appSettings;
    dependencies.subscribeToFileIndex = false;
    dependencies.themeManager = f.manager.get();
    WorkspaceState state(dependencies);
    // The spell checker lives in the web engine's profile, which these tests do not start.
    state.plugins().setFactory(TabPluginCatalogue::Slot::spellChecking, {});
    const Panorel::TabID first;
    state.makeWebViewContext(first);
    QVERIFY(state.webViewContext(first)->plugin<ThemePlugin>());
    // The state was given a plain pointer to this manager, so it has to notice the destruction and
    // leave the plugin out of the next context.
    f.manager.reset();
    const Panorel::TabID second;
    state.makeWebViewContext(second);
    QVERIFY(!state.webViewContext(second)->plugin<ThemePlugin>());
}

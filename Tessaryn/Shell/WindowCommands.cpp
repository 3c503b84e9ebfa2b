/*
 * Builds the actions behind a window's menus and toolbar and runs them on whatever is focused when
 * they are chosen. The constructor adds them group by group as child objects named by id, which is
 * how action() finds them. Actions with an entry in m_commands get their enabled and checked
 * states from updateStates, which runs again when the focused values, the document's state, an
 * editor mode or the focus window changes. The four tab commands stand apart: they are always
 * enabled, take their shortcuts from the user's settings and run through TabCommands, on the
 * focused pane or on a given target.
 */
#include "Shell/WindowCommands.h"

#include "Shell/FileCommands.h"
#include "Shell/TabCommands.h"
#include "Shell/TessarynCommands.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Workspace/ApplicationCommand.h"
#include "UI/Alerts/DesktopOpener.h"
#include "UI/Editor/Export/ExportActions.h"

#include "Markloom/EditorModes/EditorModesPlugin.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Platform/Shortcuts.h"
#include "Platform/SymbolIcons.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QWebEnginePage>
#include <QWindow>
#include <QWebEngineView>

namespace Tessaryn {
namespace {

using Platform::ShortcutModifier;
using Platform::ShortcutModifiers;

QKeySequence keys(char key, ShortcutModifiers modifiers)
{
    return Platform::Shortcuts::keySequence(QLatin1Char(key), modifiers);
}

constexpr ShortcutModifiers command = ShortcutModifier::Command;
constexpr ShortcutModifiers commandShift = ShortcutModifier::Command | ShortcutModifier::Shift;
constexpr ShortcutModifiers commandOption = ShortcutModifier::Command | ShortcutModifier::Option;

// Undo and Redo in a note step through its page's history, wherever its caret is: the
// engine's own history, which the page never fills, knows nothing of the note's edits.
// Select All selects the whole note in the page: the engine's own selects only the blocks
// of a long note that are laid out. False when the view shows no note or the action is
// none of these.
bool runInNote(QWebEngineView *view, QWebEnginePage::WebAction webAction)
{
    auto *editor = qobject_cast<Markloom::MarkloomWebView *>(view);
    Markloom::WebViewContext *context = editor ? editor->webViewContext() : nullptr;
    const auto formatting = context ? context->plugin<Markloom::FormattingPlugin>() : nullptr;
    if (!formatting)
        return false;
    switch (webAction) {
    // In their turn behind the keys typed before them that still wait for the page.
    case QWebEnginePage::Undo:
        // The step may run later, when the note is already closed. The weak pointer lets the
        // plugin go in the meantime, and the step then does nothing. True is returned at once and
        // says only that the note took the command, not that there was something to undo.
        context->editInTurn([weak = std::weak_ptr<Markloom::FormattingPlugin>(formatting)] {
            if (const auto step = weak.lock())
                step->undo();
        });
        return true;
    case QWebEnginePage::Redo:
        context->editInTurn([weak = std::weak_ptr<Markloom::FormattingPlugin>(formatting)] {
            if (const auto step = weak.lock())
                step->redo();
        });
        return true;
    case QWebEnginePage::SelectAll:
        context->selectAll();
        return true;
    default:
        return false;
    }
}

// The standard editing commands go to the widget with keyboard focus: an editor
// page through its web actions, a text field through its own slot.
void editFocusedWidget(const char *slot, QWebEnginePage::WebAction webAction)
{
    QWidget *focus = QApplication::focusWidget();
    // Focus inside a web view usually sits on a child widget that the engine makes, not on the
    // view itself, so the search goes up through the parents until it meets a view.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (auto *view = qobject_cast<QWebEngineView *>(widget)) {
            // Cut, copy and paste come this way too: runInNote answers false for them, and the
            // page's own web action does the work.
            if (!runInNote(view, webAction))
                view->page()->triggerAction(webAction);
            return;
        }
    }
    // Reached only when no web view encloses the focus. Only the focused widget is asked, not its
    // parents, and the slot must take no arguments: "undo" is looked up as "undo()", which a
    // QLineEdit has and a QPushButton has not. Looking first avoids Qt's warning about an unknown
    // method.
    if (focus && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

// The id is the action's object name and the key by which action(TabMenuCommand) finds it again,
// so a command added to the enum needs a case here.
QString idOf(TabMenuCommand tabCommand)
{
    switch (tabCommand) {
    case TabMenuCommand::newTab:
        return QStringLiteral("file.newTab");
    case TabMenuCommand::newDraft:
        return QStringLiteral("file.newDraft");
    case TabMenuCommand::splitRight:
        return QStringLiteral("window.splitRight");
    case TabMenuCommand::splitDown:
        return QStringLiteral("window.splitDown");
    }
    return {};
}

// The commands whose shortcuts follow the user's key equivalents. Each one listed must have been
// added before applyUserKeyEquivalents runs, because its action is used there without a test for
// null.
constexpr TabMenuCommand tabCommands[] = {TabMenuCommand::newTab, TabMenuCommand::newDraft, TabMenuCommand::splitRight,
                                          TabMenuCommand::splitDown};

} // namespace

// What an action does and when. An empty enabled function leaves the action enabled throughout,
// and an empty checked function makes it one without a check mark. The action belongs to the
// WindowCommands object as its child, not to this entry.
struct WindowCommands::Command {
    QAction *action;
    std::function<void(const FocusedValues &)> run;
    std::function<bool(const FocusedValues &)> enabled;
    std::function<bool()> checked;
};

// The helper for the focused pane is built from m_values and not from the parameter, which has
// been moved from by then, so m_values has to be declared before it. In the body the actions come
// first, then the shortcuts and connections that use them; the last call connects the focused
// document and sets the first states.
WindowCommands::WindowCommands(ValuesProvider values, AppSettings &settings, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_values(std::move(values))
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_focusedPaneCommands(new TabCommands(m_values, {}, this))
{
    addFileCommands();
    addEditCommands();
    addViewCommands();
    addEditorActions();
    addWindowCommands();
    addHelpCommands();
    addExportCommands();
    applyUserKeyEquivalents();
    m_settings.observe(AppSettings::keys().userKeyEquivalents, this, [this] { applyUserKeyEquivalents(); });
    // The editor modes are switched from any window's menu, toolbar or editor.
    for (const Markloom::Setting<bool> *mode :
         {&Markloom::EditorModesPlugin::focusMode(), &Markloom::EditorModesPlugin::typewriterMode()}) {
        connect(Markloom::SettingsStore::shared().observedSetting(*mode), &Markloom::ObservedSettingNotifier::valueChanged,
                this, &WindowCommands::updateStates);
    }
    // Close Window is enabled while the application has an active window.
    if (qApp)
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &WindowCommands::updateStates);
    focusedValuesChanged();
}

WindowCommands::~WindowCommands() = default;

QAction *WindowCommands::action(const QString &id) const
{
    // Only direct children count, so an action of the same name deeper in the object tree is not
    // found. An unknown id gives null.
    return findChild<QAction *>(id, Qt::FindDirectChildrenOnly);
}

QAction *WindowCommands::action(TabMenuCommand tabCommand) const
{
    return action(idOf(tabCommand));
}

QMenu *WindowCommands::makeRevertToMenu(QWidget *parent) const
{
    // Callers must expect null, which is the answer when the window was given no hook for this
    // menu.
    return m_hooks.makeRevertToMenu ? m_hooks.makeRevertToMenu(parent) : nullptr;
}

QList<QList<Markloom::EditorAction>> WindowCommands::formatSections()
{
    // addEditorActions builds its actions from these same lists, so an entry added to one of them
    // gets an action too, named "format." followed by the entry's id.
    return {Markloom::EditorAction::inlineMarks(), Markloom::EditorAction::headings(), Markloom::EditorAction::lists(),
            Markloom::EditorAction::blocks()};
}

QStringList WindowCommands::exportMenuIds()
{
    // These must stay the same as the ids spelled out in addExportCommands, or a lookup by them
    // finds no action.
    return {QStringLiteral("export.html"), QStringLiteral("export.pdf"), QStringLiteral("export.richText")};
}

QString WindowCommands::trailingPanelToggleId()
{
    return QStringLiteral("view.toggleTrailingPanel");
}

void WindowCommands::focusedValuesChanged()
{
    // The document focused before must stop refreshing this window, and without this step each
    // return to a document would add another pair of connections. A handle whose document is
    // already gone is harmless: disconnect just returns false.
    for (const QMetaObject::Connection &connection : std::as_const(m_documentConnections))
        disconnect(connection);
    m_documentConnections.clear();
    // Save and the find commands follow the focused document's state.
    if (DocumentManager *document = m_values().documentManager) {
        m_documentConnections << connect(document, &DocumentManager::hasDocumentChanged, this, &WindowCommands::updateStates)
                              << connect(document, &DocumentManager::isReadOnlyChanged, this, &WindowCommands::updateStates);
    }
    updateStates();
}

void WindowCommands::updateStates()
{
    // Read once for the whole pass, so that every action is judged by the same values.
    const FocusedValues values = m_values();
    for (const std::shared_ptr<Command> &entry : std::as_const(m_commands)) {
        if (entry->enabled)
            entry->action->setEnabled(entry->enabled(values));
        // Qt flips the mark of a checkable action by itself when it is chosen; this sets it to the
        // real value of the mode. setChecked does not emit triggered, so no command runs from
        // here.
        if (entry->checked)
            entry->action->setChecked(entry->checked());
    }
}

QAction *WindowCommands::add(const QString &id, const QString &title, const QKeySequence &shortcut,
                             std::function<void(const FocusedValues &)> run,
                             std::function<bool(const FocusedValues &)> enabled, std::function<bool()> checked)
{
    auto *action = new QAction(title, this);
    action->setObjectName(id);
    action->setShortcut(shortcut);
    // Has to come before the next statement, which moves the checked function away and would leave
    // nothing to test.
    action->setCheckable(bool(checked));
    // Shared between the list and the connection below, so the entry stays valid for whichever of
    // them lasts longer.
    auto entry = std::make_shared<Command>(Command{action, std::move(run), std::move(enabled), std::move(checked)});
    m_commands << entry;
    connect(action, &QAction::triggered, this, [this, entry] {
        // The values at the moment of the choice: the state may have changed since the
        // action was last enabled.
        const FocusedValues values = m_values();
        // A choice that is no longer possible is dropped here, so a run function can count on its
        // enabled function having just said yes to the same values.
        if (!entry->enabled || entry->enabled(values))
            entry->run(values);
    });
    return action;
}

QAction *WindowCommands::add(TabMenuCommand tabCommand, TabCommands::Handler run)
{
    // Kept so that perform() can run the same handler on another target. The action itself is
    // connected to the helper for the focused pane and gets no entry in m_commands, so
    // updateStates never changes it.
    m_tabHandlers.insert(int(tabCommand), run);
    // Always enabled; the shortcut follows the user's key equivalents (applyUserKeyEquivalents).
    auto *action = new QAction(TabMenuCommands::title(tabCommand), this);
    action->setObjectName(idOf(tabCommand));
    connect(action, &QAction::triggered, m_focusedPaneCommands, run);
    return action;
}

void WindowCommands::perform(TabMenuCommand tabCommand, const TabCommandTarget &target) const
{
    // A command that was never added yields a null member pointer, and nothing happens.
    if (const TabCommands::Handler run = m_tabHandlers.value(int(tabCommand))) {
        // Reads the same focused values as the menu's helper but acts on the given target. It
        // lives only for this call, so a handler must not leave work behind that needs the object
        // later.
        TabCommands onTarget(m_values, target);
        (onTarget.*run)();
    }
}

void WindowCommands::applyUserKeyEquivalents()
{
    const QVariantMap equivalents = m_settings.value(AppSettings::keys().userKeyEquivalents);
    // All the shortcuts are set again, not just a changed one, so an equivalent that the user
    // removes takes effect as well.
    for (const TabMenuCommand tabCommand : tabCommands)
        action(tabCommand)->setShortcut(TabMenuCommands::effectiveShortcut(tabCommand, equivalents).keySequence());
}

bool WindowCommands::hasActiveWindow() const
{
    // A hook, when there is one, decides alone; Qt is asked only without it.
    return m_hooks.hasActiveWindow ? m_hooks.hasActiveWindow() : QApplication::activeWindow() != nullptr;
}

QWidget *WindowCommands::window() const
{
    // The parent may be any widget inside the window, as window() goes up to the top level. With
    // no parent, or one that is not a widget, the result is null and the exports run without a
    // window.
    auto *owner = qobject_cast<QWidget *>(parent());
    return owner ? owner->window() : nullptr;
}

void WindowCommands::addFileCommands()
{
    add(TabMenuCommand::newDraft, &TabCommands::newDraft);
    add(TabMenuCommand::newTab, &TabCommands::newEmptyTab);
    // New Window and Quit are only announced by signals; whoever listens makes the window or ends
    // the application.
    add(QStringLiteral("file.newWindow"), tr("New Window"), applicationCommandKeys(ApplicationCommand::newWindow),
        [this](const FocusedValues &) { emit newWindowRequested(); });
    add(QStringLiteral("file.open"), tr("Open..."), applicationCommandKeys(ApplicationCommand::open), &FileCommands::open);
    add(QStringLiteral("file.quickOpen"), tr("Quick Open..."), keys('p', command), &FileCommands::quickOpen);
    add(
        QStringLiteral("file.closeWindow"), tr("Close Window"), keys('w', commandShift),
        [](const FocusedValues &) {
            // The application's active window need not be the one these commands belong to. It is
            // tested here because the enabled state may have come from the hook, while Qt has no
            // active window.
            if (QWidget *window = QApplication::activeWindow())
                window->close();
        },
        [this](const FocusedValues &) { return hasActiveWindow(); });
    add(QStringLiteral("file.closeTab"), tr("Close Tab"), keys('w', command), &FileCommands::closeTab,
        &FileCommands::canCloseTab);
    add(QStringLiteral("file.save"), tr("Save"), keys('s', command), &FileCommands::save, &FileCommands::canSave);
    // Shares its condition with Save, so the two are enabled and disabled together.
    add(QStringLiteral("file.saveAs"), tr("Save As..."), keys('s', commandShift), &FileCommands::saveAs,
        &FileCommands::canSave);
    add(QStringLiteral("file.quit"), tr("Quit"), applicationCommandKeys(ApplicationCommand::quit),
        [this](const FocusedValues &) { emit quitRequested(); });
}

void WindowCommands::addEditCommands()
{
    // The closure keeps the bare pointer to the slot's name, so pass string literals, which last
    // as long as the program. These commands get no enabled function: they stay enabled and look
    // for the focused widget only when chosen.
    const auto edit = [](const char *slot, QWebEnginePage::WebAction webAction) {
        return [slot, webAction](const FocusedValues &) { editFocusedWidget(slot, webAction); };
    };
    add(QStringLiteral("edit.undo"), tr("Undo"), QKeySequence::Undo, edit("undo", QWebEnginePage::Undo));
    add(QStringLiteral("edit.redo"), tr("Redo"), QKeySequence::Redo, edit("redo", QWebEnginePage::Redo));
    add(QStringLiteral("edit.cut"), tr("Cut"), QKeySequence::Cut, edit("cut", QWebEnginePage::Cut));
    add(QStringLiteral("edit.copy"), tr("Copy"), QKeySequence::Copy, edit("copy", QWebEnginePage::Copy));
    add(QStringLiteral("edit.paste"), tr("Paste"), QKeySequence::Paste, edit("paste", QWebEnginePage::Paste));
    add(QStringLiteral("edit.selectAll"), tr("Select All"), QKeySequence::SelectAll,
        edit("selectAll", QWebEnginePage::SelectAll));
    using Find = Markloom::FindPlugin::Command;
    for (const auto &[id, which] : {std::pair{"edit.find", Find::Find}, std::pair{"edit.findNext", Find::FindNext},
                                     std::pair{"edit.findPrevious", Find::FindPrevious},
                                     std::pair{"edit.useSelectionForFind", Find::UseSelectionForFind}}) {
        // The enabled state asks availableFind, the same lookup that find() uses to run, so the
        // two cannot follow different rules. Title and shortcut come from the plugin; only the id
        // is given here.
        add(
            QLatin1String(id), Markloom::FindPlugin::title(which), Markloom::FindPlugin::keySequence(which),
            [which](const FocusedValues &values) { TessarynCommands::find(values, which); },
            [](const FocusedValues &values) { return TessarynCommands::availableFind(values) != nullptr; });
    }
    // Without settings to show, the action still exists but is disabled.
    add(
        QStringLiteral("edit.settings"), tr("Settings…"), applicationCommandKeys(ApplicationCommand::settings),
        [this](const FocusedValues &) {
            if (m_hooks.hasSettings)
                emit settingsRequested();
        },
        [this](const FocusedValues &) { return m_hooks.hasSettings; });
}

void WindowCommands::addViewCommands()
{
    // The columns are read at the press and not when the actions are built, since the window's
    // content hands itself over only later. Until then a press does nothing.
    const auto onColumns = [this](void (WindowColumns::*change)()) {
        return [this, change](const FocusedValues &) {
            if (m_columns)
                (m_columns->*change)();
        };
    };
    QAction *sidebar = add(QStringLiteral("view.toggleSidebar"), tr("Toggle Sidebar"), keys('l', commandShift),
                           onColumns(&WindowColumns::toggleSidebar));
    add(QStringLiteral("view.revealInSidebar"), tr("Reveal in Sidebar"), keys('\\', commandOption),
        onColumns(&WindowColumns::revealInSidebar));
    // Only the toolbar shows this one; its tooltip says what a press does.
    QAction *trailingPanel = add(trailingPanelToggleId(), tr("Toggle Outline"), {}, onColumns(&WindowColumns::toggleTrailingPanel));
    // The toolbar's buttons show these actions: their symbols there, not in the menu.
    sidebar->setIcon(Platform::SymbolIcons::icon(QStringLiteral("sidebar.leading")));
    sidebar->setIconVisibleInMenu(false);
    trailingPanel->setIcon(Platform::SymbolIcons::icon(QStringLiteral("sidebar.trailing")));
    trailingPanel->setIconVisibleInMenu(false);
    // The new value is the opposite of the setting, not of the action's mark, which the click has
    // already flipped. Changing the setting brings every window's commands to updateStates through
    // the notifier connected in the constructor. The empty argument is the missing enabled
    // function.
    add(
        QStringLiteral("view.focusMode"), tr("Focus Mode"), keys('d', commandShift),
        [](const FocusedValues &) { TessarynCommands::setFocusMode(!TessarynCommands::focusMode()); }, {},
        &TessarynCommands::focusMode);
    add(
        QStringLiteral("view.typewriterMode"), tr("Typewriter Mode"), keys('t', commandShift),
        [](const FocusedValues &) { TessarynCommands::setTypewriterMode(!TessarynCommands::typewriterMode()); }, {},
        &TessarynCommands::typewriterMode);
}

void WindowCommands::addEditorActions()
{
    const auto addAll = [this](const QString &prefix, const QList<Markloom::EditorAction> &entries) {
        for (const Markloom::EditorAction &entry : entries) {
            // The entry is copied into the closure because the lists are temporary. Only a palette
            // disables these actions: with no editor focused they stay enabled, and
            // performEditorAction finds no context and does nothing.
            add(prefix + entry.id, entry.label, entry.keySequence(),
                [entry](const FocusedValues &values) { TessarynCommands::performEditorAction(values, entry); },
                [](const FocusedValues &values) { return !TessarynCommands::paletteShows(values); });
        }
    };
    for (const QList<Markloom::EditorAction> &section : formatSections())
        addAll(QStringLiteral("format."), section);
    // The inserts are no part of formatSections(), so whatever builds a menu from those sections
    // does not get them.
    addAll(QStringLiteral("insert."), Markloom::EditorAction::inserts());
}

void WindowCommands::addWindowCommands()
{
    using Window = TessarynCommands::WindowCommand;
    // Ties one window command to a run function. The controller is looked up when the action is
    // chosen, so the command goes to the workspace that is active then.
    const auto run = [](Window which) {
        return [which](const FocusedValues &values) { TessarynCommands::perform(values, which); };
    };
    // The toolbar's navigation buttons show these two: their symbols there, not in the menu.
    QAction *back = add(QStringLiteral("window.back"), tr("Back"), keys('[', command), run(Window::back),
                        &TessarynCommands::canGoBack);
    QAction *forward = add(QStringLiteral("window.forward"), tr("Forward"), keys(']', command), run(Window::forward),
                           &TessarynCommands::canGoForward);
    back->setIcon(Platform::SymbolIcons::icon(QStringLiteral("chevron.backward")));
    forward->setIcon(Platform::SymbolIcons::icon(QStringLiteral("chevron.forward")));
    back->setIconVisibleInMenu(false);
    forward->setIconVisibleInMenu(false);
    // From here on the group has no enabled functions: without a controller the commands stay
    // enabled and do nothing, unlike Back and Forward above.
    add(QStringLiteral("window.nextTab"), tr("Show Next Tab"), keys(']', commandShift), run(Window::nextTab));
    add(QStringLiteral("window.previousTab"), tr("Show Previous Tab"), keys('[', commandShift), run(Window::previousTab));
    for (int digit = 1; digit <= 9; ++digit) {
        // For digit 3 the id is "window.selectTab3" and the key is '0' + 3, the character '3',
        // held with Command. The controller decides which tab a digit means.
        add(QStringLiteral("window.selectTab%1").arg(digit), tr("Select Tab %1").arg(digit), keys(char('0' + digit), command),
            [digit](const FocusedValues &values) { TessarynCommands::selectTab(values, digit); });
    }
    add(TabMenuCommand::splitRight, &TabCommands::splitRight);
    add(TabMenuCommand::splitDown, &TabCommands::splitDown);
    add(QStringLiteral("window.focusNextSplit"), tr("Focus Next Split"), keys(']', commandOption),
        run(Window::focusNextSplit));
    add(QStringLiteral("window.focusPreviousSplit"), tr("Focus Previous Split"), keys('[', commandOption),
        run(Window::focusPreviousSplit));
}

void WindowCommands::addHelpCommands()
{
    // An address no program opens is named in an alert.
    add(QStringLiteral("help.help"), tr("Tessaryn Help"), {},
        [](const FocusedValues &) { DesktopOpener::open(TessarynCommands::helpURL(), QApplication::activeWindow()); });
    add(QStringLiteral("help.reportIssue"), tr("Report an Issue…"), {}, [](const FocusedValues &) {
        // The address is built at the press, so it carries the version set by then.
        DesktopOpener::open(TessarynCommands::reportIssueURL(), QApplication::activeWindow());
    });
    add(QStringLiteral("help.about"), tr("About Tessaryn"), {}, [](const FocusedValues &) {
        QMessageBox::about(QApplication::activeWindow(), tr("About Tessaryn"),
                           tr("Tessaryn %1\nA Markdown editor.").arg(QApplication::applicationVersion()));
    });
    if (m_hooks.makeCheckForUpdatesAction) {
        if (QAction *check = m_hooks.makeCheckForUpdatesAction(this)) {
            // The hook may have made the action with another parent. As a named child of this
            // object it is found by action() and deleted along with the rest. It has no entry in
            // m_commands, so its enabled state is left to whoever made it.
            check->setParent(this);
            check->setObjectName(QStringLiteral("help.checkForUpdates"));
        }
    }
}

// Always enabled: with no editor focused they do nothing.
void WindowCommands::addExportCommands()
{
    // Plugin, window and folder are all looked up at the press, so the save panel starts from the
    // note focused at that moment.
    add(QStringLiteral("export.html"), ExportActions::title(ExportFiles::Kind::html), {},
        [this](const FocusedValues &values) { ExportActions::exportHTML(TessarynCommands::exportPlugin(values), window(), TessarynCommands::panelFolder(values));
        });
    add(QStringLiteral("export.pdf"), ExportActions::title(ExportFiles::Kind::pdf), {},
        [this](const FocusedValues &values) { ExportActions::exportPDF(TessarynCommands::exportPlugin(values), window(), TessarynCommands::panelFolder(values));
        });
    // Needs neither window nor folder, as nothing is saved to a file.
    add(QStringLiteral("export.richText"), tr("Copy as Rich Text"), {},
        [](const FocusedValues &values) { ExportActions::copyAsRichText(TessarynCommands::exportPlugin(values)); });
}

} // namespace Tessaryn

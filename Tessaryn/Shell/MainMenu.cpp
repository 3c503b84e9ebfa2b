#include "Shell/MainMenu.h"

#include "Shell/FileCommands.h"
#include "Shell/TessarynCommands.h"

#include "Core/Workspace/TabMenuCommand.h"

#include "Markloom/Settings/SettingsStore.h"
#include "Platform/Shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWebEnginePage>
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

// The standard editing commands go to the widget with keyboard focus: an editor
// page through its web actions, a text field through its own slot.
void editFocusedWidget(const char *slot, QWebEnginePage::WebAction webAction)
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (auto *view = qobject_cast<QWebEngineView *>(widget)) {
            view->page()->triggerAction(webAction);
            return;
        }
    }
    if (focus && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

} // namespace

struct MainMenu::Item {
    std::function<void(const FocusedValues &)> run;
    std::function<bool(const FocusedValues &)> enabled;
    std::function<bool()> checked;
};

MainMenu::MainMenu(FocusedValuesRegistry &registry, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_hooks(std::move(hooks))
{
    connect(&m_registry, &FocusedValuesRegistry::currentChanged, this, qOverload<>(&MainMenu::refresh));
    // A key equivalent is matched against the enabled states: bring them up to date
    // before every match, not only when a menu opens.
    if (qApp)
        qApp->installEventFilter(this);
    // The editor modes may be switched from any window's menu or from an editor.
    for (const char *key : {"editor.focusMode", "editor.typewriterMode"}) {
        m_settingSubscriptions << Markloom::SettingsStore::shared().observe(
            QLatin1String(key), [guard = QPointer<MainMenu>(this)](const QVariant &) {
                if (guard)
                    guard->refresh();
            });
    }
}

MainMenu::~MainMenu()
{
    for (const Markloom::EventSubscription &subscription : m_settingSubscriptions)
        Markloom::SettingsStore::shared().unsubscribe(subscription);
}

bool MainMenu::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride)
        refresh();
    return false;
}

QAction *MainMenu::action(const QMenuBar *bar, const QString &id)
{
    return bar ? bar->findChild<QAction *>(id) : nullptr;
}

QAction *MainMenu::addItem(QMenu *menu, const QString &id, const QString &title, const QKeySequence &shortcut,
                           std::function<void(const FocusedValues &)> run,
                           std::function<bool(const FocusedValues &)> enabled, std::function<bool()> checked)
{
    auto *action = new QAction(title, menu);
    action->setObjectName(id);
    action->setShortcut(shortcut);
    if (checked)
        action->setCheckable(true);
    auto item = std::make_shared<Item>(Item{std::move(run), std::move(enabled), std::move(checked)});
    m_items.insert(action, item);
    connect(action, &QObject::destroyed, this, [this, action] { m_items.remove(action); });
    connect(action, &QAction::triggered, this, [this, item] {
        // The active window's values at the moment of the choice; the state may have
        // changed since the item was last enabled.
        const FocusedValues values = m_registry.current();
        if (!item->enabled || item->enabled(values))
            item->run(values);
    });
    menu->addAction(action);
    refresh(action, m_registry.current());
    return action;
}

void MainMenu::refresh()
{
    const FocusedValues values = m_registry.current();
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        refresh(it.key(), values);
}

void MainMenu::refresh(QAction *action, const FocusedValues &values)
{
    const std::shared_ptr<Item> item = m_items.value(action);
    if (!item)
        return;
    if (item->enabled) {
        const bool enabled = item->enabled(values);
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    }
    if (item->checked) {
        const bool checked = item->checked();
        if (action->isChecked() != checked)
            action->setChecked(checked);
    }
}

bool MainMenu::hasActiveWindow() const
{
    return m_hooks.hasActiveWindow ? m_hooks.hasActiveWindow() : QApplication::activeWindow() != nullptr;
}

void MainMenu::openURL(const QUrl &url) const
{
    if (m_hooks.openURL)
        m_hooks.openURL(url);
    else
        QDesktopServices::openUrl(url);
}

void MainMenu::populate(QMenuBar *bar)
{
    buildFileMenu(bar);
    buildEditMenu(bar);
    buildViewMenu(bar);
    buildFormatMenu(bar);
    buildInsertMenu(bar);
    buildWindowMenu(bar);
    buildHelpMenu(bar);
}

void MainMenu::buildFileMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("&File"));
    menu->setObjectName(QStringLiteral("menu.file"));
    connect(menu, &QMenu::aboutToShow, this, qOverload<>(&MainMenu::refresh));
    addItem(menu, QStringLiteral("file.newDraft"), TabMenuCommands::title(TabMenuCommand::newDraft), keys('n', command),
            &FileCommands::newDraft);
    addItem(menu, QStringLiteral("file.newTab"), TabMenuCommands::title(TabMenuCommand::newTab), keys('t', command),
            &FileCommands::newEmptyTab);
    addItem(menu, QStringLiteral("file.newWindow"), tr("New Window"), keys('n', commandShift), [this](const FocusedValues &) {
        if (m_hooks.newWindow)
            m_hooks.newWindow();
    });
    menu->addSeparator();
    addItem(menu, QStringLiteral("file.open"), tr("Open..."), keys('o', command), &FileCommands::open);
    addItem(menu, QStringLiteral("file.quickOpen"), tr("Quick Open..."), keys('p', command), &FileCommands::quickOpen);
    menu->addSeparator();
    addItem(
        menu, QStringLiteral("file.closeWindow"), tr("Close Window"), keys('w', commandShift),
        [this](const FocusedValues &) {
            if (m_hooks.closeActiveWindow)
                m_hooks.closeActiveWindow();
            else if (QWidget *window = QApplication::activeWindow())
                window->close();
        },
        [this](const FocusedValues &) { return hasActiveWindow(); });
    addItem(menu, QStringLiteral("file.closeTab"), tr("Close Tab"), keys('w', command), &FileCommands::closeTab,
            &FileCommands::canCloseTab);
    menu->addSeparator();
    addItem(menu, QStringLiteral("file.save"), tr("Save"), keys('s', command), &FileCommands::save, &FileCommands::canSave);
    addItem(menu, QStringLiteral("file.saveAs"), tr("Save As..."), keys('s', commandShift), &FileCommands::saveAs,
            &FileCommands::canSave);
    if (m_hooks.makeRevertToMenu) {
        if (QMenu *revertTo = m_hooks.makeRevertToMenu(menu)) {
            revertTo->menuAction()->setObjectName(QStringLiteral("file.revertTo"));
            menu->addMenu(revertTo);
        }
    }
    menu->addSeparator();
    addItem(menu, QStringLiteral("file.quit"), tr("Quit"), QKeySequence::Quit, [this](const FocusedValues &) {
        if (m_hooks.quit)
            m_hooks.quit();
    });
}

void MainMenu::buildEditMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("&Edit"));
    menu->setObjectName(QStringLiteral("menu.edit"));
    connect(menu, &QMenu::aboutToShow, this, qOverload<>(&MainMenu::refresh));
    const auto edit = [](const char *slot, QWebEnginePage::WebAction webAction) {
        return [slot, webAction](const FocusedValues &) { editFocusedWidget(slot, webAction); };
    };
    addItem(menu, QStringLiteral("edit.undo"), tr("Undo"), QKeySequence::Undo, edit("undo", QWebEnginePage::Undo));
    addItem(menu, QStringLiteral("edit.redo"), tr("Redo"), QKeySequence::Redo, edit("redo", QWebEnginePage::Redo));
    menu->addSeparator();
    addItem(menu, QStringLiteral("edit.cut"), tr("Cut"), QKeySequence::Cut, edit("cut", QWebEnginePage::Cut));
    addItem(menu, QStringLiteral("edit.copy"), tr("Copy"), QKeySequence::Copy, edit("copy", QWebEnginePage::Copy));
    addItem(menu, QStringLiteral("edit.paste"), tr("Paste"), QKeySequence::Paste, edit("paste", QWebEnginePage::Paste));
    addItem(menu, QStringLiteral("edit.selectAll"), tr("Select All"), QKeySequence::SelectAll,
            edit("selectAll", QWebEnginePage::SelectAll));
    menu->addSeparator();
    using Find = Markloom::FindPlugin::Command;
    const auto findItem = [&](const QString &id, Find which) {
        addItem(
            menu, id, Markloom::FindPlugin::title(which), Markloom::FindPlugin::keySequence(which),
            [which](const FocusedValues &values) { TessarynCommands::find(values, which); },
            [](const FocusedValues &values) { return TessarynCommands::availableFind(values) != nullptr; });
    };
    findItem(QStringLiteral("edit.find"), Find::Find);
    findItem(QStringLiteral("edit.findNext"), Find::FindNext);
    findItem(QStringLiteral("edit.findPrevious"), Find::FindPrevious);
    findItem(QStringLiteral("edit.useSelectionForFind"), Find::UseSelectionForFind);
    menu->addSeparator();
    addItem(
        menu, QStringLiteral("edit.settings"), tr("Settings…"), QKeySequence::Preferences,
        [this](const FocusedValues &) {
            if (m_hooks.showSettings)
                m_hooks.showSettings();
        },
        [this](const FocusedValues &) { return bool(m_hooks.showSettings); });
}

void MainMenu::buildViewMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("&View"));
    menu->setObjectName(QStringLiteral("menu.view"));
    connect(menu, &QMenu::aboutToShow, this, qOverload<>(&MainMenu::refresh));
    addItem(menu, QStringLiteral("view.toggleSidebar"), tr("Toggle Sidebar"), keys('l', commandShift),
            &TessarynCommands::toggleSidebar);
    addItem(menu, QStringLiteral("view.revealInSidebar"), tr("Reveal in Sidebar"), keys('\\', commandOption),
            &TessarynCommands::revealInSidebar);
    menu->addSeparator();
    addItem(
        menu, QStringLiteral("view.focusMode"), tr("Focus Mode"), keys('d', commandShift),
        [](const FocusedValues &) { TessarynCommands::setFocusMode(!TessarynCommands::focusMode()); }, {},
        &TessarynCommands::focusMode);
    addItem(
        menu, QStringLiteral("view.typewriterMode"), tr("Typewriter Mode"), keys('t', commandShift),
        [](const FocusedValues &) { TessarynCommands::setTypewriterMode(!TessarynCommands::typewriterMode()); }, {},
        &TessarynCommands::typewriterMode);
}

void MainMenu::buildFormatMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("F&ormat"));
    menu->setObjectName(QStringLiteral("menu.format"));
    const QList<QList<Markloom::EditorAction>> sections{
        Markloom::EditorAction::inlineMarks(), Markloom::EditorAction::headings(), Markloom::EditorAction::lists(),
        Markloom::EditorAction::blocks()};
    bool first = true;
    for (const QList<Markloom::EditorAction> &section : sections) {
        if (!first)
            menu->addSeparator();
        first = false;
        for (const Markloom::EditorAction &entry : section) {
            addItem(menu, QStringLiteral("format.") + entry.id, entry.label, entry.keySequence(),
                    [entry](const FocusedValues &values) { TessarynCommands::performEditorAction(values, entry); });
        }
    }
}

void MainMenu::buildInsertMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("&Insert"));
    menu->setObjectName(QStringLiteral("menu.insert"));
    for (const Markloom::EditorAction &entry : Markloom::EditorAction::inserts()) {
        addItem(menu, QStringLiteral("insert.") + entry.id, entry.label, entry.keySequence(),
                [entry](const FocusedValues &values) { TessarynCommands::performEditorAction(values, entry); });
    }
}

void MainMenu::buildWindowMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("&Window"));
    menu->setObjectName(QStringLiteral("menu.window"));
    using Command = TessarynCommands::WindowCommand;
    const auto run = [](Command which) {
        return [which](const FocusedValues &values) { TessarynCommands::perform(values, which); };
    };
    addItem(menu, QStringLiteral("window.back"), tr("Back"), keys('[', command), run(Command::back),
            &TessarynCommands::canGoBack);
    addItem(menu, QStringLiteral("window.forward"), tr("Forward"), keys(']', command), run(Command::forward),
            &TessarynCommands::canGoForward);
    menu->addSeparator();
    addItem(menu, QStringLiteral("window.nextTab"), tr("Show Next Tab"), keys(']', commandShift), run(Command::nextTab));
    addItem(menu, QStringLiteral("window.previousTab"), tr("Show Previous Tab"), keys('[', commandShift),
            run(Command::previousTab));
    menu->addSeparator();
    for (int digit = 1; digit <= 9; ++digit) {
        addItem(menu, QStringLiteral("window.selectTab%1").arg(digit), tr("Select Tab %1").arg(digit),
                keys(char('0' + digit), command),
                [digit](const FocusedValues &values) { TessarynCommands::selectTab(values, digit); });
    }
    menu->addSeparator();
    addItem(menu, QStringLiteral("window.splitRight"), TabMenuCommands::title(TabMenuCommand::splitRight),
            TabMenuCommands::defaultShortcut(TabMenuCommand::splitRight).keySequence(), run(Command::splitRight));
    addItem(menu, QStringLiteral("window.splitDown"), TabMenuCommands::title(TabMenuCommand::splitDown),
            TabMenuCommands::defaultShortcut(TabMenuCommand::splitDown).keySequence(), run(Command::splitDown));
    menu->addSeparator();
    addItem(menu, QStringLiteral("window.focusNextSplit"), tr("Focus Next Split"), keys(']', commandOption),
            run(Command::focusNextSplit));
    addItem(menu, QStringLiteral("window.focusPreviousSplit"), tr("Focus Previous Split"), keys('[', commandOption),
            run(Command::focusPreviousSplit));
    QAction *listStart = menu->addSeparator();
    connect(menu, &QMenu::aboutToShow, this, [this, menu, listStart] {
        refresh();
        fillWindowList(menu, listStart);
    });
}

void MainMenu::fillWindowList(QMenu *menu, QAction *listStart)
{
    // The open editor windows, the active one checked; choosing one brings it forward.
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = actions.indexOf(listStart) + 1; i < actions.size(); ++i)
        delete actions[i];
    for (QWidget *window : m_registry.windows()) {
        if (!window->isVisible())
            continue; // closed
        QString title = window->windowTitle();
        title.remove(QStringLiteral("[*]"));
        QAction *entry = menu->addAction(title.isEmpty() ? QApplication::applicationDisplayName() : title);
        entry->setObjectName(QStringLiteral("window.list"));
        entry->setCheckable(true);
        entry->setChecked(window == m_registry.activeEditorWindow());
        const QPointer<QWidget> target(window);
        connect(entry, &QAction::triggered, this, [target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
    }
}

void MainMenu::buildHelpMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(tr("&Help"));
    menu->setObjectName(QStringLiteral("menu.help"));
    addItem(menu, QStringLiteral("help.help"), tr("Tessaryn Help"), {},
            [this](const FocusedValues &) { openURL(TessarynCommands::helpURL()); });
    addItem(menu, QStringLiteral("help.reportIssue"), tr("Report an Issue…"), {},
            [this](const FocusedValues &) { openURL(TessarynCommands::reportIssueURL()); });
    menu->addSeparator();
    addItem(menu, QStringLiteral("help.about"), tr("About Tessaryn"), {}, [this](const FocusedValues &) {
        if (m_hooks.showAbout) {
            m_hooks.showAbout();
            return;
        }
        QMessageBox::about(QApplication::activeWindow(), tr("About Tessaryn"),
                           tr("Tessaryn %1\nA Markdown editor.").arg(QApplication::applicationVersion()));
    });
    if (m_hooks.makeCheckForUpdatesAction) {
        if (QAction *check = m_hooks.makeCheckForUpdatesAction(menu)) {
            check->setObjectName(QStringLiteral("help.checkForUpdates"));
            menu->addAction(check);
        }
    }
}

} // namespace Tessaryn

/*
 * Turns a window's focused values into calls on its editor, its find and export plugins and its
 * tab controller, and builds the help addresses. No state is kept here: the target is looked up
 * from the given values on every call, so callers pass fresh values instead of storing results. A
 * palette over the window holds back find and editor actions, but not export, history or tab
 * commands.
 */
#include "Shell/TessarynCommands.h"

#include "Core/Editor/Export/ExportPlugin.h"
#include "Core/Overlays/OverlayState.h"
#include "Core/Workspace/PanelFolder.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Markloom/EditorModes/EditorModesPlugin.h"
#include "Markloom/WebViewContext.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUrlQuery>

namespace Tessaryn {

bool TessarynCommands::paletteShows(const FocusedValues &values)
{
    return values.overlayState && values.overlayState->mode();
}

Markloom::FindPlugin *TessarynCommands::availableFind(const FocusedValues &values)
{
    Markloom::WebViewContext *context = values.webViewContext;
    if (!context || paletteShows(values))
        return nullptr;
    // The shared pointer ends with this function, so the raw pointer handed back does not keep the
    // plugin alive. Callers use it at once and never store it.
    const std::shared_ptr<Markloom::FindPlugin> plugin = context->plugin<Markloom::FindPlugin>();
    return plugin && plugin->canFind() ? plugin.get() : nullptr;
}

void TessarynCommands::find(const FocusedValues &values, Markloom::FindPlugin::Command command)
{
    if (Markloom::FindPlugin *plugin = availableFind(values))
        plugin->perform(command);
}

bool TessarynCommands::focusMode()
{
    return Markloom::EditorModesPlugin::focusMode().value();
}

bool TessarynCommands::typewriterMode()
{
    return Markloom::EditorModesPlugin::typewriterMode().value();
}

void TessarynCommands::setFocusMode(bool on)
{
    Markloom::EditorModesPlugin::focusMode().setValue(on);
}

void TessarynCommands::setTypewriterMode(bool on)
{
    Markloom::EditorModesPlugin::typewriterMode().setValue(on);
}

ExportPlugin *TessarynCommands::exportPlugin(const FocusedValues &values)
{
    Markloom::WebViewContext *context = values.webViewContext;
    return context ? context->plugin<ExportPlugin>().get() : nullptr;
}

QString TessarynCommands::panelFolder(const FocusedValues &values)
{
    const std::optional<QUrl> note = values.documentManager ? values.documentManager->fileURL() : std::nullopt;
    // Without a tab manager there are no workspace roots to offer, so only the note and the
    // fallback inside PanelFolder::start are left.
    return values.tabManager ? values.tabManager->workspaceState().panelFolder(note) : PanelFolder::start(note, {});
}

void TessarynCommands::performEditorAction(const FocusedValues &values, const Markloom::EditorAction &action)
{
    if (values.webViewContext && !paletteShows(values))
        values.webViewContext->performEditorAction(action);
}

Panorel::PanorelController *TessarynCommands::controller(const FocusedValues &values)
{
    TabManager *tabManager = values.tabManager;
    return tabManager ? tabManager->existingController(tabManager->activeSpaceID()) : nullptr;
}

void TessarynCommands::perform(const FocusedValues &values, WindowCommand command)
{
    Panorel::PanorelController *target = controller(values);
    if (!target)
        return;
    // There is no default case, so a compiler that warns about switches can name a command added
    // to the enum and not handled here.
    switch (command) {
    case WindowCommand::back:
        target->goBackInFocusedTab();
        break;
    case WindowCommand::forward:
        target->goForwardInFocusedTab();
        break;
    case WindowCommand::nextTab:
        target->selectNextTab();
        break;
    case WindowCommand::previousTab:
        target->selectPreviousTab();
        break;
    case WindowCommand::focusNextSplit:
        // Next means the split to the right and previous the one to the left. They are directions,
        // not steps through a list, so neither asks for a split above or below.
        target->navigateFocus(Panorel::NavigationDirection::Right);
        break;
    case WindowCommand::focusPreviousSplit:
        target->navigateFocus(Panorel::NavigationDirection::Left);
        break;
    }
}

void TessarynCommands::selectTab(const FocusedValues &values, int digit)
{
    if (Panorel::PanorelController *target = controller(values))
        target->selectTabByDigit(digit);
}

bool TessarynCommands::canGoBack(const FocusedValues &values)
{
    const Panorel::PanorelController *target = controller(values);
    return target && target->canGoBackInFocusedTab();
}

bool TessarynCommands::canGoForward(const FocusedValues &values)
{
    const Panorel::PanorelController *target = controller(values);
    return target && target->canGoForwardInFocusedTab();
}

QUrl TessarynCommands::helpURL()
{
    return QUrl(QStringLiteral("https://help.tessaryn.org/"));
}

QUrl TessarynCommands::reportIssueURL()
{
    const QString version = QCoreApplication::applicationVersion();
    // An application that has set no version has an empty one, and a word in its place keeps the
    // product line readable. The build is passed as unknown here: version 1.4 gives "Tessaryn 1.4
    // (unknown)", then the dot and the system's name.
    return reportIssueURL(version.isEmpty() ? QStringLiteral("unknown") : version, QStringLiteral("unknown"),
                          QSysInfo::prettyProductName());
}

QUrl TessarynCommands::reportIssueURL(const QString &version, const QString &build, const QString &systemVersion)
{
    const QString body = QStringList{
        QStringLiteral("**What I did:**"), QString(),
        QStringLiteral("**What I expected:**"), QString(),
        QStringLiteral("**What happened instead:**"), QString(),
        QStringLiteral("---"),
        QStringLiteral("Tessaryn ") + version + QStringLiteral(" (") + build + QStringLiteral(") \u00B7 ") + systemVersion,
    }.join(QLatin1Char('\n'));
    QUrl url(QStringLiteral("https://forum.tessaryn.org/new-topic"));
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("category"), QStringLiteral("bug-reports")}, {QStringLiteral("body"), body}});
    url.setQuery(query);
    return url;
}

} // namespace Tessaryn

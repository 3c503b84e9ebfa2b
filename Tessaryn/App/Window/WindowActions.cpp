/*
 * Carries out commands that touch several parts of the window. Opening goes from showOpenPanel()
 * through the replaceable chooseFileOrFolder to openChosen(), which sends a folder to the
 * workspace store and a file to the focused tab. The workspace list and the tab manager are
 * checked at each use, and a step that lacks its target is skipped.
 */
#include "App/Window/WindowActions.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Theme/WindowLooks.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"

#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeDatabase>
#include <QTimer>
#include <QToolButton>

namespace Tessaryn {

// --- Navigation buttons ----------------------------------------------------------------------------

NavigationButtons::NavigationButtons(QAction *back, QAction *forward, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NavigationButtons"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto make = [this, layout](QAction *action) {
        auto *button = new QToolButton(this);
        // The button takes its icon, tooltip and enabled state from the action and triggers it, so
        // no click handling is needed here.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setFixedSize(28, 24);
        layout->addWidget(button);
        return button;
    };
    m_back = make(back);
    m_forward = make(forward);
}

// --- Open panel ----------------------------------------------------------------------------------

namespace {

// Lets one dialog return either a file or a folder. In ExistingFile mode QFileDialog::accept()
// enters a chosen folder instead of closing, so accept() records the choice itself and closes
// through QDialog.
class FileOrFolderPanel : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QUrl chosen;

    void accept() override
    {
        const QString first = selectedFiles().value(0);
        if (!first.isEmpty() && !QFileInfo::exists(first)) {
            QFileDialog::accept(); // the dialog's own handling of a name that does not exist
            return;
        }
        // A folder chosen, or nothing: that folder, or the one shown.
        chosen = QUrl::fromLocalFile(first.isEmpty() ? directory().absolutePath() : first);
        QDialog::accept();
    }
};

} // namespace

std::optional<QUrl> FileOrFolderDialog::choose(QWidget *parent, const QStringList &nameFilters, const QString &folder)
{
    FileOrFolderPanel panel(parent, QString(), folder);
    // The override of accept() decides only in Qt's own dialog; a native one would apply its own
    // rules about folders.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setNameFilters(nameFilters);
    // Qt's own words, so the panel follows the interface language with Qt's translations.
    panel.setLabelText(QFileDialog::Accept, QFileDialog::tr("Open"));
    panel.setWindowTitle(QFileDialog::tr("Open"));
    // `chosen` stays empty when the base class dealt with a missing name, so the result code alone
    // does not prove a choice.
    if (panel.exec() != QDialog::Accepted || panel.chosen.isEmpty())
        return std::nullopt;
    return panel.chosen;
}

// --- Actions -------------------------------------------------------------------------------------

WindowActions::WindowActions(QWidget *window, WorkspaceState &workspaceState)
    : QObject(window)
    , chooseFileOrFolder(&FileOrFolderDialog::choose)
    , m_window(window)
    , m_workspaceState(&workspaceState)
{
}

void WindowActions::revealFocusedDocumentInSidebar()
{
    emit sidebarRequested();
    if (!m_workspaceState)
        return;
    const std::optional<QUrl> file = m_workspaceState->focusedFileURL();
    if (!file)
        return;
    m_workspaceState->setSidebarSelection({*file});
    const QPointer<Zorvel::WorkspaceList> workspaces = m_workspaces;
    // The tree is looked up one turn of the event loop later, after the sidebar request above has
    // been handled. The list may be gone by then, hence the guarded copy; `this` as context
    // cancels the call if the actions are destroyed first.
    QTimer::singleShot(0, this, [workspaces, file = *file] {
        Zorvel::WorkspaceTree *tree = workspaces ? workspaces->activeTree() : nullptr;
        // The keyboard moves to the tree only when the file lies under one of its roots.
        if (tree && tree->reveal(file))
            tree->treeContext().makeFirstResponder();
    });
}

void WindowActions::showOpenPanel()
{
    if (!m_workspaceState || !chooseFileOrFolder)
        return;
    QStringList filters;
    QStringList all;
    for (const OpenPanelType &type : DocumentFileTypes::openPanelTypes(m_workspaceState->settings())) {
        // Named as the desktop names the type ("Markdown document"), else by the type itself.
        const QMimeType mime = QMimeDatabase().mimeTypeForName(type.mimeType);
        const QString name = mime.isValid() && !mime.comment().isEmpty() ? mime.comment() : type.mimeType;
        // Patterns *.md and *.markdown under the name "Markdown document" give "Markdown document
        // (*.md *.markdown)"; the same patterns also join the combined filter.
        filters << QStringLiteral("%1 (%2)").arg(name, type.patterns.join(QLatin1Char(' ')));
        all << type.patterns;
    }
    // Put first because the dialog starts with the first filter, so all the document types are
    // visible at once.
    filters.prepend(tr("Documents (%1)").arg(all.join(QLatin1Char(' '))));
    if (const std::optional<QUrl> url = chooseFileOrFolder(m_window, filters, m_workspaceState->panelFolder(m_workspaceState->focusedFileURL())))
        openChosen(*url);
}

void WindowActions::openChosen(const QUrl &url)
{
    // Whatever is not an existing folder counts as a file. For a folder the sidebar is requested
    // even if no root could be added.
    if (QFileInfo(url.toLocalFile()).isDir()) {
        // The store ignores a folder that already is a root.
        if (m_workspaces && m_workspaceState && m_workspaceState->workspaceStore())
            m_workspaceState->workspaceStore()->addRootToSpace(url, m_workspaces->activeID());
        emit sidebarRequested();
        return;
    }
    if (m_tabManager)
        m_tabManager->openFileInFocusedTab(url);
}

void WindowActions::syncTabBarTheme(const EditorTheme &theme)
{
    // The colours are not remembered here: without a tab manager the call has no effect and must
    // be repeated once there is one.
    if (m_tabManager)
        m_tabManager->setChromeColors(WindowLooks::tabBarChromeColors(theme));
}

} // namespace Tessaryn

/*
 * Builds the submenu from freshly read state and carries out its actions on the focused document.
 * Store answers, the history setting and the document's URL lead to stateChanged, on which menus
 * from makeRevertToMenu run populate again. Restoring goes through the document, browsing leaves
 * as browseRequested, and deletion goes to the store once confirmDelete agrees.
 * followFocusedDocument must be called when the focus moves, or the URL watch stays on the
 * previous document.
 */
#include "Features/Versions/VersionCommands.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace Tessaryn {

VersionCommands::VersionCommands(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.confirmDelete)
        m_services.confirmDelete = &VersionCommands::askBeforeDeleting;
    if (m_services.versionStore)
        connect(&m_services.versionStore->newest(), &NewestVersionCache::answersChanged, this,
                &VersionCommands::stateChanged);
    if (m_services.settings)
        m_services.settings->observe(AppSettings::keys().keepVersionHistory, this, [this] { emit stateChanged(); });
    followFocusedDocument();
}

void VersionCommands::followFocusedDocument()
{
    // Otherwise the document left behind would go on triggering rebuilds. On the first call, from
    // the constructor, the connection is empty and this does nothing.
    disconnect(m_focusedFileConnection);
    // A draft saved for the first time, or a file moved or saved elsewhere.
    if (DocumentManager *document = m_services.focusedDocument ? m_services.focusedDocument() : nullptr)
        m_focusedFileConnection =
            connect(document, &DocumentManager::documentURLChanged, this, &VersionCommands::stateChanged);
    // Sent even with no document, so that the menus turn disabled then.
    emit stateChanged();
}

QString VersionCommands::previousSaveTitle(const std::optional<QDateTime> &date, const QLocale &locale)
{
    if (!date)
        return tr("Previous Save");
    // At UTC+1 with a British locale, 5 March 2024 13:05 UTC becomes "Previous Save — 05/03/2024
    // 14:05".
    const QDateTime local = date->toLocalTime();
    return tr("Previous Save — %1")
        .arg(locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
             locale.toString(local.time(), QLocale::ShortFormat));
}

std::optional<QString> VersionCommands::filePath() const
{
    // Missing settings count as history switched off. A draft or a non-local URL also ends in
    // nullopt, which disables the whole submenu.
    if (!m_services.settings || !m_services.settings->value(AppSettings::keys().keepVersionHistory))
        return std::nullopt;
    DocumentManager *document = m_services.focusedDocument ? m_services.focusedDocument() : nullptr;
    if (!document)
        return std::nullopt;
    const std::optional<QUrl> url = document->fileURL();
    if (!url || !url->isLocalFile())
        return std::nullopt;
    return url->toLocalFile();
}

VersionCommands::MenuState VersionCommands::menuState() const
{
    MenuState state;
    const std::optional<QString> path = filePath();
    std::optional<QDateTime> newest;
    // A date not known yet reads as none until answersChanged brings a rebuild. Until then a saved
    // file has an enabled submenu with a working browse item, an undated title, and restore and
    // delete greyed out.
    if (path && m_services.versionStore)
        newest = m_services.versionStore->newest().date(*path);
    state.enabled = path.has_value();
    state.restoreTitle = previousSaveTitle(newest, m_services.locale);
    state.restoreEnabled = newest.has_value();
    state.browseEnabled = path.has_value();
    state.deleteEnabled = newest.has_value();
    return state;
}

void VersionCommands::restore()
{
    // Read again at the moment of the choice; "keepVersionHistory" is not asked here.
    DocumentManager *document = m_services.focusedDocument ? m_services.focusedDocument() : nullptr;
    if (!document || !m_services.versionStore)
        return;
    const std::optional<QUrl> url = document->fileURL();
    if (!url || !url->isLocalFile())
        return;
    const QString path = url->toLocalFile();
    // Asked of the store itself, because the cached date behind the menu may belong to a version
    // that is gone.
    if (const auto version = m_services.versionStore->newestSurvivor(path)) {
        document->restoreVersion(*version);
        return;
    }
    // The version vanished since the menu was built: let a fresh lookup correct it.
    m_services.versionStore->newest().invalidate(path);
}

void VersionCommands::browse()
{
    // Used only as a gate: history must be on and the file local. The signal carries the document,
    // not this path.
    if (!filePath())
        return;
    DocumentManager *document = m_services.focusedDocument ? m_services.focusedDocument() : nullptr;
    if (!document)
        return;
    std::optional<Theme> theme;
    if (m_services.themeManager)
        theme = m_services.themeManager->resolve(m_services.themeManager->activeThemeID()).pageVariables();
    emit browseRequested(*document, theme);
}

void VersionCommands::deleteHistory()
{
    const std::optional<QString> path = filePath();
    if (!path)
        return;
    DocumentManager *document = m_services.focusedDocument ? m_services.focusedDocument() : nullptr;
    if (!document || !m_services.versionStore)
        return;
    const QString message = tr("Delete all stored versions of “%1”?").arg(document->documentName());
    const QString informative =
        tr("The document itself is not changed. Earlier versions can’t be recovered once deleted.");
    // The default alert runs its own event loop, so the focus may move meanwhile. The path was
    // taken beforehand, which keeps the deletion on the file the question named.
    if (!m_services.confirmDelete(message, informative))
        return;
    // Runs off the GUI thread; the cached answer is dropped when it is done.
    m_services.versionStore->deleteHistory(*path);
}

bool VersionCommands::askBeforeDeleting(const QString &message, const QString &informativeText)
{
    QMessageBox alert(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, QApplication::activeWindow());
    alert.setInformativeText(informativeText);
    QPushButton *remove = alert.addButton(tr("Delete"), QMessageBox::DestructiveRole);
    QPushButton *cancel = alert.addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Enter picks Delete, while Escape or closing the alert counts as Cancel.
    alert.setDefaultButton(remove);
    alert.setEscapeButton(cancel);
    alert.exec();
    return alert.clickedButton() == remove;
}

void VersionCommands::populate(QMenu &menu)
{
    // Also deletes the actions the menu owns, so repeated rebuilds pile up no items.
    menu.clear();
    const MenuState state = menuState();
    menu.menuAction()->setEnabled(state.enabled);
    QAction *restoreItem = menu.addAction(state.restoreTitle, this, &VersionCommands::restore);
    restoreItem->setEnabled(state.restoreEnabled);
    QAction *browseItem = menu.addAction(tr("Browse All Versions…"), this, &VersionCommands::browse);
    browseItem->setObjectName(QStringLiteral("file.browseVersions"));
    browseItem->setEnabled(state.browseEnabled);
    menu.addSeparator();
    QAction *deleteItem = menu.addAction(tr("Delete Version History"), this, &VersionCommands::deleteHistory);
    deleteItem->setEnabled(state.deleteEnabled);
}

QMenu *VersionCommands::makeRevertToMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("Revert To"), parent);
    QPointer<QMenu> guard(menu);
    auto rebuild = [this, guard] {
        if (guard)
            populate(*guard);
    };
    connect(menu, &QMenu::aboutToShow, this, rebuild);
    // A disabled submenu never opens: its enabled state follows every change of input.
    connect(this, &VersionCommands::stateChanged, menu, rebuild);
    // Filled once now, so the title and enabled state are right before any signal arrives.
    populate(*menu);
    return menu;
}

} // namespace Tessaryn

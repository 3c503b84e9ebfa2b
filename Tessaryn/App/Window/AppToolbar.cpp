/*
 * Lays out the buttons at the trailing end of the toolbar and fills their menus from the window's
 * own commands and values. The inputs are read late: the options menu is emptied and rebuilt each
 * time it is about to show, and refresh() asks again whether the trailing panel is open. The
 * export menu is the exception, filled once in the constructor. Inputs may be null or empty
 * functions, and the part that needs them is then left out or disconnected from any command.
 */
#include "App/Window/AppToolbar.h"

#include "Core/Theme/ThemeManager.h"
#include "Shell/WindowCommands.h"
#include "UI/Buttons/CommandToolButton.h"
#include "UI/Buttons/MenuToolButton.h"

#include "Platform/SymbolIcons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

namespace Tessaryn {

namespace {

// An icon-only button tells a screen reader what its tooltip tells the eye.
void describeIconButton(QToolButton *button, const QString &tooltip)
{
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
}

// Shared by both button makers below. The tooltip doubles as the accessible name, so an empty
// tooltip leaves the name empty too and the caller has to set one, as the constructor does for the
// export button.
void setUpIconButton(QToolButton *button, const QString &symbol, const QString &tooltip)
{
    button->setIcon(Platform::SymbolIcons::icon(symbol));
    describeIconButton(button, tooltip);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QToolButton *iconButton(const QString &symbol, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    setUpIconButton(button, symbol, tooltip);
    return button;
}

// An icon-only button that opens its menu on a click, without the menu arrow.
QToolButton *menuButton(const QString &symbol, const QString &tooltip, QMenu *menu, QWidget *parent)
{
    auto *button = new MenuToolButton(parent);
    setUpIconButton(button, symbol, tooltip);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

} // namespace

AppToolbar::AppToolbar(Inputs inputs, QWidget *parent) : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("AppToolbar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *options = new QMenu(this);
    connect(options, &QMenu::aboutToShow, this, [this, options] {
        // clear() deletes actions the menu owns, such as Copy File Path. The mode commands and
        // Reveal in Sidebar are merely shown here, so they survive and can be added again.
        options->clear();
        buildOptionsMenu(*options);
    });
    m_options = menuButton(QStringLiteral("ellipsis"), tr("Options"), options, this);

    const WindowCommands *commands = m_inputs.commands;
    auto *exportMenu = new QMenu(this);
    if (commands) {
        for (const QString &id : WindowCommands::exportMenuIds())
            exportMenu->addAction(commands->action(id));
    }
    m_export = menuButton(QStringLiteral("square.and.arrow.up"), QString(), exportMenu, this);
    // No tooltip over the export menu, but a name for those who cannot see its symbol.
    m_export->setAccessibleName(tr("Export"));

    // The outline is the only kind of trailing panel, so its selector is always the active one.
    m_panelSelector = iconButton(QStringLiteral("list.bullet.indent"), tr("Outline"), this);
    m_panelSelector->setCheckable(true);
    m_panelSelector->setChecked(true);
    connect(m_panelSelector, &QToolButton::clicked, this, [this] {
        // A click on a checkable button has already toggled it by now. Checking it again undoes
        // that, so the selector stays marked however often it is clicked.
        m_panelSelector->setChecked(true);
        emit trailingPanelChosen(QStringLiteral("outline"));
    });

    // Without commands the toggle is still made, with no action behind it, so panelToggle() does
    // not return null.
    m_toggle = new CommandToolButton(commands ? commands->action(WindowCommands::trailingPanelToggleId()) : nullptr, this);

    layout->addWidget(m_options);
    layout->addWidget(m_export);
    layout->addWidget(m_panelSelector);
    layout->addWidget(m_toggle);
    refresh();
}

void AppToolbar::refresh()
{
    // The function may be empty, and calling an empty std::function throws; an unset one counts as
    // closed.
    const bool open = m_inputs.trailingPanelOpen && m_inputs.trailingPanelOpen();
    m_panelSelector->setVisible(open);
}

void AppToolbar::buildOptionsMenu(QMenu &menu) const
{
    for (QAction *mode : {m_inputs.focusMode.data(), m_inputs.typewriterMode.data()}) {
        if (mode)
            menu.addAction(mode);
    }
    menu.addSeparator();

    QMenu *themes = menu.addMenu(tr("Theme"));
    if (ThemeManager *manager = m_inputs.themeManager) {
        const QString active = manager->activeThemeID();
        // The theme items hold a guarded pointer, so choosing one after the manager is gone does
        // nothing.
        const QPointer<ThemeManager> guard(manager);
        for (const EditorTheme &theme : manager->themes()) {
            QAction *item = themes->addAction(theme.name);
            // The mark compares ids: a custom theme named like a built-in one is marked only when active.
            if (theme.id == active)
                item->setIcon(Platform::SymbolIcons::icon(QStringLiteral("checkmark")));
            item->setData(theme.id);
            connect(item, &QAction::triggered, item, [guard, id = theme.id] {
                if (guard)
                    guard->setActiveThemeID(id);
            });
        }
    }

    const QString path = m_inputs.documentPath ? m_inputs.documentPath() : QString();
    // With no file in the focused tab the menu ends at the themes, without a trailing separator.
    if (path.isEmpty())
        return;
    menu.addSeparator();
    if (const WindowCommands *commands = m_inputs.commands) {
        if (QAction *reveal = commands->action(QStringLiteral("view.revealInSidebar")))
            menu.addAction(reveal);
    }
    // The path is captured when the menu is built, so the action copies the file that was focused
    // when the menu opened.
    menu.addAction(tr("Copy File Path"), this, [path] {
        // The plain path, replacing whatever the clipboard held.
        auto *data = new QMimeData;
        data->setText(path);
        // The clipboard takes ownership of the data object, so it must not be deleted here.
        QApplication::clipboard()->setMimeData(data);
    });
}

} // namespace Tessaryn

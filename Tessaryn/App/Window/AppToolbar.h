#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QToolButton;

namespace Tessaryn {

class ThemeManager;
class WindowCommands;

// The window toolbar's trailing items: the options menu (focus and typewriter modes,
// the theme, and the focused file's actions), the export menu (the window's export
// commands), the outline selector while the trailing panel is open, and the trailing
// panel's toggle (the window's command). It keeps no state: the editor modes and
// Reveal in Sidebar are the window's own commands, and it reads the theme store and
// the window's values through its inputs each time it is refreshed or a menu opens.
// The outline selector's choice it signals.
class AppToolbar : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        // The window's checkable Focus Mode and Typewriter Mode commands.
        QPointer<QAction> focusMode;
        QPointer<QAction> typewriterMode;
        QPointer<ThemeManager> themeManager;
        // The window's commands: the export menu shows its export commands, the
        // options menu its Reveal in Sidebar, the trailing panel's toggle its toggle command.
        QPointer<WindowCommands> commands;
        // The focused tab's file path; empty when it shows no file.
        std::function<QString()> documentPath;
        std::function<bool()> trailingPanelOpen;
    };

    explicit AppToolbar(Inputs inputs, QWidget *parent = nullptr);

    // Shows the panel selector while the trailing panel is open.
    void refresh();
    // Fills the options menu as it is now (rebuilt each time it opens).
    void buildOptionsMenu(QMenu &menu) const;

    QToolButton *optionsButton() const { return m_options; }
    QToolButton *exportButton() const { return m_export; }
    QToolButton *panelSelector() const { return m_panelSelector; }
    QToolButton *panelToggle() const { return m_toggle; }

signals:
    // The panel selector was clicked: the trailing panel is to show this kind.
    void trailingPanelChosen(const QString &raw);

private:
    Inputs m_inputs;
    QToolButton *m_options = nullptr;
    QToolButton *m_export = nullptr;
    QToolButton *m_panelSelector = nullptr;
    QToolButton *m_toggle = nullptr;
};

} // namespace Tessaryn

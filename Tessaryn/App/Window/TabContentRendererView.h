#pragma once

#include "Core/Workspace/TabContent.h"

#include "Panorel/Public/Types/TabID.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace Panorel {
class PanorelController;
class PanorelLeafCacheHandle;
} // namespace Panorel

namespace Tessaryn {

class ThemeManager;
class WindowCommands;
class WorkspaceState;

// What one tab's content area shows for the tab's address: the start page for the
// empty tab, the editor pane for editable addresses (nothing while the tab has no
// editor context or document), the viewer pane for anything else. It follows the
// tab's address: a change of kind replaces the pane, a viewer keeps itself for
// another file of its kind, the editor pane stays while the tab edits. The tab
// area's activity mark on it is handed to the pane it shows, and so is the keyboard:
// the pane shown is its focus proxy, and the pane that replaces one holding the keyboard
// takes it at once.
class TabContentRendererView : public QWidget {
    Q_OBJECT
public:
    // `commands`: the window's, whose New Draft the start page of an empty tab offers.
    TabContentRendererView(const Panorel::TabID &tab, Panorel::PanorelController &controller,
                           WorkspaceState &workspaceState, ThemeManager *themes,
                           std::weak_ptr<Panorel::PanorelLeafCacheHandle> leafCache, const WindowCommands *commands,
                           QWidget *parent = nullptr);

    const Panorel::TabID &tab() const { return m_tab; }
    // What is shown now; none before the first address.
    std::optional<TabContent> shown() const { return m_shown; }
    QWidget *pane() const { return m_pane; }
    // Reads the tab's address again.
    void refresh();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void followAddress(const Panorel::TabID &tab);
    void show(const TabContent &content);
    // The pane shown learns this content's activity.
    void passActivityOn();
    // Made the pane's live content: takes the keyboard when another content of the pane
    // has it or gave it up as it was hidden (a closed or left tab's content).
    void takeOverTheKeyboard(bool active);
    QWidget *build(const TabContent &content);

    Panorel::TabID m_tab;
    QPointer<Panorel::PanorelController> m_controller;
    QPointer<WorkspaceState> m_workspaceState;
    QPointer<ThemeManager> m_themes;
    std::weak_ptr<Panorel::PanorelLeafCacheHandle> m_leafCache;
    QPointer<const WindowCommands> m_commands;
    std::optional<TabContent> m_shown;
    QPointer<QWidget> m_pane;
};

} // namespace Tessaryn

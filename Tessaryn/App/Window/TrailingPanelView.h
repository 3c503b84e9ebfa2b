#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace Markloom {
class OutlineView;
}

namespace Tessaryn {

class ActiveTheme;
class TabManager;
class WorkspaceState;

// The kinds of panel the window's trailing column can show; the outline is the only one.
enum class TrailingPanel { outline };
QString rawValue(TrailingPanel panel);

// The trailing column's content: the document outline of the focused tab's editor, in
// the active theme's text and sidebar colours. No focused editor: an empty outline.
class TrailingPanelView : public QWidget {
    Q_OBJECT
public:
    TrailingPanelView(TrailingPanel panel, ActiveTheme &theme, WorkspaceState &workspaceState, QWidget *parent = nullptr);

    Markloom::OutlineView *outlineView() const { return m_outline; }
    // Follows the focused tab and the theme; called whenever either may have changed.
    void refresh();

private:
    QPointer<ActiveTheme> m_theme;
    QPointer<WorkspaceState> m_workspaceState;
    Markloom::OutlineView *m_outline = nullptr;
};

} // namespace Tessaryn

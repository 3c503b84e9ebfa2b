#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QAbstractButton>
#include <functional>

class QMenu;

namespace Tessaryn {

// One row of the theme list: three colour bars and the theme's name on the theme's
// own background, an outline when selected, and a context menu with the actions it
// was given. Clicking runs the select action.
class ThemeListRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSelect;
        std::function<void()> onDuplicate;
        std::function<void()> onRename; // empty: no "Rename" item
        std::function<void()> onDelete; // empty: no "Delete" item and no separator
    };

    ThemeListRow(EditorTheme theme, bool isSelected, Actions actions, QWidget *parent = nullptr);

    const EditorTheme &theme() const { return m_theme; }
    bool isSelected() const { return m_selected; }
    // The context menu as it is shown (the caller owns it).
    QMenu *makeContextMenu(QWidget *parent) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    EditorTheme m_theme;
    bool m_selected;
    Actions m_actions;
};

} // namespace Tessaryn

#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QAbstractButton>

class QMenu;

namespace Tessaryn {

// One row of the theme list: three colour bars and the theme's name on the theme's
// own background, an outline when selected, and a context menu ("Duplicate", and
// "Rename" and "Delete" where the row offers them). Clicking asks for the theme to
// be selected.
class ThemeListRow : public QAbstractButton {
    Q_OBJECT
public:
    // Which of the optional items the context menu holds.
    struct MenuItems {
        bool rename = false;
        bool remove = false; // with a separator before it
    };

    ThemeListRow(EditorTheme theme, bool isSelected, MenuItems items, QWidget *parent = nullptr);

    const EditorTheme &theme() const { return m_theme; }
    bool isSelected() const { return m_selected; }
    // The context menu as it is shown (the caller owns it).
    QMenu *makeContextMenu(QWidget *parent) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectRequested();
    void duplicateRequested();
    void renameRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    EditorTheme m_theme;
    bool m_selected;
    MenuItems m_items;
};

} // namespace Tessaryn

#pragma once

#include "Features/Settings/ThemeNameSheet.h"

#include <QPointer>
#include <QWidget>

class QLabel;
#include <QMessageBox>
class QToolButton;
class QVBoxLayout;

namespace Tessaryn {

class CollapsibleHeader;
class ThemeListState;
class ThemeManager;


// The list of all editor themes in two folding sections, "Built-in" and "My Themes",
// with the duplicate and rename sheets and the delete alert its rows open.
class ThemeSelectorList : public QWidget {
    Q_OBJECT
public:
    explicit ThemeSelectorList(ThemeManager &themeManager, QWidget *parent = nullptr);
    ~ThemeSelectorList() override;

    ThemeListState &state() const { return *m_state; }
    // Shown presentations (tests drive them).
    ThemeNameSheet *duplicateSheet() const { return m_duplicateSheet; }
    ThemeNameSheet *renameSheet() const { return m_renameSheet; }
    QMessageBox *deleteAlert() const { return m_deleteAlert; }
    QToolButton *addButton() const { return m_addButton; }

private:
    void rebuildRows();
    void syncPresentations();

    ThemeListState *m_state;
    QVBoxLayout *m_layout;
    CollapsibleHeader *m_builtInHeader;
    CollapsibleHeader *m_customHeader;
    QToolButton *m_addButton;
    QWidget *m_builtInRows;
    QWidget *m_customRows;
    QPointer<ThemeNameSheet> m_duplicateSheet;
    QPointer<ThemeNameSheet> m_renameSheet;
    QPointer<QMessageBox> m_deleteAlert;
};

} // namespace Tessaryn

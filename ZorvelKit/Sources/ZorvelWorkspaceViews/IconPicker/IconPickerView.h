#pragma once

#include "ZorvelWorkspace/IconPicker/IconPickerModel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace Zorvel {

class IconGridView;

// The panel in which an icon is chosen: an "Emoji" and an "Icon" tab, a
// search field, the grid with its "Frequently Used" section, a footer naming
// the cell under the pointer, and a button that removes the icon. It stores
// nothing about what it is shown for: a choice goes to `onSelect`, removal to
// `onRemove`, and the caller applies it and closes the panel. Make a new one
// each time the panel is presented.
class IconPickerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 280;
    static constexpr int gridHeight = 260;

    IconPickerView(std::function<void(const QString &)> onSelect, std::function<void()> onRemove,
                   QWidget *parent = nullptr);

    IconPickerModel &model() const { return *m_model; }
    IconGridView *grid() const { return m_grid; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *tabButton(IconPickerModel::Tab tab) const;
    QToolButton *removeButton() const { return m_remove; }
    QLabel *footer() const { return m_footer; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshGrid();
    void refreshTabs();
    void refreshFooter();

    IconPickerModel *m_model;
    QToolButton *m_emojiTab;
    QToolButton *m_iconTab;
    QToolButton *m_remove;
    QLineEdit *m_search;
    IconGridView *m_grid;
    QLabel *m_footer;
};

} // namespace Zorvel

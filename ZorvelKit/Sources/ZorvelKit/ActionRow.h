#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QMenu>
#include <QWidget>

#include <functional>

namespace Zorvel {

// One command row beside a tree: an icon and a one-line title, 28 points
// high, with a faint rounded highlight under the pointer. It either runs its
// action or, as a menu row, opens its menu on a click anywhere on it.
class ActionRow : public QAbstractButton {
    Q_OBJECT
public:
    ActionRow(const QIcon &icon, const QString &title, std::function<void()> action, QWidget *parent = nullptr);
    // A menu row: the row takes ownership of the menu.
    ActionRow(const QIcon &icon, const QString &title, QMenu *items, QWidget *parent = nullptr);

    QMenu *menuItems() const { return m_menu; }
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setUp(const QIcon &icon, const QString &title);

    std::function<void()> m_action;
    QMenu *m_menu = nullptr;
    bool m_hovered = false;
};

// A padded vertical stack of action rows that touch each other.
class ActionRows : public QWidget {
    Q_OBJECT
public:
    explicit ActionRows(QWidget *parent = nullptr);
    void addRow(ActionRow *row);
};

} // namespace Zorvel

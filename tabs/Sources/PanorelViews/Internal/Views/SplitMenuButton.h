#pragma once

#include "Panorel/Public/PanorelConfiguration.h"

#include <QAbstractButton>
#include <QPointer>
#include <functional>

#include <QMenu>

namespace Panorel {

// The plus button at the end of a strip. It opens its menu of add commands on the press
// itself (also the first press in an inactive window); the entries are asked for at each
// opening, so the menu always reflects the current pane, configuration and builder.
class SplitMenuButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int buttonSize = 24;
    static constexpr int sidePadding = 4;

    explicit SplitMenuButton(QWidget *parent = nullptr);

    void setEntries(std::function<QList<AddMenuEntry>()> entries) { m_entries = std::move(entries); }
    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }

    // Opens the menu 4 points below the button, its trailing edge at the button's; nothing
    // when the button is in no window or there are no entries.
    void popMenu();
    // Keyboard or assistive activation: activates the window first.
    void press();
    // The menu open now, if any.
    QMenu *openMenu() const { return m_menu; }

    QSize sizeHint() const override { return {buttonSize, buttonSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<QList<AddMenuEntry>()> m_entries;
    QColor m_tint;
    QPointer<QMenu> m_menu;
};

} // namespace Panorel

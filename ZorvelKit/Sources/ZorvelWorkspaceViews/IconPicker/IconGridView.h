#pragma once

#include "ZorvelWorkspace/IconPicker/IconGridLayout.h"

#include <QAbstractScrollArea>

namespace Zorvel {

// The picker's scrolling grid: section titles and cells, painted only where
// they show, so thousands of emoji cost nothing until scrolled to. A cell
// under the pointer is tinted; hovering and clicking are reported with the
// cell's tooltip and icon string.
class IconGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit IconGridView(QWidget *parent = nullptr);

    // `emoji`: cells are emoji drawn as text; otherwise symbol names drawn through the symbol table.
    void setSections(const QList<IconPickerModel::GridSection> &sections, bool emoji);
    const QList<IconGridLayout::Item> &items() const { return m_items; }
    // A cell's rectangle in the viewport, as scrolled now.
    QRect visualRect(qsizetype index) const;

    QSize sizeHint() const override;

signals:
    void cellClicked(const QString &icon);
    void hoverEntered(const QString &tooltip);
    void hoverLeft(const QString &tooltip);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString tooltipOf(qsizetype index) const;
    void setHovered(qsizetype index);
    void updateScrollRange();
    QPoint contentPoint(const QPoint &viewportPoint) const;
    int horizontalOffset() const;

    QList<IconGridLayout::Item> m_items;
    bool m_emoji = true;
    qsizetype m_hovered = -1;
};

} // namespace Zorvel

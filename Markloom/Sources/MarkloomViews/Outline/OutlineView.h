#pragma once

#include "Markloom/WebViewContext.h"

#include <QColor>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

namespace Markloom {

class OutlineListModel;

// How one outline row is laid out inside the row's rectangle: the row keeps 1 pixel
// above and below and 6 at the sides; inside, a rounded background (accent when
// active) and the text, 6 pixels from the top and bottom and 10 from the sides,
// indented by 12 pixels for each level below 1. The row holding the keyboard has the
// focus ring at the background's edge.
struct OutlineRowLayout {
    static constexpr int indentPerLevel = 12;
    static constexpr int verticalPadding = 6;
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalInset = 1;
    static constexpr int horizontalInset = 6;
    static constexpr int cornerRadius = 8;
    // Between the focus ring and the accent of an active row that has it.
    static constexpr int focusGap = 3;

    QRect background;
    QRect text;

    static int indent(int level) { return qMax(0, level - 1) * indentPerLevel; }
    static OutlineRowLayout layout(const QRect &row, int level);
    static int rowHeight(int lineHeight) { return lineHeight + 2 * (verticalPadding + verticalInset); }
};

// Paints outline rows from the model's roles: the heading text on one line, cut at
// the end, white on the accent colour when the row is active, else in the text colour.
class OutlineRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setTextColor(const std::optional<QColor> &colour) { m_textColor = colour; }
    // The colour of an inactive row's text: the given one, else the label colour.
    QColor textColor(const QPalette &palette) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::optional<QColor> m_textColor;
};

// The document outline panel: the headings of the given editor's outline plugin,
// indented by level, the active one highlighted; clicking a heading scrolls the
// editor to it (and makes it active at once). Without an editor or an outline plugin
// the list is empty. The panel holds no state of its own. Tab reaches it: the arrows
// walk its rows, marked while it has the keyboard, and Return goes to the heading.
class OutlineView : public QListView {
    Q_OBJECT
public:
    explicit OutlineView(QWidget *parent = nullptr);
    ~OutlineView() override;

    void setContext(WebViewContext *context);
    WebViewContext *context() const { return m_context; }
    // Inactive rows' text colour; none: the label colour.
    void setTextColor(const std::optional<QColor> &colour);
    // The panel background; none: the window colour.
    void setBackgroundColor(const std::optional<QColor> &colour);

    OutlineListModel *outlineModel() const { return m_model; }

protected:
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate(const QModelIndex &index);
    void applyBackground();

    QPointer<WebViewContext> m_context;
    std::optional<QColor> m_backgroundColor;
    OutlineListModel *m_model;
    OutlineRowDelegate *m_delegate;
};

} // namespace Markloom

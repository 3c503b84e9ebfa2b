#pragma once

#include <QMargins>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace Platform {

class OutlineView;

// Paints item rows and section headers from the model's roles: a row painter
// when the row has one, else the standard title and icon; the row the keyboard is on
// carries the focus ring. Item rows take the
// style's fixed height when it has one; section rows the view's row height.
// Editors it makes through its editor factory handle their own keys and focus.
class OutlineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using EditorFactory = std::function<QWidget *(QWidget *parent, const QModelIndex &index)>;

    OutlineDelegate(OutlineView *view, std::optional<int> itemRowHeight, bool alwaysEmphasized);

    void setEditorFactory(EditorFactory factory);
    // The space left free around an editor inside its row.
    void setEditorMargins(const QMargins &margins) { m_editorMargins = margins; }
    QMargins editorMargins() const { return m_editorMargins; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The row without the keyboard's mark: its background, then its content.
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QPointer<OutlineView> m_view;
    std::optional<int> m_itemRowHeight;
    bool m_alwaysEmphasized;
    EditorFactory m_editorFactory;
    QMargins m_editorMargins;
};

} // namespace Platform

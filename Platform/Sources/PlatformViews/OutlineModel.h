#pragma once

#include "PlatformViews/OutlineBox.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTreeView>

#include <functional>

namespace Platform {

// A QAbstractItemModel over an outline data source, and the source's handle on the
// tree view that shows it. The model keeps the rows it has shown under each
// parent, loads a parent's rows only when the view first asks for them, and
// plays the source's row operations in an order Qt accepts. Reading the model
// (rowCount, hasChildren, index) may make the source record children, but
// never emits a model signal. GUI thread only.
class OutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using RoleProvider = std::function<QVariant(OutlineBox *box, int role)>;

    explicit OutlineModel(QObject *parent = nullptr);
    ~OutlineModel() override;

    void setDataSource(OutlineDataSource *source);
    void setRoleProvider(RoleProvider provider);
    // Item rows offer themselves for dragging (section rows never do).
    void setRowsDraggable(bool draggable);

    // The view that shows this model: expansion, selection and scrolling go to it.
    void setView(QTreeView *view);
    QTreeView *view() const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    OutlineBox *boxAt(const QModelIndex &index) const;
    // The index of a shown box; invalid when the model does not show it.
    QModelIndex indexFor(OutlineBox *box) const;
    // The shown parent of a shown box (nothing for the top level).
    OutlineBox *shownParent(OutlineBox *box) const;
    qsizetype shownRow(OutlineBox *box) const;

    // Reads a shown parent's rows now, as the view does when it draws them
    // (nothing for a parent that is not shown).
    void loadRows(OutlineBox *parent);

    // Brackets the row operations of one batch: until it ends, rows
    // the view never read stay unread, so none is read half-way through.
    void beginBatch();
    void endBatch();

    // The source's row operations, played as Qt model signals. Removal offsets
    // refer to the list before the change, insertion offsets to the list after
    // it; a parent whose rows the view never asked for is skipped.
    void reloadData();
    void removeItems(OutlineBox *parent, const QList<qsizetype> &offsets);
    void insertItems(OutlineBox *parent, const QList<qsizetype> &offsets);
    // The row's expandability changed: its rows are forgotten and read again.
    void reloadItem(OutlineBox *box);
    // The row's content changed in place.
    void refreshItem(OutlineBox *box);

    // The view's expansion, selection and scrolling, by box.
    bool isExpanded(OutlineBox *box) const;
    void expand(OutlineBox *box);
    void collapse(OutlineBox *box);
    // Expands every row; returns the rows it expanded, as the view lists them.
    QList<OutlineBox *> expandAll();
    // Shown, and every ancestor expanded.
    bool isVisible(OutlineBox *box) const;
    QList<OutlineBox *> selectedBoxes() const;
    void select(const QList<OutlineBox *> &boxes);
    void scrollTo(OutlineBox *box);
    QPoint scrollOrigin() const;
    void setScrollOrigin(QPoint origin);
    // Shift or Ctrl held during the event being handled.
    bool isSelectionModifierHeld() const;

signals:
    // Rows are leaving the model (by removal or reset; a reset passes none).
    void boxesHidden(const QList<OutlineBox *> &boxes, bool reset);

private:
    ShownLevel *shownLevel(OutlineBox *parent) const;
    ShownLevel *loadedLevel(OutlineBox *parent) const;
    QModelIndex parentIndexFor(OutlineBox *parent) const;
    void detach(OutlineBox *box, QList<OutlineBox *> *hidden) const;

    OutlineDataSource *m_source = nullptr;
    RoleProvider m_roles;
    bool m_rowsDraggable = false;
    QPointer<QTreeView> m_view;
    mutable std::unique_ptr<ShownLevel> m_root;
    int m_batchDepth = 0;
};

} // namespace Platform

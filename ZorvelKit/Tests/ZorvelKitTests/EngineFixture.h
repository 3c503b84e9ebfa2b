#pragma once

#include "TestTree.h"
#include "ZorvelKit/OutlineEngine.h"
#include "ZorvelKit/OutlineModel.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include <memory>

// An engine bound to a model in a plain tree view, with the view's user events
// forwarded to the engine as the tree view host does.
struct EngineFixture {
    Zorvel::TreeState<int> state;
    Zorvel::OutlineEngine<TestItem> engine{state};
    std::unique_ptr<QTreeView> view = std::make_unique<QTreeView>();
    Zorvel::OutlineModel *model = new Zorvel::OutlineModel(view.get());

    explicit EngineFixture(bool bind = true)
    {
        model->setView(view.get());
        model->setRoleProvider([](Zorvel::OutlineBox *box, int role) -> QVariant {
            if (role != Qt::DisplayRole)
                return {};
            if (auto *node = Zorvel::asNodeBox<TestItem>(box))
                return node->item.name;
            return Zorvel::asSectionBox(box)->title.value_or(QString());
        });
        view->setModel(model);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->resize(300, 200);
        QObject::connect(view.get(), &QTreeView::expanded, [this](const QModelIndex &index) {
            engine.userDidExpand(model->boxAt(index));
        });
        QObject::connect(view.get(), &QTreeView::collapsed, [this](const QModelIndex &index) {
            engine.userDidCollapse(model->boxAt(index));
        });
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged,
                         [this] { engine.userDidChangeSelection(); });
        if (bind)
            engine.bind(model);
    }

    QModelIndex indexOf(int id) const { return model->indexFor(engine.node(id)); }
    QModelIndex sectionIndex(const QString &id) const { return model->indexFor(engine.sectionBox(id)); }

    // The ids of the rows the model shows under a parent: item ids as ints,
    // section ids as their text.
    QVariantList rows(const QModelIndex &parent = {}) const
    {
        QVariantList ids;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            Zorvel::OutlineBox *box = model->boxAt(model->index(row, 0, parent));
            if (auto *node = Zorvel::asNodeBox<TestItem>(box))
                ids.append(node->item.id);
            else
                ids.append(Zorvel::asSectionBox(box)->sectionID);
        }
        return ids;
    }
};

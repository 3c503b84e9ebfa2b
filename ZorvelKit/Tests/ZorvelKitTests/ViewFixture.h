#pragma once

#include "TestTree.h"
#include "ZorvelKit/TreeView.h"

#include <QTest>

// A tree context on screen in the kit's view, with a recording menu contributor.
struct ViewFixture {
    using Context = Zorvel::TreeContext<TestItem>;

    std::shared_ptr<Context> context = std::make_shared<Context>();
    std::unique_ptr<Zorvel::ZorvelOutlineView> view;

    explicit ViewFixture(const Zorvel::TreeStyle &style = Zorvel::TreeStyle::sidebar(),
                         std::function<void(Zorvel::ZorvelOutlineView &)> configuration = {})
    {
        Zorvel::TreeView<TestItem> host(context, style, std::move(configuration), [](const TestItem &item) {
            return Zorvel::RowContent{item.name, {}, {}};
        });
        view.reset(host.makeView());
        view->resize(300, 400);
        // Tests do not wait for expand animations.
        view->setAnimated(false);
    }

    void show()
    {
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    QModelIndex indexOf(int id) const { return view->outlineModel()->indexFor(context->engine().node(id)); }
    QModelIndex sectionIndex(const QString &id) const
    {
        return view->outlineModel()->indexFor(context->engine().sectionBox(id));
    }
    QPoint centerOf(const QModelIndex &index) const { return view->visualRect(index).center(); }
    // A double click as it arrives: a click, then the double-click press.
    void doubleClick(const QModelIndex &index)
    {
        click(index);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centerOf(index));
    }
    void click(const QModelIndex &index, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(view->viewport(), button, modifiers, centerOf(index));
    }
};

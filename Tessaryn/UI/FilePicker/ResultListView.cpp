#include "UI/FilePicker/ResultListView.h"

#include <QMouseEvent>

namespace Tessaryn {

ResultListView::ResultListView(int maximumHeight, QWidget *parent)
    : QListView(parent), m_maximumHeight(maximumHeight)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int ResultListView::contentHeight() const
{
    if (!model())
        return 0;
    int height = 0;
    const int rows = model()->rowCount(rootIndex());
    for (int row = 0; row < rows && height < m_maximumHeight; ++row)
        height += sizeHintForRow(row);
    return std::min(height, m_maximumHeight);
}

QSize ResultListView::sizeHint() const
{
    return {QListView::sizeHint().width(), contentHeight()};
}

void ResultListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        emit rowClicked(index.row());
}

} // namespace Tessaryn

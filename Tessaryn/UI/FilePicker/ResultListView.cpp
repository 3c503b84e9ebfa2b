/*
 * A list view that fixes its own height to its rows, up to a maximum, and reports left clicks by
 * row number. The height is not tracked automatically: updateContentHeight() has to run after the
 * model's rows change, and sizeHint() only returns the stored result.
 */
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

void ResultListView::updateContentHeight()
{
    int height = 0;
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // Measuring stops once the maximum is reached, so a long list costs no more than its first
    // rows. With a maximum of 300 and rows of 40, eight rows add up to 320 and the height is cut
    // to 300.
    for (int row = 0; row < rows && height < m_maximumHeight; ++row)
        height += sizeHintForRow(row);
    m_contentHeight = std::min(height, m_maximumHeight);
    if (this->height() != m_contentHeight)
        setFixedHeight(m_contentHeight);
}

QSize ResultListView::sizeHint() const
{
    // The list takes the width its container gives it; only its height is its own.
    return {0, m_contentHeight};
}

void ResultListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    // A release below the last row gives an invalid index and is not reported.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        emit rowClicked(index.row());
}

} // namespace Tessaryn

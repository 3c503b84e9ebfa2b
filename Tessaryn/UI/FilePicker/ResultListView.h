#pragma once

#include <QListView>

namespace Tessaryn {

// The scrolling list under a palette's or picker's search field: rows painted by the
// caller's delegate, no frame, no background and no Qt selection of its own (the model
// marks its current row). A click on a row reports it; the field keeps the focus.
class ResultListView : public QListView {
    Q_OBJECT
public:
    explicit ResultListView(int maximumHeight, QWidget *parent = nullptr);

    // The height all rows need, at most the maximum given at construction: measured
    // again by updateContentHeight() (after the rows changed), so that layouts asking
    // for the size hint do not measure every row each time.
    int contentHeight() const { return m_contentHeight; }
    void updateContentHeight();
    QSize sizeHint() const override;

signals:
    void rowClicked(int row);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_maximumHeight;
    int m_contentHeight = 0;
};

} // namespace Tessaryn

#pragma once

#include "Core/Editor/LinkPopover/LinkPopoverPlugin.h"

#include <QFrame>
#include <QPointer>
#include <QRectF>

#include <memory>

namespace Tessaryn {

class LinkPopoverView;

// The link popover on screen: an in-window panel over the anchor view's window, next
// to a rectangle of the anchor view (below it when more than 80 points of the view
// are left under it, else above), within the view's height. A mouse press elsewhere in
// the window closes it, and so does the anchor view being hidden.
class LinkPopoverPanel : public QFrame {
    Q_OBJECT
public:
    LinkPopoverPanel(LinkPopoverView *view, QWidget *anchorView);
    ~LinkPopoverPanel() override;

    LinkPopoverView *view() const { return m_view; }
    // Places the panel at `anchor` (anchor view coordinates) on the edge chosen for it
    // when shown; false when the anchor view is gone, hidden or has no window.
    bool place(const QRectF &anchor);
    // Sizes the panel to its content for a proposed size, keeping its anchor.
    void fit(const QSizeF &proposal);
    // Hides the panel for good (deleted from the event loop); focus inside it returns
    // to the anchor view.
    void takeOffScreen();

    // Shows a panel for the plugin; none when the anchor view is gone, hidden or has no window.
    static std::unique_ptr<LinkPopoverSurface> present(QWidget *anchorView, std::unique_ptr<LinkPopoverModel> model,
                                                    const QRectF &anchor);

signals:
    // A mouse press elsewhere in the window, or the anchor view hidden, took it off screen.
    void closedBySelf();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutAt(const QRectF &anchor);

    LinkPopoverView *m_view;
    QPointer<QWidget> m_anchorView;
    QRectF m_anchor;
    QSizeF m_size;
    bool m_prefersAbove = false;
};

} // namespace Tessaryn

/*
 * Floats the link popover over a note as a child widget of the note's window, not as a window of
 * its own. present builds the view and the panel, places it and returns a surface through which
 * the caller moves, fits and closes it. The panel can also close itself, when its event filter
 * sees the note hidden or a press elsewhere; it then emits closedBySelf, which the surface relays.
 * place and fit settle the size, and layoutAt turns it into a geometry.
 */
#include "UI/Editor/Links/LinkPopoverPanel.h"

#include "MarkloomViews/InlineAutocompletePanel.h"
#include "UI/Editor/Links/LinkPopoverView.h"
#include "UI/Overlays/OverlayChrome.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

// The caller's handle. It does not own the panel, which has the window as parent and deletes
// itself, so the guarded pointer may turn null at any time; the methods then do nothing or return
// false.
class PanelSurface : public LinkPopoverSurface {
public:
    explicit PanelSurface(LinkPopoverPanel *panel) : m_panel(panel)
    {
        connect(panel, &LinkPopoverPanel::closedBySelf, this, &LinkPopoverSurface::closedBySelf);
    }
    ~PanelSurface() override { close(); }

    bool isShown() const override { return m_panel && m_panel->isVisible(); }
    void close() override
    {
        if (!m_panel)
            return;
        m_panel->takeOffScreen();
        // Deletion is deferred, so the panel still exists at this point; clearing the pointer
        // makes a second close, such as the destructor's, do nothing.
        m_panel.clear();
    }
    bool move(const QRectF &anchor) override { return m_panel && m_panel->place(anchor); }
    void fitContent(const QSizeF &proposal) override
    {
        if (m_panel)
            m_panel->fit(proposal);
    }

private:
    QPointer<LinkPopoverPanel> m_panel;
};

} // namespace

// The anchor view must not be null, because its window becomes the parent; present checks this
// first.
LinkPopoverPanel::LinkPopoverPanel(LinkPopoverView *view, QWidget *anchorView)
    : QFrame(anchorView->window()), m_view(view), m_anchorView(anchorView)
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(view);
    connect(view, &LinkPopoverView::contentChanged, this, [this] { fit(LinkPopoverPlugin::resizeProposal); });
    // Installed on the application because presses on any widget of the window matter, not just
    // those on the panel. The destructor removes it.
    qApp->installEventFilter(this);
}

LinkPopoverPanel::~LinkPopoverPanel()
{
    qApp->removeEventFilter(this);
}

bool LinkPopoverPanel::place(const QRectF &anchor)
{
    // Over a note that is not shown (its tab shows another file now) it would stand alone.
    if (!m_anchorView || !m_anchorView->window() || m_anchorView->window() == m_anchorView || !m_anchorView->isVisible())
        return false;
    // The side is chosen while there is no size yet and then kept, so a later move does not flip
    // the popover from one side to the other.
    m_prefersAbove = m_size.isEmpty()
        ? LinkPopoverPlugin::preferredEdge(anchor, m_anchorView->height()) == LinkPopoverPlugin::Edge::above
        : m_prefersAbove;
    if (m_size.isEmpty()) {
        const QSize hint = sizeHint();
        const QSizeF proposal = LinkPopoverPlugin::initialProposal;
        // The width is raised to the minimum and then capped: with a minimum of 200 and a proposal
        // of 400, a hint of 150 gives 200 and one of 500 gives 400. The height is only capped.
        m_size = QSizeF(std::min<qreal>(std::max(hint.width(), minimumSizeHint().width()), proposal.width()),
                        std::min<qreal>(hint.height(), proposal.height()));
    }
    // The geometry is set before show, so the panel appears in its place at once.
    layoutAt(anchor);
    show();
    raise();
    return true;
}

void LinkPopoverPanel::fit(const QSizeF &proposal)
{
    const QSize hint = sizeHint();
    m_size = QSizeF(std::min<qreal>(hint.width(), proposal.width()), std::min<qreal>(hint.height(), proposal.height()));
    // Before the first placement there is no anchor, so only the size is stored.
    if (!m_anchor.isNull())
        layoutAt(m_anchor);
}

void LinkPopoverPanel::layoutAt(const QRectF &anchor)
{
    m_anchor = anchor;
    QWidget *window = parentWidget();
    if (!m_anchorView || !window)
        return;
    // The anchor is in the note view's coordinates, while the geometry needs the window's: with
    // the view at (200, 40), an anchor at (10, 100) becomes (210, 140).
    const QPointF offset = m_anchorView->mapTo(window, QPoint(0, 0));
    const QRectF inWindow = anchor.translated(offset);
    const Markloom::InlineAutocompletePanel::Placement placement = Markloom::InlineAutocompletePanel::place(
        inWindow, Markloom::InlineAutocompletePanel::room(m_anchorView, window), m_size.width(), m_size.height(),
        m_prefersAbove);
    // Rounds outwards to whole pixels, so a fractional frame is not cut off.
    setGeometry(placement.frame.toAlignedRect());
}

void LinkPopoverPanel::takeOffScreen()
{
    // Keyboard focus inside the popover goes back to the page it belongs to.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus) && m_anchorView)
        Platform::KeyboardOwner::request(m_anchorView, Qt::OtherFocusReason);
    // Focus is moved before hiding, since Qt would otherwise pass it to a widget of its own
    // choice. Deletion is deferred because this can run inside the panel's own event filter.
    hide();
    deleteLater();
}

void LinkPopoverPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    OverlayChrome::paint(&painter, QRectF(rect()), palette());
}

bool LinkPopoverPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The popover goes with its note: when the note's view is hidden (another tab shown,
    // or another file shown in the note's tab), so is the popover, for good.
    if (watched == m_anchorView && event->type() == QEvent::Hide && isVisible()) {
        // Once hidden, the isVisible() tests here fail, so events that arrive before the deferred
        // deletion cannot close the panel twice.
        takeOffScreen();
        emit closedBySelf();
        return QFrame::eventFilter(watched, event);
    }
    // A press anywhere else in the window closes the popover, as a transient popover does.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Menus and dialogs are windows of their own, so presses in them leave the popover open.
        // The press is not consumed: it also reaches the widget that was clicked.
        if (widget && widget->window() == window() && widget != this && !isAncestorOf(widget)) {
            takeOffScreen();
            emit closedBySelf();
        }
    }
    return QFrame::eventFilter(watched, event);
}

std::unique_ptr<LinkPopoverSurface> LinkPopoverPanel::present(QWidget *anchorView, std::unique_ptr<LinkPopoverModel> model,
                                                           const QRectF &anchor)
{
    if (!anchorView || anchorView->window() == anchorView)
        return nullptr;
    auto *view = new LinkPopoverView(std::move(model));
    auto *panel = new LinkPopoverPanel(view, anchorView);
    if (!panel->place(anchor)) {
        // The layout made the view a child of the panel, so this deletes the view too.
        delete panel;
        return nullptr;
    }
    return std::make_unique<PanelSurface>(panel);
}

} // namespace Tessaryn

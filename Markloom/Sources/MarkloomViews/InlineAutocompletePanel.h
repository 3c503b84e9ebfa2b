#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QWidget;

namespace Markloom {

class CursorOverrideView;

// A panel of content shown next to a small rectangle of another widget (typically a
// rectangle the editor page reports inside the web view): an in-window child of the
// anchor's top-level window, above its other children, not a window of its own. It
// opens below or above the anchor with a 4-point gap, keeps 4 points from the
// window's sides and stays within the anchor widget's height (over nothing above or
// below it, such as an editor's status bar), shows only while the anchor widget does,
// is always maxSize wide, and follows the content's height under its resize policy. It
// is laid out only by show(), by height changes and when its anchor shows again.
class InlineAutocompletePanel : public QObject {
    Q_OBJECT
public:
    enum class ResizePolicy {
        Fit,      // follows the content's height up to the maximum, growing and shrinking
        GrowOnly, // as Fit, but never shrinks below the largest height reached
        Fixed,    // always the maximum height
    };

    static constexpr qreal margin = 4;

    // Where the panel goes, in the host's coordinates (y down).
    struct Placement {
        QRectF frame;
        bool above = false;
        friend bool operator==(const Placement &, const Placement &) = default;
    };

    // The panel's frame for an anchor rectangle in a host of the given bounds (both
    // in the host's coordinates): it starts at the anchor's left edge and keeps the
    // margin from the host's sides when it can; it takes the preferred side when the
    // height fits there, else the other, else the larger space, shortened to it.
    static Placement place(const QRectF &anchor, const QRectF &host, qreal width, qreal height, bool prefersAbove);

    // The room a panel anchored in `anchorView` takes in `host` (an ancestor), in the
    // host's coordinates: the host's width, and the part of its height the anchor view
    // covers.
    static QRectF room(const QWidget *anchorView, const QWidget *host);

    // The wanted height after the content reported `reported`, or none when the panel
    // keeps its height (Fixed, or a change of 1 point or less). `highWater` is the
    // largest height reached so far and is updated under GrowOnly.
    static std::optional<qreal> nextHeight(ResizePolicy policy, qreal reported, qreal maxHeight, qreal current,
                                           qreal &highWater);

    // Takes the content; the panel is off screen until show().
    InlineAutocompletePanel(QWidget *content, const QSizeF &size, ResizePolicy resizePolicy, bool prefersAbove,
                            QObject *parent = nullptr);
    ~InlineAutocompletePanel() override;

    // Places the panel next to `anchorRect` (in `anchorView`'s coordinates) inside the
    // anchor's window; again to move it. Nothing after close() or without a window.
    void show(const QRectF &anchorRect, QWidget *anchorView);
    // Takes the panel off screen for good; focus inside the panel goes back to the anchor.
    void close();

    // True from creation until close().
    bool isVisible() const { return !m_container.isNull(); }
    QWidget *mountedView() const;

    // The content reports its natural height. The panel also follows the content's
    // size hint (within its minimum and maximum) whenever that changes.
    void contentHeightChanged(qreal height);

    qreal currentHeight() const { return m_currentHeight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layout();
    void returnFocus();

    QPointer<CursorOverrideView> m_container;
    QPointer<QWidget> m_content;
    QSizeF m_maxSize;
    ResizePolicy m_resizePolicy;
    bool m_prefersAbove;
    QPointer<QWidget> m_anchorView;
    QRectF m_anchorRect;
    qreal m_highWaterHeight = 0;
    qreal m_currentHeight;
};

} // namespace Markloom

#pragma once

#include "Core/Overlays/ToastStackLayout.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class QWindow;

namespace Tessaryn {

class ToastCenter;
class ToastRow;

// Shows a window's toasts over its whole content: a centred column of cards near the
// top, oldest first, that come in from the top edge and leave through it with a fade
// while the others slide to their places. A card never covers the tab strips, the
// notice above a note's text or the find bar: it rests below them, follows them while
// they come, go or move, and is not drawn over them as it slides. Clicks outside the
// cards reach the content. It tells the toasts when the window is on the screen, so
// their time runs only then.
class ToastHost : public QWidget {
    Q_OBJECT
public:
    // Made over `content`, a child of the window.
    ToastHost(ToastCenter &toasts, QWidget *content);

    // The cards shown, leaving ones included, in the order they were placed.
    QList<ToastRow *> rows() const;
    bool isAnimating() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Card {
        ToastRow *row = nullptr;
        ToastStackLayout::CardFrame frame;
    };

    void entriesChanged();
    // The cards' places for the toasts listed now.
    QList<ToastStackLayout::TargetCard> targets();
    void moveTo(const QList<ToastStackLayout::TargetCard> &targets, bool animated);
    void apply(const ToastStackLayout::CardMotion &motion, qreal progress);
    void finishMotions();
    void updateMask();
    // Where the controls no card covers are, in this widget's coordinates.
    QList<QRect> keptClear() const;
    // Such a control was shown, hidden, moved or resized.
    void keptClearChanged(QWidget *control);
    void followWindow();
    void updateOnScreen();

    QPointer<ToastCenter> m_toasts;
    QPointer<QWidget> m_content;
    QPointer<QWindow> m_windowHandle;
    QList<QUuid> m_order; // every card shown, leaving ones last
    QHash<QUuid, Card> m_cards;
    QList<QUuid> m_listed;
    QList<ToastStackLayout::CardMotion> m_motions;
    QList<QRect> m_keptClear; // as the cards were last placed
    QVariantAnimation *m_animation;
    bool m_keptClearMoved = false;
};

} // namespace Tessaryn

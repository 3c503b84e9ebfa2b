#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QUuid>

// Where a window's toast cards go and how they move: a centred column near the top of
// the window's content, oldest at the top, each card below the controls it would cover
// (the tab strips and what shows above a note's text); cards arrive from and leave
// through the top edge with a fade, and the others slide to their new places.
namespace Tessaryn::ToastStackLayout {

constexpr int topInset = 12;
constexpr int spacing = 8;
// Cards keep this far from the container's sides.
constexpr int sideInset = 12;
constexpr int animationMs = 200;

// The widest a card may be in a container `containerWidth` wide.
int cardWidthLimit(int containerWidth);

// Each card's rectangle in the container, in the order of `cardSizes`; no card covers
// any of `keptClear`.
QList<QRect> cardRects(int containerWidth, const QList<QSize> &cardSizes, const QList<QRect> &keptClear = {});

// Where a card arriving at, or leaving from, `rect` is drawn: moved up out of the
// container through its top edge.
QRect beyondTopEdge(const QRect &rect);

// Whether going from one list of toasts to another animates: only when the toasts
// themselves change (one arrives, is trimmed or closed), not when a text does.
bool animates(const QList<QUuid> &before, const QList<QUuid> &after);

struct CardFrame {
    QRect rect;
    qreal opacity = 1;

    friend bool operator==(const CardFrame &, const CardFrame &) = default;
};

struct CardMotion {
    QUuid id;
    CardFrame from;
    CardFrame to;
    bool leaves = false; // the card goes away once it has moved

    friend bool operator==(const CardMotion &, const CardMotion &) = default;
};

struct ShownCard {
    QUuid id;
    CardFrame frame;
};

struct TargetCard {
    QUuid id;
    QRect rect;
};

// How the shown cards (as they are drawn now) move to the toasts' new places: a card
// of both lists slides to its place, a new card comes in from beyond the top edge,
// fading in, and a card no longer listed goes out there, fading out. Listed cards come
// first, in the new order, then the leaving ones.
QList<CardMotion> motions(const QList<ShownCard> &shown, const QList<TargetCard> &targets);

// A motion's frame at `progress` (0 at its start, 1 at its end).
CardFrame frameAt(const CardMotion &motion, qreal progress);

} // namespace Tessaryn::ToastStackLayout

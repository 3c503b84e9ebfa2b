/*
 * Works out the geometry of a stack of toast cards as plain values, holding no state of its own.
 * The rectangles from cardRects can serve as the targets of motions, which pairs them by id with
 * the cards drawn now; frameAt then gives the frame of one motion at a given progress.
 */
#include "Core/Overlays/ToastStackLayout.h"

#include <algorithm>

namespace Tessaryn::ToastStackLayout {

int cardWidthLimit(int containerWidth)
{
    return std::max(0, containerWidth - 2 * sideInset);
}

QList<QRect> cardRects(int containerWidth, const QList<QSize> &cardSizes, const QList<QRect> &keptClear)
{
    QList<QRect> rects;
    int top = topInset;
    for (const QSize &size : cardSizes) {
        // The horizontal centring does not clamp, so a card should be no wider than cardWidthLimit
        // to keep the side insets.
        QRect card(QPoint((containerWidth - size.width()) / 2, top), size);
        // Down below whatever it covers; it only moves down, so it ends below them all.
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect &clear : keptClear) {
                if (card.intersects(clear)) {
                    // A card 40 high at top 12 that meets an area with y 0 and height 30 moves to
                    // 29 + 1 + 12 = 42. The scan then repeats, since the new place may meet an
                    // area already passed.
                    card.moveTop(clear.bottom() + 1 + topInset);
                    moved = true;
                }
            }
        }
        rects.append(card);
        top = card.bottom() + 1 + spacing;
    }
    return rects;
}

QRect beyondTopEdge(const QRect &rect)
{
    // The card ends just above y 0: with y 42 and height 40 it moves to y -40.
    return rect.translated(0, -(rect.y() + rect.height()));
}

bool animates(const QList<QUuid> &before, const QList<QUuid> &after)
{
    return before != after;
}

QList<CardMotion> motions(const QList<ShownCard> &shown, const QList<TargetCard> &targets)
{
    const auto findShown = [&](const QUuid &id) {
        return std::find_if(shown.cbegin(), shown.cend(), [&](const ShownCard &card) { return card.id == id; });
    };
    QList<CardMotion> result;
    for (const TargetCard &target : targets) {
        const auto current = findShown(target.id);
        // Starting from the frame drawn now lets a card caught in mid-slide go on without a jump.
        const CardFrame from =
            current != shown.cend() ? current->frame : CardFrame{beyondTopEdge(target.rect), 0};
        result.append({target.id, from, {target.rect, 1}, false});
    }
    for (const ShownCard &card : shown) {
        const bool listed = std::any_of(targets.cbegin(), targets.cend(),
                                        [&](const TargetCard &target) { return target.id == card.id; });
        if (!listed)
            result.append({card.id, card.frame, {beyondTopEdge(card.frame.rect), 0}, true});
    }
    return result;
}

CardFrame frameAt(const CardMotion &motion, qreal progress)
{
    const auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    const QRect &a = motion.from.rect;
    const QRect &b = motion.to.rect;
    // Position and size are rounded to whole pixels, opacity is not: y from -40 to 12 at progress
    // 0.5 gives -14.
    const QRect rect(qRound(mix(a.x(), b.x())), qRound(mix(a.y(), b.y())), qRound(mix(a.width(), b.width())),
                     qRound(mix(a.height(), b.height())));
    return {rect, mix(motion.from.opacity, motion.to.opacity)};
}

} // namespace Tessaryn::ToastStackLayout

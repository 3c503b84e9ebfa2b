/*
 * Keeps one card for each toast and moves the cards between places worked out from the listed
 * toasts, the width and the controls to stay clear of. A changed list, a resized content and a
 * moved control all go through targets() and then moveTo(), which turns the difference into
 * motions. One animation feeds their progress to apply(), and finishMotions() settles the cards
 * that stay and drops those that leave. m_listed names the toasts wanted now; m_order and m_cards
 * also hold the leaving ones until their motion ends.
 */
#include "App/Window/ToastHost.h"

#include "Core/Overlays/ToastCenter.h"
#include "UI/Overlays/ToastRow.h"

#include "PlatformViews/KeptInSight.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWindow>

namespace Tessaryn {

using namespace ToastStackLayout;

// The host is a sibling of `content`, not its child, so both share a coordinate system and the
// content's geometry can be taken over unchanged.
ToastHost::ToastHost(ToastCenter &toasts, QWidget *content)
    : QWidget(content->parentWidget()), m_toasts(&toasts), m_content(content), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ToastHost"));
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        for (const CardMotion &motion : std::as_const(m_motions))
            apply(motion, value.toReal());
        updateMask();
    });
    connect(m_animation, &QVariantAnimation::finished, this, &ToastHost::finishMotions);
    connect(&toasts, &ToastCenter::entriesChanged, this, &ToastHost::entriesChanged);
    // Those controls are made, shown and moved by their panes, any time.
    connect(Platform::KeptInSight::announcer(), &Platform::KeptInSight::changed, this, &ToastHost::keptClearChanged);
    // The content's events give the size to cover; the window's tell when it is shown or gets
    // another native window.
    content->installEventFilter(this);
    window()->installEventFilter(this);
    setGeometry(content->geometry());
    hide();
    followWindow();
    entriesChanged();
}

QList<ToastRow *> ToastHost::rows() const
{
    QList<ToastRow *> rows;
    for (const QUuid &id : m_order)
        rows.append(m_cards.value(id).row);
    return rows;
}

bool ToastHost::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

// A card already there keeps its row and takes the new entry, even one on its way out. A toast no
// longer listed is not touched here: missing from targets(), it is made to leave by moveTo().
void ToastHost::entriesChanged()
{
    if (!m_toasts)
        return;
    QList<QUuid> listed;
    for (const ToastCenter::Entry &entry : m_toasts->entries()) {
        listed.append(entry.id);
        if (const auto card = m_cards.constFind(entry.id); card != m_cards.cend()) {
            card->row->setEntry(entry);
            continue;
        }
        auto *row = new ToastRow(entry, this);
        connect(row, &ToastRow::dismissRequested, m_toasts, &ToastCenter::dismiss);
        row->show();
        m_cards.insert(entry.id, {row, {}});
    }
    // m_listed takes the new list here, before targets() reads it, while animates() still gets the
    // old list to compare with.
    const bool animated = animates(std::exchange(m_listed, listed), listed);
    moveTo(targets(), animated);
}

QList<TargetCard> ToastHost::targets()
{
    const int limit = cardWidthLimit(width());
    QList<QSize> sizes;
    for (const QUuid &id : std::as_const(m_listed))
        sizes.append(m_cards.value(id).row->cardSize(limit));
    // Kept for updateMask(), so that the mask cuts out the same controls the cards were placed
    // around.
    m_keptClear = keptClear();
    const QList<QRect> rects = cardRects(width(), sizes, m_keptClear);
    QList<TargetCard> targets;
    for (qsizetype i = 0; i < m_listed.size(); ++i)
        targets.append({m_listed.at(i), rects.at(i)});
    return targets;
}

void ToastHost::moveTo(const QList<TargetCard> &targets, bool animated)
{
    // Motions start from the frames shown at this moment, so a move that interrupts another goes
    // on from where the cards are.
    QList<ShownCard> shown;
    for (const QUuid &id : std::as_const(m_order))
        shown.append({id, m_cards.value(id).frame});
    m_motions = motions(shown, targets);
    m_order.clear();
    for (const CardMotion &motion : std::as_const(m_motions))
        m_order.append(motion.id);
    // Stopping midway does not emit finished, so cards still leaving are not dropped early; they
    // are in m_order and get a motion again.
    m_animation->stop();
    if (!m_cards.isEmpty())
        show();
    if (!animated) {
        finishMotions();
        return;
    }
    for (const CardMotion &motion : std::as_const(m_motions))
        apply(motion, 0);
    updateMask();
    m_animation->start();
}

void ToastHost::apply(const CardMotion &motion, qreal progress)
{
    // operator[] would insert a card without a row for an unknown id, so a motion may name only
    // cards still in m_cards.
    Card &card = m_cards[motion.id];
    card.frame = frameAt(motion, progress);
    card.row->setCardGeometry(card.frame.rect);
    card.row->setOpacity(card.frame.opacity);
}

void ToastHost::finishMotions()
{
    // The list is emptied as the loop takes it, so each motion is finished once. Without animation
    // this call alone puts the cards at their final places.
    for (const CardMotion &motion : std::exchange(m_motions, {})) {
        if (!motion.leaves) {
            apply(motion, 1);
            continue;
        }
        m_cards.take(motion.id).row->deleteLater();
        m_order.removeOne(motion.id);
    }
    updateMask();
    setVisible(!m_cards.isEmpty());
}

void ToastHost::updateMask()
{
    // Only the cards take clicks; the content around them stays usable. A card sliding
    // in or out passes under the controls it leaves in sight.
    QRegion cards;
    for (const Card &card : std::as_const(m_cards))
        cards += card.row->geometry();
    // For example, a card from y 10 to 50 passing a full-width strip that ends at 30 is drawn and
    // takes clicks only below 30.
    for (const QRect &clear : std::as_const(m_keptClear))
        cards -= clear;
    if (cards.isEmpty())
        clearMask();
    else
        setMask(cards);
}

QList<QRect> ToastHost::keptClear() const
{
    QList<QRect> rects;
    if (!m_content)
        return rects;
    for (const QWidget *widget : m_content->findChildren<QWidget *>()) {
        // The position goes by way of the window because mapTo() and mapFrom() need an ancestor,
        // and the marked control lies in the host's sibling.
        if (Platform::KeptInSight::isMarked(widget) && widget->isVisible())
            rects.append(QRect(mapFrom(window(), widget->mapTo(window(), QPoint(0, 0))), widget->size()));
    }
    return rects;
}

void ToastHost::keptClearChanged(QWidget *control)
{
    // Only while cards show, and only for this window's controls. Looked at once for all
    // the changes of one turn of the event loop (a notice shown moves and resizes it, and
    // the text below it).
    if (m_cards.isEmpty() || !m_content || !m_content->isAncestorOf(control))
        return;
    // The first change sets the flag and queues one move; later ones return here until that move
    // has run.
    if (std::exchange(m_keptClearMoved, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        m_keptClearMoved = false;
        // Checked again, since the last card may have gone while the call was queued.
        if (!m_cards.isEmpty())
            moveTo(targets(), true);
    }, Qt::QueuedConnection);
}

void ToastHost::followWindow()
{
    QWindow *handle = window()->windowHandle();
    // The handle is null until the window has a native one, and may be replaced later. The old
    // handle is let go so that its visibility no longer counts.
    if (handle != m_windowHandle) {
        if (m_windowHandle)
            disconnect(m_windowHandle, nullptr, this, nullptr);
        m_windowHandle = handle;
        if (handle)
            connect(handle, &QWindow::visibleChanged, this, &ToastHost::updateOnScreen);
    }
    updateOnScreen();
}

void ToastHost::updateOnScreen()
{
    // A window held back until its editors have painted is shown to Qt but not yet on
    // the screen: only its native window tells.
    if (m_toasts)
        m_toasts->setOnScreen(window()->isVisible() && m_windowHandle && m_windowHandle->isVisible());
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        setGeometry(m_content->geometry());
        // At rest the cards jump to their new places with the resize; during a motion they head
        // for the new places from their current frames.
        moveTo(targets(), isAnimating());
    } else if (watched == window()
               && (event->type() == QEvent::Show || event->type() == QEvent::Hide
                   || event->type() == QEvent::WinIdChange)) {
        followWindow();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Tessaryn

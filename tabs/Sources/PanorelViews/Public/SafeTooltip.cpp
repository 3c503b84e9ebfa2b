/*
 * Runs a widget's tooltip from a helper child that filters the widget's events. New text and
 * changes of size, visibility or parent all lead to refreshTooltipRegistration(), which drops the
 * registration or renews it with a new tag. Tooltip events are answered here just while a
 * registration exists.
 */
#include "PanorelViews/Public/SafeTooltip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace Panorel {

namespace {

int nextTooltipTag()
{
    // One counter serves all helpers, so a renewed registration gets a different tag from the one
    // it replaces.
    static int tag = 0;
    return ++tag;
}

} // namespace

SafeTooltip::SafeTooltip(QWidget *view)
    : QObject(view),
      m_view(view)
{
    view->installEventFilter(this);
}

SafeTooltip *SafeTooltip::safeHelp(QWidget *view, const std::optional<QString> &text)
{
    // Looks at direct children alone, so the helper of a nested widget is not mistaken for this
    // one's.
    auto *helper = view->findChild<SafeTooltip *>(QString(), Qt::FindDirectChildrenOnly);
    if (!helper)
        helper = new SafeTooltip(view);
    helper->updateTooltip(text);
    return helper;
}

void SafeTooltip::updateTooltip(const std::optional<QString> &text)
{
    std::optional<QString> trimmed;
    if (text) {
        const QString value = text->trimmed();
        if (!value.isEmpty())
            trimmed = value;
    }
    m_tooltipText = trimmed;
    refreshTooltipRegistration();
}

void SafeTooltip::refreshTooltipRegistration()
{
    // A registration exists only for a widget in a shown window, under a parent, with room and text.
    if (!m_tooltipText || !m_view || !m_view->parentWidget() || !m_view->isVisible()) {
        invalidateTooltip();
        return;
    }
    const QRect bounds = m_view->rect().normalized();
    if (bounds.width() <= 0 || bounds.height() <= 0) {
        invalidateTooltip();
        return;
    }
    // Nothing changed, so the tag stays and a tooltip on screen is not hidden by a mere layout
    // request.
    if (m_tooltipTag && bounds == m_registeredBounds && m_tooltipText == m_registeredText)
        return;
    invalidateTooltip();
    m_tooltipTag = nextTooltipTag();
    m_registeredBounds = bounds;
    m_registeredText = m_tooltipText;
}

void SafeTooltip::invalidateTooltip()
{
    // QToolTip is shared by the whole application, so the text is compared first to avoid hiding a
    // tooltip with other text.
    if (m_tooltipTag && m_view && QToolTip::isVisible() && QToolTip::text() == m_registeredText.value_or(QString()))
        QToolTip::hideText();
    m_tooltipTag.reset();
    m_registeredBounds = QRect();
    m_registeredText.reset();
}

bool SafeTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::LayoutRequest:
        // Returns false afterwards so that the widget still handles the event itself.
        refreshTooltipRegistration();
        return false;
    case QEvent::ToolTip:
        if (!m_tooltipTag)
            return false; // no registration: the widget's own handling (or its parent's) goes on
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), stringForToolTip(), m_view,
                           m_registeredBounds);
        return true;
    default:
        return false;
    }
}

} // namespace Panorel

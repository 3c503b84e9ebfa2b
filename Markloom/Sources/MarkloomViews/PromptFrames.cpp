#include "MarkloomViews/PromptFrames.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>
#include <QWidget>

namespace Markloom::PromptFrames {

namespace {

// The delay Qt Quick widgets wait before rendering an update.
constexpr int quickWidgetUpdateDelayMs = 5;
constexpr char attachedProperty[] = "_markloom_promptFrames";

// Renders the widget's pending update now by handing it the timer it waits for.
void renderPendingUpdate(QWidget *widget, QAbstractEventDispatcher *dispatcher)
{
    for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(widget)) {
        if (timer.interval == quickWidgetUpdateDelayMs && timer.timerType == Qt::PreciseTimer) {
            QTimerEvent event(timer.timerId);
            QCoreApplication::sendEvent(widget, &event);
            return;
        }
    }
}

} // namespace

void attach(QWidget *renderWidget)
{
    if (!renderWidget || !renderWidget->inherits("QQuickWidget") || renderWidget->property(attachedProperty).toBool())
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(renderWidget->thread());
    if (!dispatcher)
        return;
    renderWidget->setProperty(attachedProperty, true);
    // Before the event loop waits, an update the widget holds back is drawn.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, renderWidget,
                     [renderWidget, dispatcher] { renderPendingUpdate(renderWidget, dispatcher); });
}

} // namespace Markloom::PromptFrames

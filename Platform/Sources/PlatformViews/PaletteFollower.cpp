#include "PlatformViews/PaletteFollower.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace Platform::PaletteFollower {

namespace {

// Lives as the widget's child and watches its palette.
class Follower : public QObject {
public:
    Follower(QWidget *widget, std::function<void()> derive) : QObject(widget), m_derive(std::move(derive))
    {
        widget->installEventFilter(this);
        m_derive();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // What the work sets changes the palette once more; the second round finds it
        // as it is and stops there.
        if (event->type() == QEvent::PaletteChange && watched == parent())
            m_derive();
        return false;
    }

private:
    std::function<void()> m_derive;
};

// The palette the widget would have without colours of its own: its parent's, or the
// application's for a window.
QPalette inherited(const QWidget *widget)
{
    return widget->parentWidget() && !widget->isWindow() ? widget->parentWidget()->palette() : QApplication::palette(widget);
}

} // namespace

void follow(QWidget *widget, std::function<void()> derive)
{
    new Follower(widget, std::move(derive));
}

void followRole(QWidget *widget, QPalette::ColorRole role, std::function<QColor(const QPalette &)> derive)
{
    follow(widget, [widget, role, derive = std::move(derive)] {
        const QColor colour = derive(inherited(widget));
        if (widget->palette().color(role) == colour && widget->palette().isBrushSet(QPalette::Active, role))
            return;
        QPalette palette = widget->palette();
        palette.setColor(role, colour);
        widget->setPalette(palette);
    });
}

} // namespace Platform::PaletteFollower

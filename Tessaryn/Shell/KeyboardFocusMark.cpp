#include "Shell/KeyboardFocusMark.h"

#include "Platform/FocusRing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWebEngineView>

namespace Tessaryn {

namespace {

constexpr qreal ringCornerRadius = 4;

// Widgets that show where the keyboard is with their caret.
bool showsCaret(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    for (const QWidget *each = widget; each; each = each->parentWidget()) {
        if (qobject_cast<const QTextEdit *>(each) || qobject_cast<const QPlainTextEdit *>(each)
            || qobject_cast<const QWebEngineView *>(each))
            return true;
        if (each->isWindow())
            break;
    }
    return false;
}

// The ring itself: drawn in the ringed control's colours, taking no input.
class RingView final : public QWidget {
public:
    explicit RingView(QWidget *window) : QWidget(window)
    {
        setObjectName(QLatin1String(KeyboardFocusMark::ringName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void setColours(const QPalette &palette)
    {
        if (m_colours == palette)
            return;
        m_colours = palette;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Platform::FocusRing::paint(painter, QRectF(rect()), ringCornerRadius, m_colours);
    }

private:
    QPalette m_colours;
};

} // namespace

KeyboardFocusMark::KeyboardFocusMark(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

KeyboardFocusMark::~KeyboardFocusMark()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (m_ring)
        m_ring->deleteLater();
}

QWidget *KeyboardFocusMark::markedWidget() const
{
    return m_ring && m_ring->isVisible() ? m_marked.data() : nullptr;
}

bool KeyboardFocusMark::isOrHoldsMarked(QObject *object) const
{
    return m_marked && object->isWidgetType()
        && (object == m_marked || static_cast<QWidget *>(object)->isAncestorOf(m_marked));
}

bool KeyboardFocusMark::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        // A ringed control taken out of its place (a toolbar giving its controls back as
        // its window is destroyed) loses the ring before it moves: it is not measured
        // against a parent it no longer has.
        if (isOrHoldsMarked(watched))
            mark(nullptr);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::PaletteChange:
        if (watched != m_ring && isOrHoldsMarked(watched))
            follow();
        break;
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
                mark(showsCaret(widget) ? nullptr : widget);
                break;
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
                break; // the focus comes back where it was: so does the ring
            default:
                mark(nullptr);
                break;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocusMark::mark(QWidget *widget)
{
    m_marked = widget;
    if (!widget) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    if (!m_ring || m_ring->parentWidget() != widget->window()) {
        if (m_ring)
            m_ring->deleteLater();
        m_ring = new RingView(widget->window());
    }
    follow();
}

void KeyboardFocusMark::follow()
{
    if (!m_ring)
        return;
    QWidget *window = m_ring->parentWidget();
    if (!m_marked || !m_marked->isVisible() || m_marked->window() != window || m_marked == window) {
        m_ring->hide();
        return;
    }
    // The part of the control in sight: its rectangle cut by each of its parents'.
    QRect shown(m_marked->mapTo(window, QPoint()), m_marked->size());
    for (const QWidget *parent = m_marked->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint()), parent->size());
    if (shown.isEmpty()) {
        m_ring->hide();
        return;
    }
    static_cast<RingView *>(m_ring.data())->setColours(m_marked->palette());
    m_ring->setGeometry(shown);
    m_ring->raise();
    m_ring->show();
}

} // namespace Tessaryn

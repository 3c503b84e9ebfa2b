#include "Shell/KeyboardFocusMark.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWebEngineView>

namespace Tessaryn {

namespace {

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

} // namespace

KeyboardFocusMark::KeyboardFocusMark(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

QWidget *KeyboardFocusMark::markedWidget() const
{
    return m_frame && m_frame->isVisible() ? m_frame->widget() : nullptr;
}

bool KeyboardFocusMark::eventFilter(QObject *watched, QEvent *event)
{
    // A ringed widget taken out of its place (a toolbar giving its widgets back as its
    // window is destroyed) loses the ring before it moves: the frame that follows it
    // would otherwise measure it against a parent it no longer has.
    if (event->type() == QEvent::ParentAboutToChange && m_frame && watched == m_frame->widget()) {
        m_frame->setWidget(nullptr);
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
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
    return QObject::eventFilter(watched, event);
}

void KeyboardFocusMark::mark(QWidget *widget)
{
    if (!widget) {
        if (m_frame)
            m_frame->setWidget(nullptr);
        return;
    }
    if (!m_frame)
        m_frame = new QFocusFrame(widget);
    m_frame->setWidget(widget);
}

} // namespace Tessaryn

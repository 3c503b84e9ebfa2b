#include "ZorvelKit/Plugins/RenameField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace Zorvel {

std::optional<TextRange> stemRange(const QString &name, bool isDirectory)
{
    if (isDirectory)
        return std::nullopt;
    const qsizetype dot = name.lastIndexOf(u'.');
    // No dot, or only a leading one (a hidden file's name): no extension.
    if (dot <= 0)
        return std::nullopt;
    return TextRange{0, int(dot)};
}

RenameField::RenameField(const QString &text, std::optional<TextRange> selectOnFocus, Handlers handlers, QWidget *parent)
    : QLineEdit(text, parent)
    , m_selectOnFocus(selectOnFocus)
    , m_handlers(std::move(handlers))
{
    setFrame(false);
    // The field covers the row's label it edits, which the row still paints.
    setAutoFillBackground(true);
    QFont fieldFont = font();
    fieldFont.setPointSizeF(13);
    setFont(fieldFont);
    setTextMargins(5, 2, 5, 2);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &value) {
        if (m_handlers.textChanged)
            m_handlers.textChanged(value);
    });
    // Presses reach the application before the focus moves: remember them.
    qApp->installEventFilter(this);
}

RenameField::~RenameField()
{
    qApp->removeEventFilter(this);
}

bool RenameField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWindow *pressWindow = qobject_cast<QWindow *>(watched);
        if (auto *widget = qobject_cast<QWidget *>(watched))
            pressWindow = widget->window()->windowHandle();
        if (mouse->button() == Qt::LeftButton && pressWindow) {
            m_pressWindow = pressWindow;
            m_pressGlobal = mouse->globalPosition();
            m_hasPress = true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void RenameField::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    // A tree whose rows lie on the sidebar's backdrop has a transparent base, which
    // the field would take over and let the label it edits show through: it takes
    // the window's text-field colour instead (the application's, if that is not opaque).
    if (palette().color(QPalette::Base).alpha() < 255) {
        QColor base = window()->palette().color(QPalette::Base);
        if (base.alpha() < 255)
            base = QApplication::palette().color(QPalette::Base);
        QPalette opaque = palette();
        opaque.setColor(QPalette::Base, base);
        setPalette(opaque);
    }
    if (!m_grabbedFocus) {
        m_grabbedFocus = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void RenameField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_selectOnFocus)
        setSelection(m_selectOnFocus->start, m_selectOnFocus->length);
    else
        selectAll();
}

bool RenameField::lastPressWasOnOwnRow() const
{
    QWidget *row = parentWidget();
    if (!m_hasPress || !row || !m_pressWindow || m_pressWindow != window()->windowHandle())
        return false;
    // The row spans the whole width of the view at the field's height.
    const QPoint point = row->mapFromGlobal(m_pressGlobal.toPoint());
    return point.y() >= geometry().top() && point.y() <= geometry().bottom() && point.x() >= 0
        && point.x() < row->width();
}

void RenameField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::MouseFocusReason) {
        if (m_handlers.focusLost)
            m_handlers.focusLost(false);
        return;
    }
    // The press that moved the focus may reach the application only after the
    // focus moved: decide once the current event is through.
    QMetaObject::invokeMethod(this, [this] {
        if (m_handlers.focusLost)
            m_handlers.focusLost(lastPressWasOnOwnRow());
    }, Qt::QueuedConnection);
}

void RenameField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_handlers.returnPressed)
            m_handlers.returnPressed();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_handlers.escapePressed)
            m_handlers.escapePressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace Zorvel

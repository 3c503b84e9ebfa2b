/*
 * Adds focus handling, key callbacks and line feed cleaning to a line edit. Key events pass
 * through event() first, which deals with Tab and shortcut overrides, and then reach
 * keyPressEvent() for the other keys. Focus is governed by three pieces of state: the optional
 * binding, the last binding value acted on, and the last window entered. The owner drives the
 * binding through setFocused(), and the field reports real focus changes back through
 * focusedChanged().
 */
#include "MarkloomViews/UI/AutoFocusTextField.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QValidator>

namespace Markloom {

namespace {

// Line feeds become spaces while the text is entered, so the owner only ever sees
// the cleaned text; carriage returns and everything else stay.
class LineFeedValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // One character replaces one character, so the length is unchanged and the cursor position
        // needs no adjustment.
        input.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return Acceptable;
    }
};

} // namespace

QString AutoFocusTextField::withoutLineFeeds(const QString &text)
{
    QString copy = text;
    // A line feed after a carriage return is replaced on its own: "a\r\nb" becomes "a\r b".
    return copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

AutoFocusTextField::AutoFocusTextField(const Options &options, QWidget *parent)
    : QLineEdit(parent)
    , m_selectAllShortcut(options.selectAllShortcut)
{
    setPlaceholderText(options.placeholder);
    setFrame(false);
    if (options.font) {
        setFont(*options.font);
    } else {
        QFont font = QApplication::font();
        font.setPixelSize(14);
        setFont(font);
    }
    setAlignment(options.alignment);
    QPalette colours = palette();
    if (!options.drawsBackground)
        colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    setAutoFillBackground(options.drawsBackground);
    setValidator(new LineFeedValidator(this));
    // textEdited is emitted for the user's edits but not for setText(), so setBoundText() does not
    // echo back to the owner.
    connect(this, &QLineEdit::textEdited, this, &AutoFocusTextField::boundTextChanged);
}

void AutoFocusTextField::setBoundText(const QString &text)
{
    if (text != this->text())
        setText(text);
}

void AutoFocusTextField::setFocused(bool focused)
{
    m_focused = focused;
    // The field already has focus, so the new value is only recorded. A false here leaves the
    // focus where it is.
    if (hasFocus()) {
        m_previouslyFocused = focused;
        return;
    }
    // Only a step from false to true requests focus; repeating true does nothing, so an owner can
    // pass its state again on each refresh.
    if (focused && !m_previouslyFocused) {
        m_previouslyFocused = true;
        // In a window that is not visible yet the request is left to enteredWindowCheck(), which
        // runs when the field is shown.
        if (window()->isVisible())
            Platform::KeyboardOwner::request(this, Qt::OtherFocusReason);
        return;
    }
    m_previouslyFocused = focused;
}

bool AutoFocusTextField::matchesSelectAll(const QKeyEvent *event) const
{
    // The empty check must come before the sequence is indexed below.
    if (m_selectAllShortcut.isEmpty() || !hasFocus())
        return false;
    // Other modifiers, such as the keypad flag, are left out of the comparison.
    constexpr Qt::KeyboardModifiers compared =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Only the first key combination of the sequence counts.
    const QKeyCombination wanted = m_selectAllShortcut[0];
    return (event->modifiers() & compared) == (wanted.keyboardModifiers() & compared) && event->key() == wanted.key();
}

bool AutoFocusTextField::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The select-all shortcut wins over a window shortcut on the same keys.
        if (matchesSelectAll(static_cast<QKeyEvent *>(event))) {
            // Accepting the override makes Qt deliver the keys as an ordinary key press, and
            // keyPressEvent() then selects the text.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // Tab and Shift-Tab reach the owner before they move focus.
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab has to be caught here because QWidget::event() uses it to move focus before
        // keyPressEvent() would see it. Without a callback that normal focus change still happens.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier) && onTab) {
            onTab();
            return true;
        }
        // Shift-Tab can arrive as Backtab or as Tab with Shift held, so both forms are accepted.
        if ((key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
            && onBacktab) {
            onBacktab();
            return true;
        }
        break;
    }
    case QEvent::ParentChange:
    case QEvent::Show:
        enteredWindowCheck();
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}

void AutoFocusTextField::enteredWindowCheck()
{
    QWidget *current = isVisible() ? window() : nullptr;
    // Hiding and showing the field again in the same window does not take the focus a second time.
    if (!current || current == m_window)
        return;
    m_window = current;
    // An unset binding does not equal false, so a field without one goes on to request focus. The
    // window is recorded above even when the binding is false.
    if (m_focused == false)
        return;
    Platform::KeyboardOwner::request(this, Qt::OtherFocusReason);
}

void AutoFocusTextField::keyPressEvent(QKeyEvent *event)
{
    if (matchesSelectAll(event)) {
        selectAll();
        return;
    }
    // Shift is not counted, so Shift-Up still goes to onArrowUp, while Ctrl-Up goes to the line
    // edit.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onSubmit)
            onSubmit();
        // The event stays accepted, so Return does not travel on to a parent widget such as a
        // dialog with a default button.
        return; // never inserts anything
    case Qt::Key_Escape:
        if (onEscape)
            onEscape();
        return; // swallowed even without a callback
    case Qt::Key_Up:
        if (onArrowUp && plain) {
            onArrowUp();
            return;
        }
        break;
    case Qt::Key_Down:
        if (onArrowDown && plain) {
            onArrowDown();
            return;
        }
        break;
    case Qt::Key_Backspace:
        // When the callback returns false, the line edit deletes as usual.
        if (onDeleteBackward && plain && onDeleteBackward())
            return;
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void AutoFocusTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The binding follows on a later turn, not inside the focus change.
    QPointer<AutoFocusTextField> self(this);
    QTimer::singleShot(0, this, [self] {
        // By now the focus may have moved on again, or the owner may have set the binding to true
        // already; in either case nothing is reported. A field without a binding reports nothing
        // either.
        if (!self || !self->hasFocus() || !self->m_focused || *self->m_focused)
            return;
        self->m_focused = true;
        self->m_previouslyFocused = true;
        emit self->focusedChanged(true);
    });
}

void AutoFocusTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_focused == true) {
        // The binding is updated before the signal, so a handler that reads it sees the new value.
        // m_previouslyFocused returns to false when the owner passes the false back through
        // setFocused(), and a later true then requests focus again.
        m_focused = false;
        emit focusedChanged(false);
    }
}

int AutoFocusTextField::singleLineHeight() const
{
    // One line of the font (with the line edit's own margins), whatever the frame or
    // the content.
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Only the height of the result is used; the width of an M merely stands in for some content.
    const QSize line(fontMetrics().horizontalAdvance(QLatin1Char('M')), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, line, this).height();
}

QSize AutoFocusTextField::sizeHint() const
{
    return {QLineEdit::sizeHint().width(), singleLineHeight()};
}

QSize AutoFocusTextField::minimumSizeHint() const
{
    return {QLineEdit::minimumSizeHint().width(), singleLineHeight()};
}

} // namespace Markloom

#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace Markloom {
class AutoFocusTextField;
}

namespace Tessaryn {

// The size editor of the embed popover: a width in pixels (or, with heights, width ×
// height), "Original" while empty, and a stepper that changes the width by 10. Typed
// text is filtered at once; Return reports it (edited) and asks to close, Escape only
// asks to close, each stepper click reports the new text.
class SizeField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool allowsHeight = false;
        double renderedWidth = 0; // where the stepper starts without a width
    };

    SizeField(const QString &text, Options options, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The two-way binding; a text from outside is filtered too.
    void setText(const QString &text);
    void step(qint64 amount);

    Markloom::AutoFocusTextField *field() const { return m_field; }
    QLabel *placeholder() const { return m_placeholder; }
    QToolButton *incrementButton() const { return m_up; }
    QToolButton *decrementButton() const { return m_down; }

signals:
    // The bound text changed (every filtered keystroke).
    void textEdited(const QString &text);
    // The size the user settled on: Return or a stepper click.
    void edited(const QString &text);
    void dismissRequested();

private:
    void accept(const QString &text);

    Options m_options;
    QString m_text;
    Markloom::AutoFocusTextField *m_field = nullptr;
    QLabel *m_placeholder = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};

} // namespace Tessaryn

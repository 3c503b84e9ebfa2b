#pragma once

#include <QAbstractButton>

namespace Tessaryn {

// One action line of the start page: a symbol, the title, and a shortcut label at the
// trailing edge (shown only: the row registers no shortcut). The whole row takes the
// click; it is filled faintly while the pointer is over it and drawn at 40 % when
// disabled. A row too narrow for both leaves the shortcut out before it cuts the title.
class ActionRow : public QAbstractButton {
    Q_OBJECT
public:
    ActionRow(const QString &title, const QString &symbol, const QString &shortcutLabel = {}, QWidget *parent = nullptr);

    const QString &shortcutLabel() const { return m_shortcutLabel; }
    void setShortcutLabel(const QString &label);
    bool isHovering() const { return m_hovering; }

    // Where the parts go at the row's width; the shortcut's rectangle is empty where it
    // is left out, and the title text is cut to its rectangle.
    struct Layout {
        QRect symbol;
        QRect title;
        QString titleText;
        QRect shortcut;
    };
    Layout layout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QFont titleFont() const;
    QFont shortcutFont() const;

    QString m_symbol;
    QString m_shortcutLabel;
    bool m_hovering = false;
};

} // namespace Tessaryn

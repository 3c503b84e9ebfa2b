#pragma once

#include <QFrame>

namespace Markloom {
class AutoFocusTextField;
}

namespace Tessaryn {

// The start page's search field in its frame: a magnifying glass and the text field
// on a rounded, faintly filled background, ringed in the accent colour while the field
// holds the focus.
class SearchFieldChrome : public QFrame {
    Q_OBJECT
public:
    explicit SearchFieldChrome(const QString &placeholder, QWidget *parent = nullptr);

    Markloom::AutoFocusTextField *field() const { return m_field; }
    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Markloom::AutoFocusTextField *m_field;
    bool m_focused = false;
};

} // namespace Tessaryn
